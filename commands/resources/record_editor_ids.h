// Resource ids of the record editor: its template, its menu and commands,
// and the controls it places.
#pragma once
#define IDD_RECORD_EDITOR 150
#define IDM_RECORD_EDITOR 1039
#define IDC_RECORD_FRAME 1078       // the frame around the view
#define IDC_RECORD_MODEL_EDIT 1001  // hidden model controls, only measured
#define IDC_RECORD_MODEL_CHECK 1012
#define IDC_RECORD_MODEL_BUTTON 1013
#define IDC_RECORD_VIEW_PORT 1126
#define IDC_RECORD_PANEL 1127

// Menu commands.
#define ID_RECORD_FIRST 13
#define ID_RECORD_LAST 14
#define ID_RECORD_PREVIOUS 6
#define ID_RECORD_NEXT 7
#define ID_RECORD_PAGE_UP 8
#define ID_RECORD_PAGE_DOWN 9
#define ID_RECORD_GO_TO 16
#define ID_FIELD_FIRST 32774
#define ID_FIELD_LAST 32775
#define ID_FIELD_PREVIOUS 32776
#define ID_FIELD_NEXT 32777
#define ID_FIELD_LINE_UP 32778
#define ID_FIELD_LINE_DOWN 32779
#define ID_RECORD_ADD 15
#define ID_RECORD_DELETE_FLAG 5
#define ID_RECORD_PURGE 12
#define ID_RECORD_EMPTY 11
