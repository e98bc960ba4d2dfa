// Resource ids of the input box templates, shared by their resource script
// and the dialog.
#pragma once
#define IDD_INPUT_BOX 1037        // with a prompt above the edit
#define IDD_INPUT_BOX_SMALL 1150  // the edit alone
#define IDC_INPUT_LINE 1001       // the edit for every input type but the password
#define IDC_INPUT_PASSWORD 1002   // the masked edit, at the same place
#define IDC_INPUT_PROMPT 1128
