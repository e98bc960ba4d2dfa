// The service entries of the units the tests call directly, as each type's
// interface function hands them out to the runtime.
#pragma once
#include "animate_box_unit.h"
#include "button_unit.h"
#include "date_picker_unit.h"
#include "draw_panel_unit.h"
#include "error_control_unit.h"
#include "group_box_unit.h"
#include "month_calendar_unit.h"
#include "shape_box_unit.h"
#include "unit_contract.h"
#include "win_form_props.h"

// Turns a service number into a typed function pointer: UnitEntry asks a type's interface function
// for one entry and casts the untyped answer to the signature the caller names. The constants
// below make that lookup once each, during static initialisation, and the tests then call them
// like plain functions. Nothing checks that Fn fits the service, so a wrong pair of signature and
// UNIT_ number still compiles and goes wrong only when the entry is called.
template <class Fn>
Fn UnitEntry(void* (__stdcall* getInterface)(int), int service) {
  // The cast is the one place where signature and calling convention come in. A null answer stays
  // null, so a service the type does not offer shows up only at the call.
  return reinterpret_cast<Fn>(getInterface(service));
}

// Being inline, each constant is one object shared by all test files that include this header, so
// the lookup is not repeated per file. Its initialiser calls the interface function before the
// tests run; another static initialiser cannot count on the pointer being set already.
inline const auto ButtonCreate = UnitEntry<UnitCreateFn>(ButtonGetInterface, UNIT_CREATE);
inline const auto ButtonSetProperty = UnitEntry<UnitSetPropertyFn>(ButtonGetInterface, UNIT_SET_PROPERTY);
inline const auto ButtonGetProperty = UnitEntry<UnitGetPropertyFn>(ButtonGetInterface, UNIT_GET_PROPERTY);
// Text conversion is looked up for three types here: button, group box and form.
inline const auto ButtonConvertTexts = UnitEntry<UnitConvertTextsFn>(ButtonGetInterface, UNIT_CONVERT_TEXTS);

inline const auto GroupBoxCreate = UnitEntry<UnitCreateFn>(GroupBoxGetInterface, UNIT_CREATE);
inline const auto GroupBoxSetProperty = UnitEntry<UnitSetPropertyFn>(GroupBoxGetInterface, UNIT_SET_PROPERTY);
inline const auto GroupBoxGetProperty = UnitEntry<UnitGetPropertyFn>(GroupBoxGetInterface, UNIT_GET_PROPERTY);
inline const auto GroupBoxConvertTexts = UnitEntry<UnitConvertTextsFn>(GroupBoxGetInterface, UNIT_CONVERT_TEXTS);

inline const auto ShapeBoxCreate = UnitEntry<UnitCreateFn>(ShapeBoxGetInterface, UNIT_CREATE);
inline const auto ShapeBoxSetProperty = UnitEntry<UnitSetPropertyFn>(ShapeBoxGetInterface, UNIT_SET_PROPERTY);
inline const auto ShapeBoxGetProperty = UnitEntry<UnitGetPropertyFn>(ShapeBoxGetInterface, UNIT_GET_PROPERTY);

inline const auto DrawPanelCreate = UnitEntry<UnitCreateFn>(DrawPanelGetInterface, UNIT_CREATE);
inline const auto DrawPanelSetProperty = UnitEntry<UnitSetPropertyFn>(DrawPanelGetInterface, UNIT_SET_PROPERTY);
inline const auto DrawPanelGetProperty = UnitEntry<UnitGetPropertyFn>(DrawPanelGetInterface, UNIT_GET_PROPERTY);

// A form answers through the same kinds of entry as the controls, so its tests can create and
// change it by the same calls.
inline const auto WinFormCreate = UnitEntry<UnitCreateFn>(WinFormGetInterface, UNIT_CREATE);
inline const auto WinFormSetProperty = UnitEntry<UnitSetPropertyFn>(WinFormGetInterface, UNIT_SET_PROPERTY);
inline const auto WinFormGetProperty = UnitEntry<UnitGetPropertyFn>(WinFormGetInterface, UNIT_GET_PROPERTY);
inline const auto WinFormConvertTexts = UnitEntry<UnitConvertTextsFn>(WinFormGetInterface, UNIT_CONVERT_TEXTS);

