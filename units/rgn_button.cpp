#include "rgn_button.h"

#include "dc.h"
#include "unit_support.h"

namespace {
void CaptureOnce(HWND window) {
  if (::GetCapture() != window) ::SetCapture(window);
}
}  // namespace

BEGIN_MESSAGE_MAP(CRgnButton, CWnd)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_ENABLE, OnEnable)
  ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CRgnButton::SetPushed(int pushed) {
  if (!m_toggle) return;
  m_pushed = pushed;
  SetDisplayState(pushed == 1 ? RGN_PRESSED : RGN_NORMAL);
}

void CRgnButton::SetDisplayState(int state) {
  if (state == m_displayState) return;
  m_displayState = state;
  OnStateChanged();
  if (m_hWnd) UpdateWindow();
}

HBITMAP CRgnButton::GetStateBitmap() const {
  if (m_hWnd && !::IsWindowEnabled(m_hWnd) && m_bitmaps[3].m_hObject) return m_bitmaps[3];
  if (m_displayState == RGN_HOVER && m_bitmaps[1].m_hObject) return m_bitmaps[1];
  if (m_displayState == RGN_PRESSED && m_bitmaps[2].m_hObject) return m_bitmaps[2];
  return m_bitmaps[0];
}

LRESULT CRgnButton::OnLButtonDown(WPARAM, LPARAM lParam) {
  if (!PointInClient(m_hWnd, lParam) || !::IsWindowEnabled(m_hWnd)) return 0;
  m_pressStarted = true;
  // A toggle holds the capture only until the release, so that a release
  // elsewhere ends the press and a later drag released over it does nothing.
  CaptureOnce(m_hWnd);
  if (!m_toggle) SetDisplayState(RGN_PRESSED);
  return 0;
}

LRESULT CRgnButton::OnLButtonUp(WPARAM, LPARAM lParam) {
  bool pressed = m_pressStarted;  // read first: giving up the capture ends the press
  m_pressStarted = false;
  ::ReleaseCapture();
  if (!PointInClient(m_hWnd, lParam) || !::IsWindowEnabled(m_hWnd)) return 0;
  if (m_toggle) {
    if (!pressed) return 0;
    SetPushed(m_pushed ? 0 : 1);
  } else {
    SetDisplayState(RGN_NORMAL);
  }
  OnClicked();
  return 0;
}

// Hovering uses the window under the point, which honours the window region:
// the hover ends where the shape ends.
LRESULT CRgnButton::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  bool held = (wParam & MK_LBUTTON) != 0;
  if (m_toggle || !::IsWindowEnabled(m_hWnd)) {
    if (!(m_toggle && held && m_pressStarted)) ::ReleaseCapture();
    return 0;
  }
  bool inside = PointInClient(m_hWnd, lParam);
  POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ::ClientToScreen(m_hWnd, &screen);
  HWND under = ::WindowFromPoint(screen);
  if (under == m_hWnd || (!under && inside)) {
    CaptureOnce(m_hWnd);
    SetDisplayState(held ? RGN_PRESSED : RGN_HOVER);
  } else {
    if (!held) ::ReleaseCapture();
    SetDisplayState(RGN_NORMAL);
  }
  return 0;
}

// A press that lost the capture can no longer end on the button.
LRESULT CRgnButton::OnCaptureChanged(WPARAM, LPARAM) {
  if (m_toggle) m_pressStarted = false;
  return 0;
}

LRESULT CRgnButton::OnEnable(WPARAM wParam, LPARAM lParam) {
  DefWindowProc(WM_ENABLE, wParam, lParam);
  OnStateChanged();
  UpdateWindow();
  return 0;
}

// Drawn into a memory bitmap filled black, then copied whole: no flicker.
LRESULT CRgnButton::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  HDC memory = ::CreateCompatibleDC(dc.m_hDC);
  HBITMAP canvas = ::CreateCompatibleBitmap(dc.m_hDC, client.right, client.bottom);
  if (memory && canvas) {
    HGDIOBJ oldCanvas = ::SelectObject(memory, canvas);
    ::PatBlt(memory, 0, 0, client.right, client.bottom, BLACKNESS);
    if (HBITMAP picture = GetStateBitmap()) {
      BITMAP info{};
      ::GetObjectA(picture, sizeof info, &info);
      HDC source = ::CreateCompatibleDC(dc.m_hDC);
      HGDIOBJ oldPicture = ::SelectObject(source, picture);
      ::BitBlt(memory, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
      ::SelectObject(source, oldPicture);
      ::DeleteDC(source);
    }
    ::BitBlt(dc.m_hDC, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldCanvas);
  }
  if (canvas) ::DeleteObject(canvas);
  if (memory) ::DeleteDC(memory);
  return 0;
}
