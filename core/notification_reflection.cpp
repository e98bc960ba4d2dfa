// Notification reflection for the runtime's container windows.
#include "notification_reflection.h"

#include <algorithm>
#include <vector>

#include "afxwin.h"
#include "menu.h"
#include "runtime_app.h"

namespace {

// Controls of other modules to which a command is being re-sent right now:
// a control that sends the command straight back is not sent it again.
std::vector<HWND>& ResendingControls() {
  static std::vector<HWND> list;
  return list;
}

// A window object answered by a window of another module: only objects that
// are live windows of this framework are called.
CWnd* AskWindowObject(HWND window) {
  if (!window || !::IsWindow(window)) return nullptr;
  auto* object = reinterpret_cast<CWnd*>(::SendMessageA(window, UWM_GET_WINDOW_OBJECT, 0, 0));
  return CWnd::IsLiveObject(object) ? object : nullptr;
}

}  // namespace

BOOL ReflectToChild(HWND child, LRESULT* result) {
  if (!AfxGetWindowMap()) return FALSE;
  if (CWnd* object = CWnd::FromHandlePermanent(child)) return object->SendChildNotifyLastMsg(result);
  if (CWnd* object = AskWindowObject(child)) return object->SendChildNotifyLastMsg(result);
  return FALSE;
}

BOOL ReflectToChildObject(CWnd* child, LRESULT* result) {
  if (!child) return FALSE;
  CWnd* object = AskWindowObject(child->m_hWnd);
  if (!object) object = child;
  return object->SendChildNotifyLastMsg(result);
}

BOOL ReflectCtlColor(CWnd* child, LRESULT* result) { return ReflectToChildObject(child, result); }

BOOL ReflectNotify(CWnd* window, WPARAM, NMHDR* header, LRESULT* result) {
  if (!window || !header) return FALSE;
  if (header->hwndFrom && ReflectToChild(header->hwndFrom, result)) return TRUE;
  // The container's own handlers: by the sender's own id, not the header's.
  UINT id = header->hwndFrom ? static_cast<UINT>(::GetDlgCtrlID(header->hwndFrom)) : header->idFrom;
  return window->OnCmdMsg(id, static_cast<int>(header->code));
}

BOOL ReflectCommand(CWnd* window, WPARAM wParam, LPARAM lParam) {
  if (!window) return FALSE;
  UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = 0;
  if (control) {
    if (ReflectToChild(control, nullptr)) return TRUE;
    if (!CWnd::FromHandlePermanent(control)) {
      // A control of another module: give it its own command once.
      std::vector<HWND>& list = ResendingControls();
      if (std::find(list.begin(), list.end(), control) != list.end()) return TRUE;
      list.push_back(control);
      ::SendMessageA(control, WM_COMMAND, wParam, lParam);
      list.erase(std::find(list.begin(), list.end(), control));
      return TRUE;
    }
    if (id == 0) return FALSE;
    code = HIWORD(wParam);
  } else if (id == 0) {
    return FALSE;
  }
  HWND self = window->m_hWnd;
  if (!self || !::IsWindow(self)) return TRUE;
  return window->OnCmdMsg(id, code);
}

BOOL ReflectDrawItem(UINT controlId, DRAWITEMSTRUCT* item, LRESULT* result) {
  if (!item) return FALSE;
  (void)controlId;
  if (item->CtlType == ODT_MENU) {
    // Drawn by the menu's own object when it has one.
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(item);
    if (result) *result = TRUE;
    return TRUE;
  }
  return ReflectToChild(item->hwndItem, result);
}
