// Resource ids of the runtime library, shared by the resource script and the code.
#pragma once
#define IDC_RUNTIME_HAND 1032
#define IDC_PANEL_HAND 1033  // the record editor's panel while it can be dragged
#define IDB_ANIMATE_BOX_DESIGN 1014
#define IDB_TIMER_DESIGN 1003  // the timer in a design host
#define IDB_FOLDER_IMAGES 1031  // the directory box's tree images
#define IDB_COMMON_DLG_DESIGN 1027  // the common dialog in a design host
#define IDB_CHECK_LIST_RADIOS 1038  // the check list box's single-check images
#define IDB_UDP_DESIGN 1080  // the datagram unit in a design host
#define IDB_SERIAL_PORT_DESIGN 1083  // the serial port in a design host
#define IDB_CLIENT_DESIGN 1081  // the client unit in a design host
#define IDB_SERVER_DESIGN 1082  // the server unit in a design host
#define IDB_PRINTER_DESIGN 1035  // the printer in a design host
#define IDB_ODBC_DB_DESIGN 272  // the external database unit in a design host
#define IDB_NPROVIDER_DESIGN 1137  // the general provider in a design host
#define IDB_ODBC_PROVIDER_DESIGN 1147  // the external provider in a design host
#define IDB_DB_PROVIDER_DESIGN 1146  // the database provider in a design host
// The data source's button bar; the two "off" pictures show a refused insert or delete.
#define IDB_DS_FIRST 1138
#define IDB_DS_LAST 1139
#define IDB_DS_NEXT 1140
#define IDB_DS_PREVIOUS 1141
#define IDB_DS_INSERT 1142
#define IDB_DS_DELETE 1143
#define IDB_DS_INSERT_OFF 1144
#define IDB_DS_DELETE_OFF 1145
