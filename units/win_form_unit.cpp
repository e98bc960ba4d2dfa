// The form window: creation from its property record, its state between
// creation and destruction (idle, destroy requests, modal owners, docking
// bars, the first focus), its menu commands and its last message.
//
// Applying properties to the live window is in form_appearance.cpp, the
// message handlers in form_messages.cpp, and the keyboard and message
// pre-translation and WM_SETCURSOR in form_keyboard.cpp.
#include "win_form_unit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "form_internal.h"
#include "notification_reflection.h"
#include "picture_loading.h"
#include "runtime_app.h"

using namespace formdetail;

namespace {
// OnCommand answers ids from this value up as handled, before they can reach a unit or a menu
// item.
constexpr UINT kFirstSystemCommand = 0xE100;
}  // namespace

CWinFormUnit::CWinFormUnit() = default;

// Releases what the object itself still holds. FreeBackPicture nulls its pointer, so it may also
// have run earlier.
CWinFormUnit::~CWinFormUnit() {
  FreeBackPicture();
  if (m_iconLarge) ::DestroyIcon(m_iconLarge);
  if (m_iconSmall) ::DestroyIcon(m_iconSmall);
  m_iconLarge = m_iconSmall = nullptr;
  StopMusic();
  // m_windowRgn belongs to the system since SetWindowRgn: not deleted here.
  m_windowRgn = nullptr;
}

void CWinFormUnit::FreeBackPicture() {
  if (m_backPicture) ReleasePicture(m_backPicture);
  m_backPicture = nullptr;
}

// Looks the record up by window id on each call. The answer is null without a registry or once the
// id is not registered, so test it before use.
WindowRecord* CWinFormUnit::GetWindowRecord() const {
  CWindowRegistry* registry = Registry();
  WindowRecord* record = nullptr;
  if (!registry || !registry->Find(m_windowId, &record, nullptr)) return nullptr;
  return record;
}

EventAnswer CWinFormUnit::RaiseFormEvent(int index) const { return RaiseUnitEvent(m_windowId, m_unitId, index); }
EventAnswer CWinFormUnit::RaiseFormEvent(int index, uint32_t arg) const {
  return RaiseUnitEvent(m_windowId, m_unitId, index, arg);
}

// --- creation ---

CString RegisterFormClass(const char* name) {
  // A null or empty name falls back to the default class. A name already registered for this
  // instance is reused as it stands, so several forms can share one class.
  CString className = name && *name ? name : "QZWindow";
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA existing;
  if (::GetClassInfoA(instance, className, &existing)) return className;
  WNDCLASSA wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // The null brush keeps the default erase from painting anything, which leaves the background to
  // the form's own painting.
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  wc.lpszClassName = className;
  // The framework has no resource exception: a failed registration answers
  // the empty name, and creation then fails.
  if (!::RegisterClassA(&wc)) return CString();
  return className;
}

