// The form window: creation from its property record, background painting,
// music, shape, icons, tray icon, its events and the end of the main loop.
//
// The keyboard and message pre-translation and WM_SETCURSOR are in
// form_keyboard.cpp.
//
// Not done yet: committing the pending edits of data sources on WM_DESTROY
// (the table layer does not exist yet).
#include "win_form_unit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <shellapi.h>

#include "dc.h"
#include "library_info.h"
#include "notification_reflection.h"
#include "picture_drawing.h"
#include "picture_loading.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_record.h"
#include "window_objects.h"
#include "window_registry.h"

namespace {

// One guard for every form: while an activation event runs, further
// activations raise nothing.
int g_activationEventRunning = 0;

constexpr UINT kFirstSystemCommand = 0xE100;
constexpr UINT kTrayIconId = 100;
constexpr int kTrayTipMax = 62;

// Event handlers may destroy the form (and so delete the object): after an
// event only this test may look at the form.
bool Survives(const CWinFormUnit* form, HWND window) {
  return CWnd::IsLiveObject(form) && ::IsWindow(window) && form->m_hWnd == window;
}

bool IsTopLevel(HWND window) { return ::GetAncestor(window, GA_PARENT) == ::GetDesktopWindow(); }

CWindowRegistry* Registry() {
  return reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
}

uint32_t TypeState(uint32_t type) {
  auto* info = reinterpret_cast<const DataTypeInfo*>(SendRequest(REQ_GET_DATA_TYPE_INFO, static_cast<int>(type), 0));
  return info ? info->state : 0;
}

// The unit records of a window: index 0 is the form; menu items are skipped.
template <typename Visit>
void ForEachUnitRecord(WindowRecord* window, int first, Visit visit) {
  if (!window) return;
  CUnitRecordList& units = window->units;
  for (int i = first; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    if (uint8_t* record = units.GetAt(i)) visit(i, record);
  }
}

HWND RecordWindow(uint8_t* record) { return HandleOfWindowObject(ReadWord(UnitRecordView(record).block)); }

template <typename Fn>
Fn ProcAs(FARPROC proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAA*);
ShellNotifyIconFn ShellNotifyIcon() {
  static ShellNotifyIconFn fn = [] {
    HMODULE shell = ::LoadLibraryA("shell32.dll");
    return shell ? ProcAs<ShellNotifyIconFn>(::GetProcAddress(shell, "Shell_NotifyIconA")) : nullptr;
  }();
  return fn;
}

// The framework's cancel-modes step before a menu opens: the drop-down list
// of a focused combo box closes.
void CancelModes(HWND form) {
  HWND focus = ::GetFocus();
  if (!focus || (focus != form && !::IsChild(form, focus))) return;
  char name[16] = {};
  for (HWND window = focus; window && window != form; window = ::GetParent(window)) {
    ::GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, "ComboBox") == 0) {
      ::SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
      return;
    }
  }
}

}  // namespace

CWinFormUnit::CWinFormUnit() = default;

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
  CString className = name && *name ? name : "QZWindow";
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA existing;
  if (::GetClassInfoA(instance, className, &existing)) return className;
  WNDCLASSA wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  wc.lpszClassName = className;
  // The framework has no resource exception: a failed registration answers
  // the empty name, and creation then fails.
  if (!::RegisterClassA(&wc)) return CString();
  return className;
}

