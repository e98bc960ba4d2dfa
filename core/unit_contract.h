// The contract between the runtime and every unit type: the services a
// type's interface function hands out, the records that cross it, the
// event records and numbers, and the private window messages.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core_data_types.h"
#include "value_slot.h"

enum UnitService : int {
  UNIT_CREATE = 1,
  UNIT_SET_PROPERTY = 4,
  UNIT_GET_ALL_DATA = 5,
  UNIT_GET_PROPERTY = 6,
  UNIT_GET_ICON_DATA = 7,
  UNIT_KEY_FILTER = 8,
  UNIT_CONVERT_TEXTS = 9,
  UNIT_IS_DEFAULT_BUTTON = 10,
  UNIT_PRETRANSLATE = 11,
};

// What property values are carried in between the runtime and a unit.
struct PropertyValue {
  uint32_t value;   // an integer, a boolean, or the address of text or bytes
  uint32_t extra;   // the length of the bytes, or the high half of 8 bytes
};
static_assert(sizeof(PropertyValue) == 8);

// The entries of the unit services (all callee-pops).
using UnitCreateFn = void*(__stdcall*)(const void* data, int length, DWORD style, HWND parent, int controlId,
                                       HMENU menu, int x, int y, int width, int height, uint32_t windowId,
                                       uint32_t unitId, HWND designHost, int designFlag);
using UnitSetPropertyFn = int(__stdcall*)(void* unit, int index, const PropertyValue* value, const char** message);
using UnitGetPropertyFn = int(__stdcall*)(void* unit, int index, PropertyValue* value);
using UnitGetAllDataFn = HGLOBAL(__stdcall*)(void* unit);
using UnitGetIconDataFn = HGLOBAL(__stdcall*)(const void* data, int length);
// The key filter takes the key code with its modifier bits.
using UnitKeyFilterFn = int(__stdcall*)(void* unit, uint32_t keyCode);
using TextConverterFn = void(__stdcall*)(char* text, int isFontFace, uint32_t user);
using UnitConvertTextsFn = HGLOBAL(__stdcall*)(const void* data, int* length, TextConverterFn converter,
                                               uint32_t user);
using UnitIsDefaultButtonFn = int(__stdcall*)(void* unit);
using UnitPreTranslateFn = int(__stdcall*)(void* unit, MSG* message);

// An event raised by a unit (REQ_RAISE_EVENT); crosses to support libraries.
struct UnitEvent {
  uint32_t windowId;
  uint32_t unitId;  // 0: the window itself
  int32_t eventIndex;
  int32_t argCount;  // 0..5
  uint32_t args[5];
  int32_t hasResult;  // set to 1 when the handler answered a value
  uint32_t result;
};
static_assert(sizeof(UnitEvent) == 44 && offsetof(UnitEvent, args) == 0x10 &&
              offsetof(UnitEvent, hasResult) == 0x24 && offsetof(UnitEvent, result) == 0x28);

struct EventArg {
  uint32_t low;
  uint32_t high;
  TypeCode type;
  uint32_t flags;  // bit 0: first word only; bit 1: both words
};
static_assert(sizeof(EventArg) == 16);

// An event with typed arguments (REQ_RAISE_EVENT_EX).
struct UnitEventEx {
  uint32_t windowId;
  uint32_t unitId;
  int32_t eventIndex;
  int32_t argCount;  // 0..12
  EventArg args[12];
  int32_t hasResult;
  uint32_t resultLow;
  uint32_t resultHigh;
};
static_assert(sizeof(UnitEventEx) == 220 && offsetof(UnitEventEx, hasResult) == 0xD0 &&
              offsetof(UnitEventEx, resultLow) == 0xD4);

// Events common to the form and every unit.
enum CommonEvent : int {
  EVENT_LBUTTON_DOWN = -1,
  EVENT_LBUTTON_UP = -2,
  EVENT_DOUBLE_CLICK = -3,
  EVENT_RBUTTON_DOWN = -4,
  EVENT_RBUTTON_UP = -5,
  EVENT_MOUSE_MOVE = -6,
  EVENT_GOT_FOCUS = -7,
  EVENT_LOST_FOCUS = -8,
  EVENT_KEY_DOWN = -9,
  EVENT_KEY_UP = -10,
  EVENT_CHAR = -11,
  EVENT_MOUSE_WHEEL = -12,
};

// The form's own events.
enum FormEvent : int {
  EVENT_FORM_CREATED = 0,
  EVENT_FORM_QUERY_CLOSE = 1,
  EVENT_FORM_DESTROYED = 2,
  EVENT_FORM_MOVED = 3,
  EVENT_FORM_RESIZED = 4,
  EVENT_FORM_ACTIVATED = 5,
  EVENT_FORM_DEACTIVATED = 6,
  EVENT_FORM_IDLE = 7,
  EVENT_FORM_FIRST_ACTIVATED = 8,
  EVENT_FORM_TRAY = 9,
  EVENT_FORM_SHOWN = 10,
  EVENT_FORM_HIDDEN = 11,
  EVENT_FORM_CLOSE_REQUEST = 12,
};

// The common properties every window unit shares; the runtime serves them.
enum CommonProperty : int {
  PROP_LEFT = 0,
  PROP_TOP = 1,
  PROP_WIDTH = 2,
  PROP_HEIGHT = 3,
  PROP_TAG = 4,
  PROP_VISIBLE = 5,
  PROP_DISABLED = 6,
  PROP_MOUSE_POINTER = 7,
};

// A colour value that stands for the system button-face colour.
constexpr COLORREF COLOUR_DEFAULT = 0xFF000000;

// Private window messages of the window units.
constexpr UINT UWM_INPLACE_COMMIT = 0x8001;
constexpr UINT UWM_RECALC_BAR = 0x8003;
constexpr UINT UWM_LAYOUT_BARS = 0x8004;
constexpr UINT UWM_TRAY_NOTIFY = 0x8064;
constexpr UINT UWM_DESTROY_FORM = 0x8065;
constexpr UINT UWM_DATA_BIND = 0x806F;
constexpr UINT UWM_GET_BOUND_SOURCE = 0x8070;
constexpr UINT UWM_DS_GET_COL_COUNT = 0x8071;      // a data source's column count
constexpr UINT UWM_DS_GET_COL_TITLE = 0x8072;      // (column, buffer of 33 bytes)
constexpr UINT UWM_ODBC_PICK_CONNECTION = 0x8073;  // (buffer, size)
constexpr UINT UWM_ODBC_GET_TABLES = 0x8074;       // (buffer, size)
constexpr UINT UWM_LABEL_MESSAGE = 0x8075;
constexpr UINT UWM_UNITS_READY = 0x8076;
constexpr UINT UWM_DATE_CHANGED = 0x8099;
constexpr UINT UWM_PAINT_BACKGROUND = 0x8389;
// Sent to a unit hosting an ActiveX control: answers the control's IUnknown
// (no reference added), or 0.
constexpr UINT UWM_GET_CONTROL_IUNKNOWN = 0x81F5;
constexpr UINT UWM_DESIGN_SHOW_PAGE = 0x83F2;  // to a design host: show the tab (wParam)'s page
constexpr LRESULT kPaintBackgroundAnswer = 20141111;

// Command ids of menu items: 20000 plus the item's place in the menu block.
constexpr int kMenuCommandBase = 20000;

// A unit's interface entry for a service, or null.
void* GetUnitEntry(TypeCode type, int service);
