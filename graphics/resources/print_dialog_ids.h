// Resource ids of the printing dialogs, shared by their resource script and
// the dialog classes.
#pragma once
#define IDD_PRINT_PROGRESS 30722
#define IDC_PRINT_JOB_NAME 1008
#define IDC_PRINT_TARGET 1009
#define IDC_PRINT_COPIES 1010
#define IDC_PRINT_PAGE 1011
#define IDD_PAGE_JUMP 1124
#define IDC_PAGE_JUMP_EDIT 1001
#define IDC_PAGE_JUMP_PROMPT 1128