void* __stdcall WinFormCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                              int x, int y, int width, int height, uint32_t windowId, uint32_t unitId,
                              HWND designHost, int designFlag) {
  auto* form = NewUnitFromData<CWinFormUnit>(data, length, windowId, unitId);
  if (!form) return nullptr;
  const CWinFormProps& p = form->m_props;
  form->m_designHost = designHost;

  DWORD st = style | WS_CLIPCHILDREN;
  DWORD ex = 0;
  if (p.m_borderStyle != 0) {
    if (!p.m_caption.IsEmpty() || p.m_controlBox) {
      st |= WS_CAPTION;
      if (p.m_controlBox) st |= WS_SYSMENU;
    }
    if (!designFlag) {
      st |= WS_DLGFRAME;
    } else {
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
  if (!designFlag) {
    switch (p.m_startState) {
      case 1:
        x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        break;
      case 2: st |= WS_MINIMIZE; break;
      case 3:
        if (st & WS_THICKFRAME) st |= WS_MAXIMIZE;
        break;
      default: break;
    }
  }
  form->m_designFlag = designFlag;
  if (designFlag) {
    st = (st & ~WS_THICKFRAME) | WS_CHILD;
  } else if (parent) {
    st = (st & ~(WS_CHILD | WS_POPUP)) | WS_POPUP;
  }
  HWND owner = parent;
  if (!parent && theApp.m_programType != 0 && (theApp.m_creatingModal == 1 || p.m_taskbarButton == 0))
    owner = theApp.m_hideOwner.m_hWnd;

  form->m_unitsReady = 0;
  CString className = RegisterFormClass(p.m_className);
  HMENU menuOrId = designFlag ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)) : menu;
  form->m_inCreate = true;
  BOOL created = !className.IsEmpty() &&
                 form->CreateEx(ex, className, p.m_caption, st, x, y, width, height, owner, menuOrId);
  form->m_inCreate = false;
  if (!created || !form->m_hWnd) {
    if (menu && !designFlag) ::DestroyMenu(menu);
    if (form->m_hWnd) ::DestroyWindow(form->m_hWnd);
    delete form;
    return nullptr;
  }

  form->UpdateFrameStyle();
  RECT outer;
  ::GetWindowRect(form->m_hWnd, &outer);
  if (outer.right - outer.left != width || outer.bottom - outer.top != height)
    ::MoveWindow(form->m_hWnd, x, y, width, height, TRUE);

  form->SetIcons();
  if (p.m_shape != 0) form->ApplyShape();
  form->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  if (p.m_topmost)
    ::SetWindowPos(form->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!p.m_movable) {
    if (HMENU system = ::GetSystemMenu(form->m_hWnd, FALSE)) ::DeleteMenu(system, SC_MOVE, MF_BYCOMMAND);
  }
  form->PlayMusic();
  return static_cast<CWnd*>(form);
}

BOOL CWinFormUnit::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

// --- applying properties ---

void CWinFormUnit::UpdateFrameStyle() {
  if (!m_hWnd) return;
  constexpr DWORD mask = WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  static_assert(mask == 0xCB0000);
  DWORD wanted = 0;
  if (m_props.m_borderStyle != 0) {
    if (!m_props.m_caption.IsEmpty() || m_props.m_controlBox) wanted |= WS_CAPTION;
    if (m_props.m_controlBox) wanted |= WS_SYSMENU;
    wanted |= WS_DLGFRAME;
  }
  if (m_props.m_maxButton) wanted |= WS_MAXIMIZEBOX;
  if (m_props.m_minButton) wanted |= WS_MINIMIZEBOX;
  DWORD style = GetStyle();
  if ((style & mask) == wanted) return;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((style & ~mask) | wanted));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWinFormUnit::ApplyRegion(HRGN region) {
  if (!region) return;
  if (::SetWindowRgn(m_hWnd, region, TRUE)) {
    m_windowRgn = region;  // the system's from now on
  } else {
    ::DeleteObject(region);  // not handed over: still ours
  }
}

void CWinFormUnit::ApplyShape() {
  if (!m_hWnd) return;
  // Template data is not clamped: values outside 0..29 take the nearest shape.
  int shape = std::clamp(m_props.m_shape, 0, kFormShapeMax);
  if (shape == 0) {
    ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    m_windowRgn = nullptr;
    return;
  }
  RECT outer;
  ::GetWindowRect(m_hWnd, &outer);
  int w = outer.right - outer.left;
  int h = outer.bottom - outer.top;
  HRGN region = nullptr;
  switch (shape) {
    case 1:
      region = ::CreateEllipticRgn(0, 0, w, h);
      break;
    case 2: {
      int corner = std::min(w / 5, h / 5);
      region = ::CreateRoundRectRgn(0, 0, w, h, corner, corner);
      break;
    }
    case 3: {
      region = ::CreateEllipticRgn(0, 0, w, h);
      HRGN hole = ::CreateEllipticRgn(w / 4, h / 4, w - w / 4, h - h / 4);
      if (region && hole) ::CombineRgn(region, region, hole, RGN_DIFF);
      if (hole) ::DeleteObject(hole);
      break;
    }
    default: {
      const uint16_t* point = FormShapeOutline(shape);
      if (!point) return;
      HDC dc = ::GetDC(m_hWnd);
      if (!dc) return;
      ::BeginPath(dc);
      ::MoveToEx(dc, ::MulDiv(point[0], w, 32767), ::MulDiv(point[1], h, 32767), nullptr);
      for (point += 2; *point != 0xFFFF; point += 2)
        ::LineTo(dc, ::MulDiv(point[0], w, 32767), ::MulDiv(point[1], h, 32767));
      ::EndPath(dc);
      region = ::PathToRegion(dc);
      ::ReleaseDC(m_hWnd, dc);
      break;
    }
  }
  ApplyRegion(region);
}