inline const auto AnimateBoxCreate = UnitEntry<UnitCreateFn>(AnimateBoxGetInterface, UNIT_CREATE);
inline const auto AnimateBoxSetProperty = UnitEntry<UnitSetPropertyFn>(AnimateBoxGetInterface, UNIT_SET_PROPERTY);
inline const auto AnimateBoxGetProperty = UnitEntry<UnitGetPropertyFn>(AnimateBoxGetInterface, UNIT_GET_PROPERTY);
inline const auto DatePickerCreate = UnitEntry<UnitCreateFn>(DatePickerGetInterface, UNIT_CREATE);
inline const auto DatePickerSetProperty = UnitEntry<UnitSetPropertyFn>(DatePickerGetInterface, UNIT_SET_PROPERTY);
inline const auto DatePickerGetProperty = UnitEntry<UnitGetPropertyFn>(DatePickerGetInterface, UNIT_GET_PROPERTY);
inline const auto MonthCalendarCreate = UnitEntry<UnitCreateFn>(MonthCalendarGetInterface, UNIT_CREATE);
inline const auto MonthCalendarSetProperty =
    UnitEntry<UnitSetPropertyFn>(MonthCalendarGetInterface, UNIT_SET_PROPERTY);
inline const auto MonthCalendarGetProperty =
    UnitEntry<UnitGetPropertyFn>(MonthCalendarGetInterface, UNIT_GET_PROPERTY);
#include "process_bar_unit.h"
#include "scroll_bar_unit.h"
#include "slider_bar_unit.h"
#include "spin_unit.h"
#include "timer_unit.h"

// The two scroll bar types have separate interface functions, so each gets its own create entry.
inline const auto HScrollBarCreate = UnitEntry<UnitCreateFn>(HScrollBarGetInterface, UNIT_CREATE);
inline const auto VScrollBarCreate = UnitEntry<UnitCreateFn>(VScrollBarGetInterface, UNIT_CREATE);
// The names without a direction hold the entries of the horizontal type; a test of the vertical
// type's own answers needs the VScrollBar constants below.
inline const auto ScrollBarSetProperty = UnitEntry<UnitSetPropertyFn>(HScrollBarGetInterface, UNIT_SET_PROPERTY);
inline const auto ScrollBarGetProperty = UnitEntry<UnitGetPropertyFn>(HScrollBarGetInterface, UNIT_GET_PROPERTY);
inline const auto VScrollBarSetProperty = UnitEntry<UnitSetPropertyFn>(VScrollBarGetInterface, UNIT_SET_PROPERTY);
inline const auto VScrollBarGetProperty = UnitEntry<UnitGetPropertyFn>(VScrollBarGetInterface, UNIT_GET_PROPERTY);
inline const auto ProcessBarCreate = UnitEntry<UnitCreateFn>(ProcessBarGetInterface, UNIT_CREATE);
inline const auto ProcessBarSetProperty = UnitEntry<UnitSetPropertyFn>(ProcessBarGetInterface, UNIT_SET_PROPERTY);
inline const auto ProcessBarGetProperty = UnitEntry<UnitGetPropertyFn>(ProcessBarGetInterface, UNIT_GET_PROPERTY);
inline const auto SliderBarCreate = UnitEntry<UnitCreateFn>(SliderBarGetInterface, UNIT_CREATE);
inline const auto SliderBarSetProperty = UnitEntry<UnitSetPropertyFn>(SliderBarGetInterface, UNIT_SET_PROPERTY);
inline const auto SliderBarGetProperty = UnitEntry<UnitGetPropertyFn>(SliderBarGetInterface, UNIT_GET_PROPERTY);
inline const auto SpinCreate = UnitEntry<UnitCreateFn>(SpinGetInterface, UNIT_CREATE);
// Create and set are the only spin entries kept here; a test that reads a spin property back has
// to look up UNIT_GET_PROPERTY itself.
inline const auto SpinSetProperty = UnitEntry<UnitSetPropertyFn>(SpinGetInterface, UNIT_SET_PROPERTY);
inline const auto TimerCreate = UnitEntry<UnitCreateFn>(TimerGetInterface, UNIT_CREATE);
inline const auto TimerSetProperty = UnitEntry<UnitSetPropertyFn>(TimerGetInterface, UNIT_SET_PROPERTY);
inline const auto TimerGetProperty = UnitEntry<UnitGetPropertyFn>(TimerGetInterface, UNIT_GET_PROPERTY);
inline const auto ErrorControlCreate = UnitEntry<UnitCreateFn>(ErrorControlGetInterface, UNIT_CREATE);
inline const auto ErrorControlSetProperty = UnitEntry<UnitSetPropertyFn>(ErrorControlGetInterface, UNIT_SET_PROPERTY);
inline const auto ErrorControlGetProperty = UnitEntry<UnitGetPropertyFn>(ErrorControlGetInterface, UNIT_GET_PROPERTY);
// The only get-all-data entry among these constants. UnitGetAllDataFn answers a global memory
// block, which the caller locks to read and then frees.
inline const auto ErrorControlGetAllData = UnitEntry<UnitGetAllDataFn>(ErrorControlGetInterface, UNIT_GET_ALL_DATA);
