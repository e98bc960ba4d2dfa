// Shared unit handlers and container relays.
#include "unit_common.h"

#include "afxwin.h"
#include "notification_reflection.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_support.h"
#include "win_form_unit.h"

HGLOBAL __stdcall GetUnitAllData(void* unit) {
  // The pointer is checked against the live objects before it is used. The cast to CWnd is needed
  // because dynamic_cast cannot start from void; it then finds the property owner, or null for a
  // unit without one.
  if (!unit || !CWnd::IsLiveObject(unit)) return nullptr;
  auto* owner = dynamic_cast<CUnitPropsOwner*>(static_cast<CWnd*>(unit));
  if (!owner) return nullptr;
  return SaveUnitProps(owner->GetUnitProps(), nullptr);
}

HGLOBAL __stdcall GetHiddenUnitAllData(void* unit) { return GetUnitAllData(unit); }

int __stdcall IgnoreSetProperty(void*, int, const PropertyValue*, const char** message) {
  // Nothing is stored; clearing message keeps the caller from reading an old text.
  if (message) *message = nullptr;
  return 0;
}

int __stdcall ReturnZero3(void*, int, PropertyValue*) { return 0; }

void UnitPostNcDestroy(CWnd* unit, uint32_t windowId, uint32_t unitId) {
  // The runtime is told while the object still exists. The unit must come from new, and the caller
  // must not touch it afterwards.
  SendRequest(REQ_UNIT_DESTROYED, static_cast<int>(windowId), static_cast<int>(unitId));
  delete unit;
}

void RaiseFocusEvent(uint32_t windowId, uint32_t unitId, bool gotFocus) {
  RaiseUnitEvent(windowId, unitId, gotFocus ? EVENT_GOT_FOCUS : EVENT_LOST_FOCUS);
}

LRESULT UnitOnSetFocus(CWnd* unit, uint32_t windowId, uint32_t unitId, WPARAM wParam, LPARAM lParam) {
  // Default handling comes first and its answer is kept in a local, because the event's handler
  // may destroy the unit; the ids are copies, so nothing is read from the unit after the event.
  LRESULT answer = unit->DefWindowProc(WM_SETFOCUS, wParam, lParam);
  RaiseFocusEvent(windowId, unitId, true);
  return answer;
}

LRESULT UnitOnKillFocus(CWnd* unit, uint32_t windowId, uint32_t unitId, WPARAM wParam, LPARAM lParam) {
  // Same order as for gaining the focus, for the same reason.
  LRESULT answer = unit->DefWindowProc(WM_KILLFOCUS, wParam, lParam);
  RaiseFocusEvent(windowId, unitId, false);
  return answer;
}

BOOL ContainerOnCommand(CWnd* container, WPARAM wParam, LPARAM lParam) {
  return ReflectCommand(container, wParam, lParam);
}

BOOL ContainerOnNotify(CWnd* container, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectNotify(container, wParam, reinterpret_cast<NMHDR*>(lParam), result);
}

LRESULT ContainerOnCtlColor(CWnd* container, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND child = reinterpret_cast<HWND>(lParam);
  LRESULT brush = 0;
  if (child && ReflectToChild(child, &brush)) return brush;
  // Controls of other kinds answer the reflected colour message themselves.
  if (child && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    // The colour messages are consecutive numbers, so the difference is the control kind from 0 to
    // 6: WM_CTLCOLOREDIT gives 1. The record may live on the stack because SendMessageA returns
    // only after the child has handled it.
    ReflectedCtlColor record{nullptr, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    brush = ::SendMessageA(child, WM_REFLECT_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&record));
    // A brush of 0 counts as unanswered and leads to the default colours.
    if (brush) return brush;
  }
  return container->DefWindowProc(message, wParam, lParam);
}

LRESULT ContainerOnScroll(CWnd* container, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND bar = reinterpret_cast<HWND>(lParam);
  LRESULT result = 0;
  // lParam is null for a window's own scroll bars, which have no child to reflect to.
  if (bar && ::IsWindow(bar) && ReflectToChildObject(CWnd::FromHandle(bar), &result)) return result;
  return container->DefWindowProc(message, wParam, lParam);
}

LRESULT ContainerOnDrawItem(CWnd* container, WPARAM wParam, LPARAM lParam) {
  LRESULT result = TRUE;
  if (ReflectDrawItem(static_cast<UINT>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam), &result)) return result;
  return container->DefWindowProc(WM_DRAWITEM, wParam, lParam);
}

LRESULT ContainerOnCompareItem(CWnd* container, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
  LRESULT result = 0;
  // The item names its control by handle, so the id in wParam is not needed to find the child.
  if (item && ReflectToChild(item->hwndItem, &result)) return result;
  return container->DefWindowProc(WM_COMPAREITEM, wParam, lParam);
}

LRESULT ContainerOnDeleteItem(CWnd* container, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
  LRESULT result = TRUE;
  if (item && ReflectToChild(item->hwndItem, &result)) return result;
  return container->DefWindowProc(WM_DELETEITEM, wParam, lParam);
}

CWinFormUnit* FormFromObject(uint32_t object) { return LiveUnitOf<CWinFormUnit>(reinterpret_cast<void*>(object)); }