int CWinFormUnit::SetShapeFromPicture(const void* bytes, int length, COLORREF transparent) {
  if (!m_hWnd) return 0;
  HRGN region = RegionFromPictureData(bytes, length, transparent);
  if (!region) return 0;
  ApplyRegion(region);
  return 1;
}

void CWinFormUnit::SetIcons() {
  if (!m_hWnd) return;
  HICON large = LoadIconFromBytes(m_props.m_icon.GetData(), m_props.m_icon.GetSize(), 1);
  HICON small = LoadIconFromBytes(m_props.m_icon.GetData(), m_props.m_icon.GetSize(), 0);
  bool own = large || small;
  if (!own) {
    HICON icons[2] = {nullptr, nullptr};
    SendRequest(REQ_GET_APP_ICONS, reinterpret_cast<int>(icons), 0);
    large = icons[0];
    small = icons[1];
    if (!large && !small) theApp.GetAppIcons(&large, &small);
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (m_iconLarge) ::DestroyIcon(m_iconLarge);
  if (m_iconSmall) ::DestroyIcon(m_iconSmall);
  m_iconLarge = own ? large : nullptr;
  m_iconSmall = own ? small : nullptr;
}

void CWinFormUnit::PlayMusic() {
  const CByteBuffer& music = m_props.m_music;
  if (m_designFlag || music.IsEmpty() || m_props.m_musicMode == 2) return;
  int repeat = m_props.m_musicMode == 0 ? 1 : 0;
  if (IsWaveData(music.GetData(), music.GetSize())) {
    PlayWave(music.GetData(), music.GetSize(), repeat);
  } else if (IsMidiData(music.GetData(), music.GetSize())) {
    if (m_midiPlayer.Open(music.GetData(), music.GetSize(), nullptr)) m_midiPlayer.Play(repeat);
  }
}

void CWinFormUnit::StopMusic() {
  const CByteBuffer& music = m_props.m_music;
  if (m_designFlag || music.IsEmpty()) return;
  if (IsWaveData(music.GetData(), music.GetSize())) {
    StopAllWaves(0);
  } else if (IsMidiData(music.GetData(), music.GetSize())) {
    m_midiPlayer.Close();
  }
}

void CWinFormUnit::MaximizeToWorkArea() {
  HWND window = m_hWnd;
  if (!window) return;
  if (::IsIconic(window) || ::IsZoomed(window)) ::ShowWindow(window, SW_RESTORE);
  ::ShowWindow(window, SW_MAXIMIZE);
  RECT work{};
  bool found = false;
  using MonitorFromWindowFn = HANDLE(WINAPI*)(HWND, DWORD);
  using GetMonitorInfoFn = BOOL(WINAPI*)(HANDLE, MONITORINFO*);
  if (HMODULE user = ::GetModuleHandleA("User32.dll")) {
    auto fromWindow = ProcAs<MonitorFromWindowFn>(::GetProcAddress(user, "MonitorFromWindow"));
    auto info = ProcAs<GetMonitorInfoFn>(::GetProcAddress(user, "GetMonitorInfoA"));
    if (fromWindow && info) {
      if (HANDLE monitor = fromWindow(window, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (info(monitor, &mi)) {
          work = mi.rcWork;
          found = true;
        }
      }
    }
  }
  if (!found) ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ::SetWindowPos(window, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER);
  if (::IsWindow(window)) ::ShowWindow(window, SW_SHOW);
}

void CWinFormUnit::Invalidate(const RECT* rect) {
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, rect, TRUE);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child) || !(::GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
    if (!rect) {
      ::InvalidateRect(child, nullptr, FALSE);
      continue;
    }
    RECT part = *rect;
    ::MapWindowPoints(m_hWnd, child, reinterpret_cast<POINT*>(&part), 2);
    RECT client;
    ::GetClientRect(child, &client);
    RECT common;
    if (::IntersectRect(&common, &part, &client)) ::InvalidateRect(child, &common, FALSE);
  }
}

