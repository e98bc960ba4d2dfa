/*
 * Binds C++ objects to windows and carries each window message to the object's handlers. A window
 * made by CreateEx is bound by a CBT hook while the system is still creating it, and an existing
 * one by SubclassWindow; both replace the window procedure with AfxWndProc. From there a message
 * passes through WindowProc and OnWndMsg, and falls back to the previous procedure when nothing
 * handles it. Control messages sent to a parent can be reflected to the child's object, which
 * reads them from the thread's record of the last message. WM_NCDESTROY ends the binding.
 */
#include "wnd.h"

#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_set>

#include "exceptions.h"
#include "handle_map.h"
#include "menu.h"
#include "thread_state.h"

namespace {
// Windows the system creates on its own inside CreateWindowEx (the input
// method's) must not take the object meant for the caller's window.
bool IsSystemHelperWindow(HWND window) {
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  return ::lstrcmpiA(name, "IME") == 0 || ::lstrcmpiA(name, "MSCTFIME UI") == 0;
}

// Calls fn; an exception ends here (heap CExceptions are deleted). Answers
// whether fn finished.
template <typename Fn>
bool Guarded(Fn fn) {
  // Handlers run inside calls made by the system, and an exception must not unwind through those
  // frames.
  try {
    fn();
    return true;
  } catch (CException* e) {
    if (e) e->Delete();
  } catch (...) {
  }
  return false;
}
}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {
// Every window object alive in the process; guarded because objects may be
// made and deleted on any thread.
struct LiveObjects {
  CRITICAL_SECTION lock;
  std::unordered_set<const void*> objects;
  LiveObjects() { InitializeCriticalSection(&lock); }
};
LiveObjects& Live() {
  static LiveObjects* live = new LiveObjects;  // never destroyed: objects may outlive static destruction
  return *live;
}
}  // namespace

CWnd::CWnd() {
  EnterCriticalSection(&Live().lock);
  Live().objects.insert(this);
  LeaveCriticalSection(&Live().lock);
}

// Only the address is compared and nothing is read through it, so a pointer to a deleted object
// may be asked about. A new window object at the same address answers true.
bool CWnd::IsLiveObject(const void* object) {
  if (!object) return false;
  EnterCriticalSection(&Live().lock);
  bool live = Live().objects.count(object) != 0;
  LeaveCriticalSection(&Live().lock);
  return live;
}

CWnd::~CWnd() {
  // The object leaves the live set before its window is destroyed, so IsLiveObject already answers
  // false during the last messages.
  EnterCriticalSection(&Live().lock);
  Live().objects.erase(this);
  LeaveCriticalSection(&Live().lock);
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND window = m_hWnd;
    // Runs the last messages with this class's handlers; the derived part is gone.
    if (!::DestroyWindow(window) && m_hWnd == window) Detach();
  }
}

// --- window map ---

CWnd* CWnd::FromHandle(HWND window) { return AfxGetWindowMap(true)->FromHandle(window); }

CWnd* CWnd::FromHandlePermanent(HWND window) {
  CHandleMap* map = AfxGetWindowMap();
  // A lookup does not ask for a map to be created; without one there can be no permanent object.
  return map && window ? map->LookupPermanent(window) : nullptr;
}

void CWnd::DeleteTempMap() {
  if (CHandleMap* map = AfxGetWindowMap()) map->DeleteTemp();
}

BOOL CWnd::Attach(HWND window) {
  // One window per object and one object per window: if either side is already bound, nothing
  // changes and the answer is FALSE.
  if (!window || m_hWnd) return FALSE;
  CHandleMap* map = AfxGetWindowMap(true);
  if (map->LookupPermanent(window)) return FALSE;
  map->SetPermanent(window, this);
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (!window) return nullptr;
  // The entry is removed only while it names this object, so another object's binding to the same
  // handle survives.
  if (CHandleMap* map = AfxGetWindowMap(); map && map->LookupPermanent(window) == this) map->RemoveHandle(window);
  m_hWnd = nullptr;
  return window;
}

