// Resource ids of the database engine's dialogs (the range 2000-2099).
#pragma once
#define IDD_DB_PASSWORD 2000
#define IDI_DB_PASSWORD 2001
#define IDC_DB_PASSWORD_EDIT 1001
#define IDC_DB_PASSWORD_TRIES 1017