LRESULT CWinFormUnit::PaintBackground(CDC* dc, const RECT* rect) {
  if (!dc || !rect) return kPaintBackgroundAnswer;
  HDC hdc = dc->GetSafeHdc();
  COLORREF background = ResolveColour(m_props.m_backColour);
  HRGN fill = ::CreateRectRgnIndirect(rect);
  auto cutOut = [&](int x, int y, int w, int h) {
    if (!fill) return;
    HRGN drawn = ::CreateRectRgn(x, y, x + w, y + h);
    if (drawn) {
      ::CombineRgn(fill, fill, drawn, RGN_DIFF);
      ::DeleteObject(drawn);
    }
  };
  auto dropFill = [&] {
    if (fill) ::DeleteObject(fill);
    fill = nullptr;
  };
  const CByteBuffer& data = m_props.m_picture;
  if (!data.IsEmpty()) {
    if (!m_backPicture) m_backPicture = LoadPictureData(data.GetData(), data.GetSize());
    PreparedPicture prepared{};
    if (m_backPicture && PreparePicture(dc, m_backPicture, &prepared, background)) {
      RECT client;
      GetClientRect(&client);
      int W = client.right - client.left;
      int H = client.bottom - client.top;
      int w = prepared.width;
      int h = prepared.height;
      switch (m_props.m_pictureMode) {
        case 0:
          DrawPreparedPicture(&prepared, 0, 0, -1, -1, SRCCOPY);
          cutOut(0, 0, w, h);
          break;
        case 1:
          if (w > 0 && h > 0) {
            for (int ty = 0; ty < H; ty += h) {
              for (int tx = 0; tx < W; tx += w) {
                RECT tile{tx, ty, tx + w, ty + h};
                RECT common;
                if (::IntersectRect(&common, &tile, rect)) DrawPreparedPicture(&prepared, tx, ty, -1, -1, SRCCOPY);
              }
            }
          }
          dropFill();
          break;
        case 2: {
          int x = 0;
          int y = 0;
          if (w <= W) {
            x += (W - w) / 2;
            W = w;
          }
          if (h <= H) {
            y += (H - h) / 2;
            H = h;
          }
          int dw = w;
          int dh = h;
          if ((w > W || h > H) && w > 0 && h > 0) {
            double t = std::min(static_cast<double>(W) / w, static_cast<double>(H) / h);
            dw = static_cast<int>(w * t);
            dh = static_cast<int>(h * t);
            x += (W - dw) / 2;
            y += (H - dh) / 2;
          }
          DrawPreparedPicture(&prepared, x, y, dw, dh, SRCCOPY);
          cutOut(x, y, dw, dh);
          break;
        }
        default:
          DrawPreparedPicture(&prepared, 0, 0, W, H, SRCCOPY);
          dropFill();
          break;
      }
      ReleasePreparedPicture(&prepared);
    }
  }
  if (fill) {
    if (HBRUSH brush = ::CreateSolidBrush(background)) {
      ::FillRgn(hdc, fill, brush);
      ::DeleteObject(brush);
    }
    ::DeleteObject(fill);
  }
  return kPaintBackgroundAnswer;
}

void CWinFormUnit::SetTrayIcon(HICON icon, const char* tip) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = m_hWnd;
  data.uID = kTrayIconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = UWM_TRAY_NOTIFY;
  data.hIcon = icon;
  if (tip) {
    size_t n = strnlen(tip, kTrayTipMax);
    std::memcpy(data.szTip, tip, n);
    data.szTip[n] = '\0';
  }
  ShellNotifyIconFn notify = ShellNotifyIcon();
  if (m_trayIcon) {
    if (notify && m_hWnd) notify(icon ? NIM_MODIFY : NIM_DELETE, &data);
    ::DestroyIcon(m_trayIcon);
  } else if (icon && notify && m_hWnd) {
    notify(NIM_ADD, &data);
  }
  m_trayIcon = icon;
}

int CWinFormUnit::RaiseIdleEvent(int ms) {
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_IDLE, static_cast<uint32_t>(ms));
  return answer.ran && answer.hasResult && answer.result != 0 ? 1 : 0;
}

BOOL CWinFormUnit::OnDestroyRequest() {
  if (!m_destroyPending) return FALSE;
  m_destroyPending = 0;
  EnableDisabledOwners();
  return DestroyWindow();
}

