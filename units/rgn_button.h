// CRgnButton: a shaped bitmap button drawn entirely from four bitmaps
// (normal, hover, pressed, disabled), with hover tracking by capture and
// flicker-free painting through a memory bitmap. It acts as a push button
// or as a toggle that stays pressed. Derived classes hear of completed
// clicks (OnClicked) and of look changes (OnStateChanged).
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "gdi_objects.h"

enum RgnButtonState : int { RGN_NORMAL = 0, RGN_HOVER = 1, RGN_PRESSED = 2 };

class CRgnButton : public CWnd {
public:
  virtual void OnClicked() {}
  virtual void OnStateChanged() {}

  // Toggle mode only: the pushed flag, and the pressed look while pushed.
  void SetPushed(int pushed);
  void SetDisplayState(int state);
  // The bitmap of the current look: hover or pressed when there is one, else
  // normal; while disabled the disabled bitmap when there is one.
  HBITMAP GetStateBitmap() const;

  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);

  int m_toggle = 0;
  int m_pushed = 0;
  CBitmap m_bitmaps[4];  // normal, hover, pressed, disabled
  int m_displayState = RGN_NORMAL;
  // Set by a press on the button: in toggle mode only the release of such a
  // press toggles (a drag from elsewhere released over it does not).
  bool m_pressStarted = false;

  DECLARE_MESSAGE_MAP()
};