// --- creation and destruction ---

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  AfxThreadState& state = AfxGetThreadState();
  if (code == HCBT_CREATEWND && state.windowInit) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (!IsSystemHelperWindow(window)) {
      CWnd* object = state.windowInit;
      // Cleared before binding, so that child windows created while this one handles its first
      // messages do not take the same object.
      state.windowInit = nullptr;
      // The hook runs before WM_NCCREATE is sent, so the object's handlers see that message and
      // WM_CREATE too.
      if (object->Attach(window)) object->BindProcedure();
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void CWnd::BindProcedure() {
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // If AfxWndProc was already installed it must not be stored as the previous procedure:
  // DefWindowProc would call back into it without end.
  if (old != &AfxWndProc) m_pfnSuper = old;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCTA cs{param, AfxGetInstanceHandle(), menuOrId, parent, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    // A refused creation ends like a destroyed window, so an object that deletes itself in
    // PostNcDestroy is released here too. No member may be touched afterwards.
    PostNcDestroy();
    return FALSE;
  }
  AfxThreadState& state = AfxGetThreadState();
  CWnd* outer = state.windowInit;
  state.windowInit = this;
  HHOOK hook = ::SetWindowsHookExA(WH_CBT, &AfxCbtHook, nullptr, ::GetCurrentThreadId());
  HWND window = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                  cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (hook) ::UnhookWindowsHookEx(hook);
  if (state.windowInit == this) state.windowInit = outer;  // the class did not exist, or no hook
  // When creation failed after binding, WM_NCDESTROY has already unbound the
  // object (and a self-deleting one is gone): do not touch it then.
  return window != nullptr;
}

BOOL CWnd::DestroyWindow() {
  HWND window = m_hWnd;
  if (!window) return FALSE;
  // Read before the call, because the object may no longer exist when ::DestroyWindow returns.
  bool bound = FromHandlePermanent(window) == this;
  BOOL done = ::DestroyWindow(window);
  // A bound object left the map at WM_NCDESTROY (and may be deleted by now).
  if (!bound) m_hWnd = nullptr;
  return done;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!::IsWindow(window) || !Attach(window)) return FALSE;
  BindProcedure();
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // The old procedure goes back first, while m_hWnd still names the window; Detach then clears it.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::FinishNcDestroy() {
  HWND window = m_hWnd;
  if (!window || FromHandlePermanent(window) != this) return;
  // The procedure is put back only if AfxWndProc is still the installed one; code that subclassed
  // the window later keeps its own.
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)) == &AfxWndProc)
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  // Unbinding comes before PostNcDestroy, so a destructor run from there finds m_hWnd null and
  // does not destroy the window again. PostNcDestroy is last because it may delete the object.
  Detach();
  Guarded([this] { PostNcDestroy(); });
}

// --- message handling ---

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (!object) return ::DefWindowProcA(window, message, wParam, lParam);
  return AfxCallWndProc(object, window, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  AfxThreadState& state = AfxGetThreadState();
  // Messages nest: a WM_COMMAND handler that sends WM_SETTEXT to a bound window comes through here
  // again. Restoring the saved record lets the outer handler still find its WM_COMMAND in
  // GetCurrentMessage.
  MSG saved = state.lastSentMsg;
  state.lastSentMsg = MSG{window, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  // When a handler throws, the message still gets its default processing, but only if the object
  // is still bound to this window. If that throws as well, the answer stays 0.
  if (!Guarded([&] { result = object->WindowProc(message, wParam, lParam); })) {
    result = 0;
    if (CWnd::FromHandlePermanent(window) == object)
      Guarded([&] { result = object->DefWindowProc(message, wParam, lParam); });
  }
  // Only while still bound: a handler may have unbound or deleted the object.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == object) object->FinishNcDestroy();
  state.lastSentMsg = saved;
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT answer = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    answer = 1;
  } else if (message == WM_NOTIFY) {
    if (!OnNotify(wParam, lParam, &answer)) return FALSE;
  } else {
    // The window's own map comes first and the child is asked only when it has no entry.
    // WM_COMMAND goes the other way round: OnCommand offers it to the control before the parent's
    // handlers.
    const MessageMapEntry* entry = FindMessageEntry(message, MsgSig::lwl);
    if (entry) {
      answer = CallLwl(*entry, wParam, lParam);
    } else if (!ReflectFromChild(message, wParam, lParam, &answer)) {
      return FALSE;
    }
  }
  // The result is written only for a handled message; every FALSE return leaves it as the caller
  // set it.
  if (result) *result = answer;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its built-in behaviour through its former procedure; DefWindowProcA
  // alone would lose it.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND control = reinterpret_cast<HWND>(lParam);
  // Menu and accelerator commands carry no control handle and go straight to the command map.
  if (control && ReflectLastMsg(control)) return TRUE;
  // The low word is the command id and the high word the notification code: wParam 0x00010064
  // gives id 100 and code 1.
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  return header && header->hwndFrom && ReflectLastMsg(header->hwndFrom, result);
}

// --- reflection ---

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

namespace {
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// The popup of menu (or of its popups) that holds command id.
HMENU FindItemMenu(HMENU menu, UINT id, int depth = 0) {
  // Depth runs from 0 to 15, so at most sixteen menu levels are searched. GetMenuItemCount answers
  // -1 on failure, and the loop then does not run.
  int count = menu && depth < 16 ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (HMENU found = FindItemMenu(sub, id, depth + 1)) return found;
    } else if (::GetMenuItemID(menu, i) == id) {
      return menu;
    }
  }
  return nullptr;
}
}  // namespace