void CWinFormUnit::EnableDisabledOwners() {
  if (!m_modal) return;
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
    if (!(TypeState(ReadWord(record)) & DTF_DOCKING_BAR)) return;
    HWND bar = RecordWindow(record);
    if (!bar || !::IsWindow(bar)) return;
    ::SendMessageA(bar, UWM_RECALC_BAR, 0, 0);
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
    int wanted = atTop ? y : y - h;
    if (r.top != wanted)
      ::SetWindowPos(bar, nullptr, r.left, wanted, r.right - r.left, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y = atTop ? y + h : y - h;
  };
  int y = 0;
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
    if (TypeState(ReadWord(record)) & (DTF_WINDOWLESS | DTF_NO_FOCUS)) continue;
    UnitRecordView view(record);
    if (!(ReadWord(view.flags) & 4)) continue;
    HWND unit = RecordWindow(record);
    if (!unit || !::IsWindow(unit) || !::IsWindowVisible(unit) || !::IsWindowEnabled(unit)) continue;
    uint32_t order = ReadWord(view.tabOrder);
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
    int position = static_cast<int>(id) - kMenuCommandBase;
    if (position < count) RaiseUnitEvent(m_windowId, window->units.GetIdAt(first + position), 0);
  }
  return TRUE;
}

void CWinFormUnit::PostNcDestroy() {
  if (m_inCreate) return;  // WinFormCreate deletes the object
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
  m_accelerators = nullptr;
  ForEachUnitRecord(GetWindowRecord(), 0, [](int, uint8_t* record) {
    uint8_t* slot = UnitRecordView(record).block + 20;
    if (HCURSOR cursor = reinterpret_cast<HCURSOR>(ReadWord(slot))) ::DestroyCursor(cursor);
    WriteWord(slot, 0);
  });
  SendRequest(REQ_UNIT_DESTROYED, static_cast<int>(m_windowId), 0);
  if (!theApp.HasLiveWindow() && theApp.m_loopRunning == 1) ::PostQuitMessage(0);
  delete this;
}

// --- message handlers ---

BEGIN_MESSAGE_MAP(CWinFormUnit, CContainerWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_ACTIVATE, OnActivate)
  ON_MESSAGE(WM_CLOSE, OnClose)
  ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
  ON_MESSAGE(WM_MOVE, OnMove)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
  ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
  ON_MESSAGE(UWM_PAINT_BACKGROUND, OnPaintBackground)
  ON_MESSAGE(UWM_LAYOUT_BARS, OnLayoutBars)
  ON_MESSAGE(UWM_TRAY_NOTIFY, OnTrayNotify)
  ON_MESSAGE(UWM_DESTROY_FORM, OnDestroyForm)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
END_MESSAGE_MAP()

LRESULT CWinFormUnit::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  RECT clip;
  if (dc.GetClipBox(&clip) != NULLREGION && !::IsRectEmpty(&clip)) PaintBackground(&dc, &clip);
  return 0;
}

LRESULT CWinFormUnit::OnPaintBackground(WPARAM wParam, LPARAM lParam) {
  return PaintBackground(reinterpret_cast<CDC*>(wParam), reinterpret_cast<const RECT*>(lParam));
}

LRESULT CWinFormUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  DefWindowProc(WM_DESTROY, wParam, lParam);
  RaiseFormEvent(EVENT_FORM_DESTROYED);
  if (!Survives(this, window)) return 0;
  if (m_helpOpened) {
    ::WinHelpA(window, m_props.m_helpFile, HELP_QUIT, 0);
    m_helpOpened = 0;
  }
  if (HMENU menu = ::GetMenu(window)) {
    ::SetMenu(window, nullptr);
    ::DestroyMenu(menu);
  }
  SetTrayIcon(nullptr, nullptr);
  return 0;
}

LRESULT CWinFormUnit::OnInitMenuPopup(WPARAM, LPARAM) {
  CancelModes(m_hWnd);
  return 0;
}

LRESULT CWinFormUnit::OnSetFocus(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_SETFOCUS, wParam, lParam);
  RaiseFormEvent(EVENT_GOT_FOCUS);
  if (!Survives(this, window)) return answer;
  HWND last = m_lastFocus;
  m_lastFocus = nullptr;
  if (last && ::IsWindow(last) && ::IsChild(window, last)) {
    ::SetFocus(last);
  } else {
    FocusFirstUnit();
  }
  return answer;
}

