// The core library's data types: the records the runtime reads when it
// creates windows and units, converts property values and raises events.
#pragma once
#include <cstdint>

#include "library_info.h"

constexpr int kCoreTypeCount = 51;

// The core library is library 1 of every program: the type code of its type
// number n is 0x00010000 | n.
constexpr TypeCode CoreTypeCode(int number) { return 0x00010000u | static_cast<TypeCode>(number); }

// The core library's types by type number. The rows of the type table name
// their enumerator, and a check beside the table keeps both in one order.
enum CoreType : TypeCode {
  CORE_WINDOW = CoreTypeCode(1),
  CORE_REPORT,
  CORE_MENU,
  CORE_FONT,
  CORE_EDIT_BOX,
  CORE_PIC_BOX,
  CORE_SHAPE_BOX,
  CORE_DRAW_PANEL,
  CORE_GROUP_BOX,
  CORE_LABEL,
  CORE_BUTTON,
  CORE_CHECK_BOX,
  CORE_RADIO_BOX,
  CORE_COMBO_BOX,
  CORE_LIST_BOX,
  CORE_CHECK_LIST_BOX,
  CORE_H_SCROLL_BAR,
  CORE_V_SCROLL_BAR,
  CORE_PROCESS_BAR,
  CORE_SLIDER_BAR,
  CORE_TAB,
  CORE_ANIMATE_BOX,
  CORE_DATE_PICKER,
  CORE_MONTH_CALENDAR,
  CORE_DRIVE_BOX,
  CORE_DIR_BOX,
  CORE_FILE_BOX,
  CORE_COLOR_PICKER,
  CORE_HYPER_LINKER,
  CORE_SPIN,
  CORE_COMMON_DIALOG,
  CORE_TIMER,
  CORE_PRINTER,
  CORE_FIELD_INFO,
  CORE_DATAGRAM2,
  CORE_DATAGRAM,
  CORE_CLIENT,
  CORE_SERVER,
  CORE_SERIAL_PORT,
  CORE_PRINT_INFO,
  CORE_GRID,
  CORE_DATA_SOURCE,
  CORE_GENERIC_PROVIDER,
  CORE_DB_PROVIDER,
  CORE_PIC_BUTTON,
  CORE_ODBC_DB,
  CORE_ODBC_PROVIDER,
  CORE_COM_OBJECT,
  CORE_VARIANT,
  CORE_VARIANT_TYPE,
  CORE_ERROR_CONTROL,
};
static_assert(CORE_ERROR_CONTROL == CoreTypeCode(kCoreTypeCount));
// The type number (1-based) of a core type.
constexpr int CoreTypeNumber(CoreType type) { return static_cast<int>(type & 0xFFFF); }
// Every window unit's table starts with the eight properties the runtime
// serves itself (left, top, width, height, tag, visible, disabled, pointer).
constexpr int kCommonPropertyCount = 8;

// Indexed by type number - 1; filled by InitCoreDataTypes at library load.
extern DataTypeInfo CoreDataTypes[kCoreTypeCount];

// Runs once in the runtime library's static initialisation.
void InitCoreDataTypes();

// The unit types' interface functions, indexed by type number - 1; 0 for
// types without window objects and for units not built yet. The unit layer
// fills them at start-up through RegisterUnitInterface.
extern UnitInterfaceFn CoreUnitInterfaces[kCoreTypeCount];

// One core type's interface function (other type codes are ignored).
// Whether it runs before or after InitCoreDataTypes, the type's
// DataTypeInfo ends up with the function.
void RegisterUnitInterface(CoreType type, UnitInterfaceFn fn);

// One own property of a unit type, as its table row gives it.
struct OwnProperty {
  uint16_t type;   // PROP_TYPE_
  uint16_t state;  // PropertyInfo state word
};

// The own-property rows of one type (the entries after the common ones).
struct OwnPropertyRows {
  const OwnProperty* rows;
  int count;
};
// CoreOwnProperties, the rows of every type, is in core_type_properties.h.

// Tables that their units complete with their own static initialisers: the
// drawing panel from entry 15 on, the printer from entry 10 on.
extern PropertyInfo DrawPanelProperties[25];
extern PropertyInfo PrinterProperties[35];
// One entry of a property table: empty names and explanation, the type and
// state, and the empty choice text for a choice.
void SetPropertyEntry(PropertyInfo& entry, uint16_t type, uint16_t state);
