// What every window unit shares: the tie between a unit object and its
// property record, the destroyed notice, focus events, get-all-data, and the
// relays through which container windows pass their children's notifications
// back to the children's own objects.
#pragma once
#include <windows.h>

#include <cstdint>
#include <new>

#include "unit_contract.h"
#include "unit_props.h"
#include "wnd.h"
class CWinFormUnit;

// Every unit class carries this beside its window class, so that shared
// services reach the property record of a unit given as a window object.
class CUnitPropsOwner {
public:
  virtual ~CUnitPropsOwner() = default;
  virtual CUnitProps* GetUnitProps() = 0;
};

// UNIT_GET_ALL_DATA: the unit's record in a movable global block; 0 for a
// null unit or one that is not a live unit object of this library.
HGLOBAL __stdcall GetUnitAllData(void* unit);
// UNIT_GET_ALL_DATA of the provider units, whose record follows their
// provider part: the same record in a movable global block, found through
// the unit's record owner whatever lies before it in the object.
HGLOBAL __stdcall GetHiddenUnitAllData(void* unit);

// The set-property and get-property entries of units with no property of
// their own: setting clears the tip and changes nothing (never a new
// window); reading answers none.
int __stdcall IgnoreSetProperty(void* unit, int index, const PropertyValue* value, const char** message);
int __stdcall ReturnZero3(void* unit, int index, PropertyValue* value);

// The body of every unit's PostNcDestroy: tells the runtime, then deletes the unit.
void UnitPostNcDestroy(CWnd* unit, uint32_t windowId, uint32_t unitId);

// Focus events: the default processing first, then EVENT_GOT_FOCUS / EVENT_LOST_FOCUS.
LRESULT UnitOnSetFocus(CWnd* unit, uint32_t windowId, uint32_t unitId, WPARAM wParam, LPARAM lParam);
LRESULT UnitOnKillFocus(CWnd* unit, uint32_t windowId, uint32_t unitId, WPARAM wParam, LPARAM lParam);
// For units that learn of focus changes from reflected notifications.
void RaiseFocusEvent(uint32_t windowId, uint32_t unitId, bool gotFocus);

// Container relays (the window's own handlers call these).
BOOL ContainerOnCommand(CWnd* container, WPARAM wParam, LPARAM lParam);
BOOL ContainerOnNotify(CWnd* container, WPARAM wParam, LPARAM lParam, LRESULT* result);
LRESULT ContainerOnCtlColor(CWnd* container, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ContainerOnScroll(CWnd* container, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ContainerOnDrawItem(CWnd* container, WPARAM wParam, LPARAM lParam);
LRESULT ContainerOnCompareItem(CWnd* container, WPARAM wParam, LPARAM lParam);
LRESULT ContainerOnDeleteItem(CWnd* container, WPARAM wParam, LPARAM lParam);

// The form object behind a window object address of the registry, or null
// when the address is no live form of this library.
CWinFormUnit* FormFromObject(uint32_t object);

// The first steps of every create entry: a new unit object with its property
// record loaded from the template data and its ids stored; null, with
// nothing left behind, when memory is short or the data does not load.
template <class Unit>
Unit* NewUnitFromData(const void* data, int length, uint32_t windowId, uint32_t unitId) {
  auto* unit = new (std::nothrow) Unit;
  if (!unit) return nullptr;
  if (LoadUnitProps(&unit->m_props, data, length) != 1) {
    delete unit;
    return nullptr;
  }
  unit->m_windowId = windowId;
  unit->m_unitId = unitId;
  return unit;
}

// The unit object behind an address handed in from outside, or null when it
// is no live window object of that class.
template <class Unit>
Unit* LiveUnitOf(void* object) {
  return object && CWnd::IsLiveObject(object) ? dynamic_cast<Unit*>(static_cast<CWnd*>(object)) : nullptr;
}