// Finds which child a message is about, since each message keeps the handle in a different place,
// then reflects it there. Owner-drawn menu items have no child window and go to the permanent
// CMenu object instead.
BOOL CWnd::ReflectFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = nullptr;
  if (IsCtlColor(message)) {
    child = reinterpret_cast<HWND>(lParam);
  } else if (message == WM_DRAWITEM && lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_MENU) {
      // For menu items hwndItem holds the menu's handle, not a window's.
      CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
      if (!menu) return FALSE;
      menu->DrawItem(item);
      *result = TRUE;
      return TRUE;
    }
    child = item->hwndItem;
  } else if (message == WM_MEASUREITEM && lParam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_MENU) {
      // The measure record has only an item id and no menu handle, so the popup holding the item
      // is searched for from this window's menu bar.
      CMenu* menu = CMenu::FromHandlePermanent(FindItemMenu(::GetMenu(m_hWnd), item->itemID));
      if (!menu) return FALSE;
      menu->MeasureItem(item);
      *result = TRUE;
      return TRUE;
    }
    // This record names the control by id only, so its window has to be looked up.
    child = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID));
  } else if (message == WM_COMPAREITEM && lParam) {
    child = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
  } else if (message == WM_DELETEITEM && lParam) {
    child = reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
  } else if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_VKEYTOITEM ||
             message == WM_CHARTOITEM) {
    child = reinterpret_cast<HWND>(lParam);
  } else if (message == WM_PARENTNOTIFY && (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)) {
    child = reinterpret_cast<HWND>(lParam);
  }
  // The window's own scroll bars send a null lParam, which ends here as not handled.
  if (!child || child == m_hWnd) return FALSE;
  return ReflectLastMsg(child, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (IsCtlColor(message)) {
    const MessageMapEntry* entry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, MsgSig::lwl);
    if (!entry) return FALSE;
    // The seven colour messages share one reflected entry and differ by this index:
    // WM_CTLCOLOREDIT (0x0133) less WM_CTLCOLORMSGBOX (0x0132) is 1, WM_CTLCOLORSTATIC (0x0138)
    // gives 6. The record is on the stack, so a handler may use it only during the call.
    AFX_CTLCOLOR record{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    LRESULT brush = CallLwl(*entry, wParam, reinterpret_cast<LPARAM>(&record));
    if (!brush) return FALSE;  // no brush: the parent's default colours
    if (result) *result = brush;
    return TRUE;
  }
  const MessageMapEntry* entry = FindMessageEntry(WM_REFLECT_BASE + message, MsgSig::lwl);
  if (!entry) return FALSE;
  LRESULT answer = CallLwl(*entry, wParam, lParam);
  if (result) *result = answer;
  return TRUE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result) {
  // Meaningful only while the parent is handling the message, because the record is replaced and
  // restored around each one.
  const MSG& msg = AfxGetThreadState().lastSentMsg;
  return OnChildNotify(msg.message, msg.wParam, msg.lParam, result);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CHandleMap* map = AfxGetWindowMap();
  if (!map) return FALSE;
  // Only permanent objects of this map can take a reflected message; for any other child the
  // parent carries on as if nothing was reflected.
  CWnd* object = map->LookupPermanent(child);
  return object && object->SendChildNotifyLastMsg(result);
}

const MSG* CWnd::GetCurrentMessage() { return &AfxGetThreadState().lastSentMsg; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  // The innermost window is asked first, and stop is itself asked before the walk ends. With a
  // null stop the walk goes on until GetParent answers null.
  for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
    CWnd* object = FromHandlePermanent(window);
    if (object && object->PreTranslateMessage(msg)) return TRUE;
    if (window == stop) break;
  }
  return FALSE;
}

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  char* buffer = text.GetBuffer(length);
  // The reported length leaves out the terminator, hence the extra one here. It can also be larger
  // than the real text, so the string is cut to the count actually copied.
  int got = ::GetWindowTextA(m_hWnd, buffer, length + 1);
  text.ReleaseBuffer(got < 0 ? 0 : got);
}

// --- module and classes ---

HINSTANCE AfxGetInstanceHandle() {
  // Looks up the module that contains AfxWndProc, which inside a DLL is the DLL and not the
  // program. The reference count is left alone, so there is nothing to release.
  static HINSTANCE module = [] {
    HMODULE found = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&AfxWndProc), &found);
    return found ? found : ::GetModuleHandleA(nullptr);
  }();
  return module;
}

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static std::deque<std::string> names;  // deque: the texts never move
  char name[64];
  // All four arguments are part of the name, so equal arguments find the same class and a
  // different cursor or brush gets a new one.
  std::snprintf(name, sizeof name, "Ko:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  std::lock_guard<std::mutex> guard(lock);
  for (const std::string& known : names)
    if (known == name) return known.c_str();
  WNDCLASSA wc{};
  wc.style = classStyle;
  // Windows of this class start with the default procedure; BindProcedure later replaces it and
  // keeps it as the fallback.
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  WNDCLASSA existing;
  // A class already registered under this name is used as it is. If registration fails, no name is
  // stored, so a later call tries again.
  if (!::GetClassInfoA(wc.hInstance, name, &existing) && !::RegisterClassA(&wc)) return nullptr;
  names.emplace_back(name);
  return names.back().c_str();
}