// Works in two stages: styles, position and owner are settled from the properties first, then the
// steps that need a live window run after CreateUnitWindow. False means that no form window was
// created.
bool CWinFormUnit::Create(const UnitCreateArgs& args) {
  const CWinFormProps& p = m_props;
  int x = args.x, y = args.y, width = args.width, height = args.height;
  HWND parent = args.parent;
  HMENU menu = args.menu;

  DWORD st = args.style | WS_CLIPCHILDREN;
  DWORD ex = 0;
  if (p.m_borderStyle != 0) {
    // A title bar appears for a caption text or a control box. The system menu is added only
    // together with WS_CAPTION, which it needs in order to show.
    if (!p.m_caption.IsEmpty() || p.m_controlBox) {
      st |= WS_CAPTION;
      if (p.m_controlBox) st |= WS_SYSMENU;
    }
    if (!m_designFlag) {
      st |= WS_DLGFRAME;
    } else {
      // A plain assignment is enough because ex is still 0 here; the switch below adds its bits to
      // it.
      ex = WS_EX_DLGMODALFRAME;
    }
  }
  switch (p.m_borderStyle) {
    case 1: st |= WS_THICKFRAME; break;
    case 3: st |= WS_THICKFRAME; ex |= WS_EX_TOOLWINDOW; break;
    case 4: ex |= WS_EX_TOOLWINDOW; break;
    case 5: st |= WS_THICKFRAME; ex |= WS_EX_CLIENTEDGE; break;
    case 6: ex |= WS_EX_CLIENTEDGE; break;
    default: break;
  }
  if (p.m_maxButton) st |= WS_MAXIMIZEBOX;
  if (p.m_minButton) st |= WS_MINIMIZEBOX;
  if (!m_designFlag) {
    switch (p.m_startState) {
      case 1:
        // Centres on the primary screen: a form 400 wide on a screen of 1024 gets x = (1024 - 400)
        // / 2 = 312. A form larger than the screen gets a negative position.
        x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        break;
      case 2: st |= WS_MINIMIZE; break;
      case 3:
        // Without a sizing border the form opens at its normal size, even with this start state.
        if (st & WS_THICKFRAME) st |= WS_MAXIMIZE;
        break;
      default: break;
    }
  }
  // In design mode the form is a child without a sizing border. Otherwise a given parent becomes
  // the owner of a popup, which stays above it and is not clipped to it.
  if (m_designFlag) {
    st = (st & ~WS_THICKFRAME) | WS_CHILD;
  } else if (parent) {
    st = (st & ~(WS_CHILD | WS_POPUP)) | WS_POPUP;
  }
  HWND owner = parent;
  // An owned window gets no taskbar button, so the hidden window serves as owner when the button
  // is unwanted or a modal form is being created.
  if (!parent && theApp.m_programType != 0 && (theApp.m_creatingModal == 1 || p.m_taskbarButton == 0))
    owner = theApp.m_hideOwner.m_hWnd;

  // LayoutBars returns at once while this is 0, so messages sent during creation cannot start a
  // layout.
  m_unitsReady = 0;
  CString className = RegisterFormClass(p.m_className);
  // For a child window the menu argument of window creation carries the control id instead.
  HMENU menuOrId = m_designFlag ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.controlId)) : menu;
  UnitCreateArgs placed = args;
  placed.x = x;
  placed.y = y;
  if (!CreateUnitWindow(ex, className, p.m_caption, st, placed, owner, menuOrId)) {
    // A window destroys its menu along with itself; with no window, the menu must be freed here.
    // In design mode it was never passed on.
    if (menu && !m_designFlag) ::DestroyMenu(menu);
    return false;
  }

  UpdateFrameStyle();
  RECT outer;
  ::GetWindowRect(m_hWnd, &outer);
  if (outer.right - outer.left != width || outer.bottom - outer.top != height)
    ::MoveWindow(m_hWnd, x, y, width, height, TRUE);

  SetIcons();
  if (p.m_shape != 0) ApplyShape();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  if (p.m_topmost)
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!p.m_movable) {
    // FALSE fetches this window's own copy of the system menu, so other windows keep their Move
    // command.
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE)) ::DeleteMenu(system, SC_MOVE, MF_BYCOMMAND);
  }
  PlayMusic();
  return true;
}

BOOL CWinFormUnit::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

int CWinFormUnit::RaiseIdleEvent(int ms) {
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_IDLE, static_cast<uint32_t>(ms));
  // A handler that did not run or gave no result counts as 0, the same as one that answered 0.
  return answer.ran && answer.hasResult && answer.result != 0 ? 1 : 0;
}

BOOL CWinFormUnit::OnDestroyRequest() {
  if (!m_destroyPending) return FALSE;
  // Cleared before the window goes, so a repeated request finds nothing pending. The owners are
  // enabled first because the system can then activate one of them instead of another program's
  // window.
  m_destroyPending = 0;
  EnableDisabledOwners();
  return DestroyWindow();
}

void CWinFormUnit::EnableDisabledOwners() {
  if (!m_modal) return;
  // The list holds pairs of window handle and enabled state: 6 entries make 3 pairs. A window
  // stored with 0 stays disabled, and one destroyed meanwhile is skipped.
  int pairs = m_disabledWindows.GetDwordCount() / 2;
  for (int i = 0; i < pairs; ++i) {
    HWND window = reinterpret_cast<HWND>(m_disabledWindows.DwordRef(2 * i));
    if (::IsWindow(window)) ::EnableWindow(window, m_disabledWindows.DwordRef(2 * i + 1) != 0);
  }
  m_modal = 0;
  m_disabledWindows.Free();
}

