// The form's properties applied to its live window: frame style, shape and
// region, icons, music, maximising, repainting, the background and the tray
// icon.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "dc.h"
#include "form_internal.h"
#include "picture_drawing.h"
#include "picture_loading.h"
#include "runtime_app.h"
#include "win_form_unit.h"

using namespace formdetail;

namespace {
// Carries the form's stored properties over to its live window, the sound players and the shell's
// tray. ApplyShape and SetShapeFromPicture both end in ApplyRegion, which settles who owns the
// region. PlayMusic and StopMusic pick the player by testing the same music data, so that data
// must not be exchanged between the two calls. The icon members hold handles the form must destroy
// itself, and replacing them frees the earlier ones.
constexpr UINT kTrayIconId = 100;
// With the ending zero this takes 63 of the 64 bytes that the first version of the structure has
// for the tip.
constexpr int kTrayTipMax = 62;

using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAA*);
ShellNotifyIconFn ShellNotifyIcon() {
  // Looked up once, and a failure is remembered too. The library is not released, so the pointer
  // stays valid.
  static ShellNotifyIconFn fn = [] {
    HMODULE shell = ::LoadLibraryA("shell32.dll");
    return shell ? ProcAs<ShellNotifyIconFn>(::GetProcAddress(shell, "Shell_NotifyIconA")) : nullptr;
  }();
  return fn;
}
}  // namespace

void CWinFormUnit::UpdateFrameStyle() {
  if (!m_hWnd) return;
  constexpr DWORD mask = WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  static_assert(mask == 0xCB0000);
  DWORD wanted = 0;
  if (m_props.m_borderStyle != 0) {
    if (!m_props.m_caption.IsEmpty() || m_props.m_controlBox) wanted |= WS_CAPTION;
    if (m_props.m_controlBox) wanted |= WS_SYSMENU;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. With neither caption text nor control box
    // only WS_DLGFRAME is set, which gives a frame without a title bar.
    wanted |= WS_DLGFRAME;
  }
  if (m_props.m_maxButton) wanted |= WS_MAXIMIZEBOX;
  if (m_props.m_minButton) wanted |= WS_MINIMIZEBOX;
  DWORD style = GetStyle();
  // When the bits already agree, the frame is not recalculated. Otherwise SWP_FRAMECHANGED below
  // is needed, since a new style alone does not refresh the frame.
  if ((style & mask) == wanted) return;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((style & ~mask) | wanted));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes the region over whether or not the window accepts it, so a caller must not use or delete
// it afterwards. Null leaves the present shape.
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
  // The window rectangle is measured, not the client area, because a window region counts from the
  // window's upper left corner, frame included.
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
      // This is the width and height of the corner's ellipse, not a radius: a form of 500 by 300
      // gets min(100, 60) = 60.
      int corner = std::min(w / 5, h / 5);
      region = ::CreateRoundRectRgn(0, 0, w, h, corner, corner);
      break;
    }
    case 3: {
      region = ::CreateEllipticRgn(0, 0, w, h);
      // The far edges are reckoned from the far side, so the ring stays even when a division has a
      // remainder: width 401 gives a hole from 100 to 301.
      HRGN hole = ::CreateEllipticRgn(w / 4, h / 4, w - w / 4, h - h / 4);
      if (region && hole) ::CombineRgn(region, region, hole, RGN_DIFF);
      if (hole) ::DeleteObject(hole);
      break;
    }
    default: {
      // The outline is a row of x, y pairs in 0..32767, ended by 0xFFFF, stretched to the window:
      // x 16384 at width 600 lands on 300.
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

// The shape property keeps its value, so a later ApplyShape replaces the picture's outline.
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
  // One loaded size is enough to count as the form's own; the missing one is then set as null, not
  // borrowed from the program's icons.
  bool own = large || small;
  if (!own) {
    HICON icons[2] = {nullptr, nullptr};
    // The array's address travels as an int, which has room for a pointer only in a 32-bit build.
    SendRequest(REQ_GET_APP_ICONS, reinterpret_cast<int>(icons), 0);
    large = icons[0];
    small = icons[1];
    if (!large && !small) theApp.GetAppIcons(&large, &small);
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // The old icons are destroyed only after the window has been given the new ones and no longer
  // uses them.
  if (m_iconLarge) ::DestroyIcon(m_iconLarge);
  if (m_iconSmall) ::DestroyIcon(m_iconSmall);
  // Borrowed icons are remembered as null, so that the next call does not destroy handles the form
  // does not own.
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
  // The music mode is not asked here, so music already playing still stops after the mode has been
  // changed to 2.
  if (m_designFlag || music.IsEmpty()) return;
  if (IsWaveData(music.GetData(), music.GetSize())) {
    StopAllWaves(0);
  } else if (IsMidiData(music.GetData(), music.GetSize())) {
    m_midiPlayer.Close();
  }
}

void CWinFormUnit::MaximizeToWorkArea() {
  // A local copy, since the calls below send messages whose handlers may destroy the window; the
  // last check then needs no member of the object.
  HWND window = m_hWnd;
  if (!window) return;
  // A window already maximised is restored first, so that the maximise that follows is a real
  // change of state.
  if (::IsIconic(window) || ::IsZoomed(window)) ::ShowWindow(window, SW_RESTORE);
  ::ShowWindow(window, SW_MAXIMIZE);
  RECT work{};
  bool found = false;
  using MonitorFromWindowFn = HANDLE(WINAPI*)(HWND, DWORD);
  using GetMonitorInfoFn = BOOL(WINAPI*)(HANDLE, MONITORINFO*);
  // The monitor functions are looked up at run time. If one is absent or fails, the primary
  // monitor's work area is used instead.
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
  // A transparent child shows the form's background through itself, so it has to be drawn again
  // whenever that background is.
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
    // For a child at x 100, a form range of 50..150 becomes -50..50 in its coordinates and is cut
    // to 0..50; a child outside the rectangle is left alone.
    if (::IntersectRect(&common, &part, &client)) ::InvalidateRect(child, &common, FALSE);
  }
}

// Draws the picture first and then fills only what it left uncovered, so that no pixel is painted
// in the plain colour and again by the picture, which would flicker. The region named fill holds
// what remains, and null means nothing does.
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
    // Loaded at the first paint and kept, so new picture data shows only once m_backPicture has
    // been dropped.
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
          // A zero size would keep the loops from ever advancing. Tiles outside the rectangle to
          // be painted are skipped.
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
        // Centred, and shrunk in proportion when too large, but not enlarged. A picture of 400 by
        // 100 in a client area of 200 by 200: the height fits, so y = 50 and H = 100; t = min(0.5,
        // 1) gives 200 by 50; y grows by (100 - 50) / 2 to 75.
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
  // Without a picture, or with one that cannot be loaded or prepared, this is still the whole
  // rectangle.
  if (fill) {
    if (HBRUSH brush = ::CreateSolidBrush(background)) {
      ::FillRgn(hdc, fill, brush);
      ::DeleteObject(brush);
    }
    ::DeleteObject(fill);
  }
  return kPaintBackgroundAnswer;
}

// Takes the icon over and later destroys it, so the icon already held must not be passed again. A
// held icon with a new one modifies the tray entry, a held one with null removes it, and a first
// icon adds it.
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
    // The shell is told before the old icon is destroyed, so the entry does not refer to a dead
    // handle.
    if (notify && m_hWnd) notify(icon ? NIM_MODIFY : NIM_DELETE, &data);
    ::DestroyIcon(m_trayIcon);
  } else if (icon && notify && m_hWnd) {
    notify(NIM_ADD, &data);
  }
  m_trayIcon = icon;
}

