// Resource ids of the record editor's dialogs, shared by their resource
// script and the dialog classes.
#pragma once

// The field-content dialog.
#define IDD_FIELD_CONTENT 286
#define IDC_FC_IMPORT 3
#define IDC_FC_EXPORT 4
#define IDC_FC_PLAY 5
#define IDC_FC_CLEAR 6
#define IDC_FC_STOP 7
#define IDC_FC_TEXT 1001
#define IDC_FC_BYTES 1002
#define IDC_FC_PICTURE 1129
