// The core library's data types: the records the runtime reads when it
// creates windows and units, converts property values and raises events.
#pragma once
#include <cstdint>

#include "library_info.h"

constexpr int kCoreTypeCount = 51;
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

// One core type's interface function (type number 1..51; others are ignored).
// Whether it runs before or after InitCoreDataTypes, the type's
// DataTypeInfo ends up with the function.
void RegisterUnitInterface(int typeNumber, UnitInterfaceFn fn);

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
// Indexed by type number - 1; core_type_properties.cpp holds the rows.
extern const OwnPropertyRows CoreOwnProperties[kCoreTypeCount];

// Tables that their units complete with their own static initialisers: the
// drawing panel from entry 15 on, the printer from entry 10 on.
extern PropertyInfo DrawPanelProperties[25];
extern PropertyInfo PrinterProperties[35];