LRESULT CWinFormUnit::OnKillFocus(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
  RaiseFormEvent(EVENT_LOST_FOCUS);
  return answer;
}

LRESULT CWinFormUnit::OnActivate(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_ACTIVATE, wParam, lParam);
  if (g_activationEventRunning || !Survives(this, window)) return answer;
  bool active = LOWORD(wParam) != WA_INACTIVE;
  if (active && !m_designFlag && IsTopLevel(window) && m_firstActivationDone && !::IsWindowEnabled(window) &&
      theApp.m_programType != 0) {
    // A disabled form while a modal form is open: the modal form comes forward instead.
    if (CWindowRegistry* registry = Registry()) {
      for (int i = 0; i < registry->GetCount(); ++i) {
        CWinFormUnit* other = FormFromObject(registry->GetWindowObject(i));
        if (!other || other == this || !other->m_modal) continue;
        HWND h = other->m_hWnd;
        if (::IsWindow(h) && IsTopLevel(h) && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
          ::SetActiveWindow(h);
          return answer;
        }
      }
    }
  }
  ::UpdateWindow(window);
  if (!Survives(this, window)) return answer;
  g_activationEventRunning = 1;
  if (active && !m_firstActivationDone) {
    m_firstActivationDone = 1;
    RaiseFormEvent(EVENT_FORM_FIRST_ACTIVATED);
  }
  if (Survives(this, window)) RaiseFormEvent(active ? EVENT_FORM_ACTIVATED : EVENT_FORM_DEACTIVATED);
  g_activationEventRunning = 0;
  if (!active && Survives(this, window) && !m_designFlag) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(window, focus)) m_lastFocus = focus;
  }
  return answer;
}

LRESULT CWinFormUnit::OnClose(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  int design = m_designFlag;
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_CLOSE_REQUEST);
  if (!Survives(this, window) || (!design && answer.ReturnedFalse())) return 0;
  answer = RaiseFormEvent(EVENT_FORM_QUERY_CLOSE);
  if (!Survives(this, window) || (!design && answer.ReturnedFalse())) return 0;
  EnableDisabledOwners();
  return DefWindowProc(WM_CLOSE, wParam, lParam);
}

LRESULT CWinFormUnit::OnQueryEndSession(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  int design = m_designFlag;
  if (!DefWindowProc(WM_QUERYENDSESSION, wParam, lParam)) return FALSE;
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_QUERY_CLOSE);
  return Survives(this, window) && answer.ReturnedFalse() && !design ? FALSE : TRUE;
}

LRESULT CWinFormUnit::OnMove(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_MOVE, wParam, lParam);
  RaiseFormEvent(EVENT_FORM_MOVED);
  return answer;
}

LRESULT CWinFormUnit::OnSize(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_SIZE, wParam, lParam);
  if (m_props.m_shape != 0) ApplyShape();
  LayoutBars();
  if (Survives(this, window)) RaiseFormEvent(EVENT_FORM_RESIZED);
  return answer;
}

LRESULT CWinFormUnit::OnShowWindow(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  RaiseFormEvent(wParam ? EVENT_FORM_SHOWN : EVENT_FORM_HIDDEN);
  if (!Survives(this, window)) return 0;
  return DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
}

LRESULT CWinFormUnit::OnNcActivate(WPARAM wParam, LPARAM lParam) {
  if (!wParam && m_props.m_keepTitleActive == 1)
    return DefWindowProc(WM_NCACTIVATE, ::IsWindowEnabled(m_hWnd) ? TRUE : FALSE, 0);
  return DefWindowProc(WM_NCACTIVATE, wParam, lParam);
}

LRESULT CWinFormUnit::OnLayoutBars(WPARAM, LPARAM) {
  m_unitsReady = 1;
  LayoutBars();
  return 0;
}

LRESULT CWinFormUnit::OnTrayNotify(WPARAM, LPARAM lParam) {
  int what = 0;
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONUP: what = 1; break;
    case WM_LBUTTONDBLCLK: what = 2; break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: what = 3; break;
    default: return 0;
  }
  RaiseFormEvent(EVENT_FORM_TRAY, static_cast<uint32_t>(what));
  return 0;
}

LRESULT CWinFormUnit::OnDestroyForm(WPARAM, LPARAM) { return OnDestroyRequest(); }

