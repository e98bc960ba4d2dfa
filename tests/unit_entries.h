// The service entries of the units the tests call directly, as each type's
// interface function hands them out to the runtime.
#pragma once
#include "button_unit.h"
#include "error_control_unit.h"
#include "group_box_unit.h"
#include "shape_box_unit.h"
#include "unit_contract.h"
#include "win_form_props.h"

template <class Fn>
Fn UnitEntry(void* (__stdcall* getInterface)(int), int service) {
  return reinterpret_cast<Fn>(getInterface(service));
}

inline const auto ButtonCreate = UnitEntry<UnitCreateFn>(ButtonGetInterface, UNIT_CREATE);
inline const auto ButtonSetProperty = UnitEntry<UnitSetPropertyFn>(ButtonGetInterface, UNIT_SET_PROPERTY);
inline const auto ButtonGetProperty = UnitEntry<UnitGetPropertyFn>(ButtonGetInterface, UNIT_GET_PROPERTY);
inline const auto ButtonConvertTexts = UnitEntry<UnitConvertTextsFn>(ButtonGetInterface, UNIT_CONVERT_TEXTS);

inline const auto GroupBoxCreate = UnitEntry<UnitCreateFn>(GroupBoxGetInterface, UNIT_CREATE);
inline const auto GroupBoxSetProperty = UnitEntry<UnitSetPropertyFn>(GroupBoxGetInterface, UNIT_SET_PROPERTY);
inline const auto GroupBoxGetProperty = UnitEntry<UnitGetPropertyFn>(GroupBoxGetInterface, UNIT_GET_PROPERTY);
inline const auto GroupBoxConvertTexts = UnitEntry<UnitConvertTextsFn>(GroupBoxGetInterface, UNIT_CONVERT_TEXTS);

inline const auto ShapeBoxCreate = UnitEntry<UnitCreateFn>(ShapeBoxGetInterface, UNIT_CREATE);
inline const auto ShapeBoxSetProperty = UnitEntry<UnitSetPropertyFn>(ShapeBoxGetInterface, UNIT_SET_PROPERTY);
inline const auto ShapeBoxGetProperty = UnitEntry<UnitGetPropertyFn>(ShapeBoxGetInterface, UNIT_GET_PROPERTY);

inline const auto WinFormCreate = UnitEntry<UnitCreateFn>(WinFormGetInterface, UNIT_CREATE);
inline const auto WinFormSetProperty = UnitEntry<UnitSetPropertyFn>(WinFormGetInterface, UNIT_SET_PROPERTY);
inline const auto WinFormGetProperty = UnitEntry<UnitGetPropertyFn>(WinFormGetInterface, UNIT_GET_PROPERTY);
inline const auto WinFormConvertTexts = UnitEntry<UnitConvertTextsFn>(WinFormGetInterface, UNIT_CONVERT_TEXTS);

inline const auto ErrorControlCreate = UnitEntry<UnitCreateFn>(ErrorControlGetInterface, UNIT_CREATE);
inline const auto ErrorControlSetProperty = UnitEntry<UnitSetPropertyFn>(ErrorControlGetInterface, UNIT_SET_PROPERTY);
inline const auto ErrorControlGetProperty = UnitEntry<UnitGetPropertyFn>(ErrorControlGetInterface, UNIT_GET_PROPERTY);
inline const auto ErrorControlGetAllData = UnitEntry<UnitGetAllDataFn>(ErrorControlGetInterface, UNIT_GET_ALL_DATA);