void CWinFormUnit::LayoutBars() {
  if (!m_unitsReady || !m_hWnd) return;
  std::vector<HWND> top;
  std::vector<HWND> bottom;
  ForEachUnitRecord(GetWindowRecord(), 1, [&](int, uint8_t* record) {
    if (!(TypeState(RecordType(record)) & DTF_DOCKING_BAR)) return;
    HWND bar = LiveWindowOfRecord(record);
    if (!bar) return;
    ::SendMessageA(bar, UWM_RECALC_BAR, 0, 0);
    // The low two style bits pick the edge: 1 is top, 3 is bottom. Bars with 0 or 2 are not
    // placed.
    LONG side = ::GetWindowLongA(bar, GWL_STYLE) & 3;
    if (side == 1) top.push_back(bar);
    if (side == 3) bottom.push_back(bar);
  });
  auto place = [&](HWND bar, bool atTop, int& y) {
    if (!::IsWindow(bar)) return;
    RECT r;
    ::GetWindowRect(bar, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    int h = r.bottom - r.top;
    // y is the edge still free. With a client bottom of 300, a bottom bar 20 high goes to 280 and
    // the next, 24 high, to 256.
    int wanted = atTop ? y : y - h;
    if (r.top != wanted)
      ::SetWindowPos(bar, nullptr, r.left, wanted, r.right - r.left, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y = atTop ? y + h : y - h;
  };
  int y = 0;
  // Runs backwards, so the bar collected last lies nearest the edge.
  for (auto it = top.rbegin(); it != top.rend(); ++it) place(*it, true, y);
  RECT client;
  GetClientRect(&client);
  y = client.bottom;
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) place(*it, false, y);
}

void CWinFormUnit::FocusFirstUnit() {
  WindowRecord* window = GetWindowRecord();
  if (!window) return;
  HWND best = nullptr;
  uint32_t bestOrder = 0;
  CUnitRecordList& units = window->units;
  for (int i = units.GetCount() - 1; i >= 1; --i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    if (!record) continue;
    if (TypeState(RecordType(record)) & (DTF_WINDOWLESS | DTF_NO_FOCUS)) continue;
    UnitRecordView view(record);
    if (!view.Has(UNIT_TAB_STOP)) continue;
    HWND unit = LiveWindowOfRecord(record);
    if (!unit || !::IsWindowVisible(unit) || !::IsWindowEnabled(unit)) continue;
    // Unsigned comparison puts a negative tab order last: -1 becomes 4294967295. With equal orders
    // the higher index wins, since the loop runs downwards and only a smaller order replaces the
    // best.
    auto order = static_cast<uint32_t>(view.TabOrder());
    if (!best || order < bestOrder) {
      best = unit;
      bestOrder = order;
    }
  }
  if (best) ::SetFocus(best);
}

// --- commands and notifications ---

BOOL CWinFormUnit::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id >= kFirstSystemCommand) return TRUE;
  if (id < static_cast<UINT>(kMenuCommandBase)) return ReflectCommand(this, wParam, lParam);
  if (WindowRecord* window = GetWindowRecord()) {
    int first = 0;
    int count = window->units.FindMenuBlock(&first);
    // The id counts from kMenuCommandBase: base + 2 is the third record of the menu block. A
    // position past the block raises no event but is still answered as handled.
    int position = static_cast<int>(id) - kMenuCommandBase;
    if (position < count) RaiseUnitEvent(m_windowId, window->units.GetIdAt(first + position), 0);
  }
  return TRUE;
}

void CWinFormUnit::PostNcDestroy() {
  if (m_inCreate) return;  // the create entry deletes the object
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
  m_accelerators = nullptr;
  // The cursors are freed while the record can still be looked up, before the runtime hears that
  // the window is gone. Zeroing the field leaves no dead handle behind.
  ForEachUnitRecord(GetWindowRecord(), 0, [](int, uint8_t* record) {
    UnitBlockRef block = UnitRecordView(record).block;
    if (HCURSOR cursor = reinterpret_cast<HCURSOR>(block.Cursor())) ::DestroyCursor(cursor);
    block.SetCursor(0);
  });
  SendRequest(REQ_UNIT_DESTROYED, static_cast<int>(m_windowId), 0);
  if (!theApp.HasLiveWindow() && theApp.m_loopRunning == 1) ::PostQuitMessage(0);
  // Must stay last, as no member may be touched afterwards; the form therefore has to be allocated
  // with new.
  delete this;
}

