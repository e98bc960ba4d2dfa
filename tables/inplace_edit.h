// CInPlaceEdit: the multi-line edit control laid over a grid cell while it
// is edited. It takes the cell's font and colours, grows with its text
// within the grid's client area, ends on Enter or when it loses the focus,
// is cancelled by Esc, tells its owner (else its parent) the text with
// IPN_ENDEDIT and deletes itself after its window is gone. Its owner keeps
// only the window handle.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "afxwin.h"
#include "edit.h"

// The WM_NOTIFY record of IPN_ENDEDIT; the text is valid during the call.
struct InPlaceEditNotify {
  NMHDR header;
  int32_t row;
  int32_t col;
  const char* text;
};
static_assert(sizeof(InPlaceEditNotify) == 24);
static_assert(offsetof(InPlaceEditNotify, row) == 12 && offsetof(InPlaceEditNotify, text) == 20);

class CInPlaceEdit : public CEdit {
public:
  // Creates the window over rect (client coordinates of parent) with the
  // text when given; typed puts the caret after it. The font's handle is
  // taken over. Check m_hWnd: the object is the caller's to delete when no
  // window came of it. It does not take the focus: giving it may end the
  // edit (and delete the object) at once, so the caller does that last.
  CInPlaceEdit(CWnd* parent, const RECT& rect, UINT id, int row, int col, const char* text, int typed, HFONT font,
               COLORREF textColour, COLORREF backColour);
  ~CInPlaceEdit() override;

  // Unless cancelled, tells the owner the text; then closes. Once only.
  void EndEdit();
  // Sizes the window to its text, in device pixels.
  void FitToText();

  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnKeyUp(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnCommit(WPARAM, LPARAM);
  LRESULT OnClose(WPARAM, LPARAM);
  LRESULT OnControlColour(WPARAM, LPARAM);

  int32_t m_row;
  int32_t m_col;
  int32_t m_cancelled = 0;
  RECT m_initRect;
  HFONT m_font;
  COLORREF m_textColour;
  COLORREF m_backColour;
  HBRUSH m_backBrush;

  DECLARE_MESSAGE_MAP()

private:
  // Set when the editor starts to end: a focus loss while its window is
  // being destroyed must not tell the owner a second time.
  bool m_ending = false;
  bool m_inCreate = false;  // set while CreateEx runs
};
