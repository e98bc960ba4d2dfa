// CColourPicker: an owner-drawn push button that shows a colour swatch with
// a drop-down arrow; a click opens the colour popup below it. It passes the
// popup's reports on to its parent window as UWM_COLOUR_... messages with
// its control id, and knows nothing of units or events.
//
// Not done: creation by run-time class name (nothing creates it that way).
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "colour_popup.h"
#include "cstring.h"

class CColourPicker : public CWnd {
public:
  CColourPicker();

  COLORREF GetColour() const { return m_colour; }
  // Stores the colour and, when the window exists, redraws at once.
  void SetColour(COLORREF colour);
  // The arrow's area at the right edge, in client coordinates.
  const RECT& ArrowRect() const { return m_arrow; }
  bool PopupOpen() const { return m_popupOpen; }

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  virtual void DrawItem(const DRAWITEMSTRUCT& item);

  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCreate(WPARAM, LPARAM);
  // The popup's reports (wParam the colour).
  LRESULT OnSelEndOK(WPARAM, LPARAM);
  LRESULT OnSelEndCancel(WPARAM, LPARAM);
  LRESULT OnPreview(WPARAM, LPARAM);
  LRESULT OnGetWindowObject(WPARAM, LPARAM);
  LRESULT OnReflectDrawItem(WPARAM, LPARAM);

  // The popup's captions, read when it opens; empty leaves that box out.
  CString m_transparentText;
  CString m_otherText;
  COLORREF m_textColour;  // of the caption over the swatch

private:
  void ComputeArrow();
  void Notify(UINT message, COLORREF colour) const;

  bool m_popupOpen = false;
  COLORREF m_colour;
  RECT m_arrow{};

  DECLARE_MESSAGE_MAP()
};
