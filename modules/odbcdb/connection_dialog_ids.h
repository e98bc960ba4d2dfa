// Resource ids of the connection dialog (shared with its tests).
#pragma once
#define IDD_ODBC_CONNECT 100
#define IDC_ODBC_SOURCES 1001
#define IDC_ODBC_TEXT 1002
