/*
 * Runs the windows of a record form: labels, edits and buttons sit on one panel, which the mouse
 * can drag behind a smaller parent window. Focus and click notifications reach the controls as
 * reflected WM_COMMAND messages, and a control passes them with its row number to the
 * RecordRowHost it was given, which must outlive it. An edit box takes its typing rules from the
 * field's type at creation and settles its text on losing focus.
 */
#include "record_rows.h"

#include <windowsx.h>

#include <algorithm>

#include "record_editor_ids.h"
#include "record_field_text.h"
#include "resource_ids.h"

HBRUSH RecordPanelBrush() {
  static HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  return brush;
}

// Types absent from the table keep any text without a limit, except DBF_TEXT, which is limited to
// textSize. The limits count the sign: 6 takes -32768 and 11 takes -2147483648.
void EditRulesOfField(const DbFieldDesc& field, int* mode, int* limit) {
  struct Rule {
    int type, mode, limit;
  };
  static const Rule rules[] = {
      {DBF_BYTE, CNumberEdit::kDigits, 3},    {DBF_SHORT, CNumberEdit::kInteger, 6},
      {DBF_INT, CNumberEdit::kInteger, 11},   {DBF_SUBPTR, CNumberEdit::kInteger, 11},
      {DBF_LONG, CNumberEdit::kInteger, 21},  {DBF_FLOAT, CNumberEdit::kDecimal, 0},
      {DBF_DOUBLE, CNumberEdit::kDecimal, 0}, {DBF_DATETIME, CNumberEdit::kAnyText, 26},
  };
  *mode = CNumberEdit::kAnyText;
  *limit = field.type == DBF_TEXT ? std::max(0, static_cast<int>(field.textSize)) : 0;
  for (const Rule& r : rules)
    if (r.type == field.type) *mode = r.mode, *limit = r.limit;
}

// --- the panel ---

BEGIN_MESSAGE_MAP(CRecordPanel, CWnd)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
END_MESSAGE_MAP()

BOOL CRecordPanel::Create(HWND viewPort, int width, int height) {
  const char* cls = AfxRegisterWndClass(0, nullptr, RecordPanelBrush());
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height, viewPort,
                  reinterpret_cast<HMENU>(IDC_RECORD_PANEL));
}

// Holds each coordinate between min(0, view - panel) and 0. With a view 300 wide and a panel 500
// wide, x stays within -200 to 0; a panel smaller than its view is pinned at 0.
void PlacePanel(HWND panel, int x, int y) {
  RECT view{}, own{};
  GetClientRect(GetParent(panel), &view);
  GetWindowRect(panel, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  x = std::max(std::min(x, 0), std::min(0, static_cast<int>(view.right) - width));
  y = std::max(std::min(y, 0), std::min(0, static_cast<int>(view.bottom) - height));
  SetWindowPos(panel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CRecordPanel::OnLButtonDown(WPARAM, LPARAM lParam) {
  if (!m_canScroll) return 0;
  m_dragStart = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Screen coordinates, since client ones shift with the panel as it is dragged and would spoil
  // the difference.
  ClientToScreen(m_hWnd, &m_dragStart);
  m_panelStart = {0, 0};
  MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &m_panelStart, 1);
  m_dragging = true;
  SetCapture(m_hWnd);
  return 0;
}

LRESULT CRecordPanel::OnMouseMove(WPARAM, LPARAM lParam) {
  // Capture is checked too, as another window can take it mid-drag before a button-up arrives
  // here.
  if (!m_dragging || GetCapture() != m_hWnd) return 0;
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(m_hWnd, &at);
  // Measured from the drag's start, not the last move, so clamping at an edge adds no drift: panel
  // at 0, mouse from 400 to 350 asks for x = -50.
  PlacePanel(m_hWnd, m_panelStart.x + at.x - m_dragStart.x, m_panelStart.y + at.y - m_dragStart.y);
  return 0;
}

LRESULT CRecordPanel::OnLButtonUp(WPARAM, LPARAM) {
  if (m_dragging) {
    m_dragging = false;
    ReleaseCapture();
  }
  return 0;
}

LRESULT CRecordPanel::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  // Child controls pass this message up to their parent with their own handle in wParam; their
  // cursors are left to the default handling.
  if (reinterpret_cast<HWND>(wParam) != m_hWnd || LOWORD(lParam) != HTCLIENT)
    return DefWindowProc(WM_SETCURSOR, wParam, lParam);
  HCURSOR hand = LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDC_PANEL_HAND));
  SetCursor(m_canScroll && hand ? hand : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  return TRUE;
}

// --- the label ---

BEGIN_MESSAGE_MAP(CFieldLabel, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

BOOL CFieldLabel::Create(HWND panel, const char* name, const RECT& r, HFONT font) {
  m_name = name;
  // Kept but never deleted here: OnPaint selects this font each time, so it must outlive the
  // label.
  m_font = font;
  const char* cls = AfxRegisterWndClass(0, nullptr, RecordPanelBrush());
  return CreateEx(0, cls, name, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, panel,
                  nullptr);
}

void CFieldLabel::SetHighlight(bool on) {
  if (on == m_highlight) return;
  m_highlight = on;
  Invalidate();
}

LRESULT CFieldLabel::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  HGDIOBJ old = SelectObject(dc, m_font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, m_highlight ? RGB(0, 0, 255) : RGB(0, 0, 0));
  RECT r;
  ::GetClientRect(m_hWnd, &r);
  // DT_NOPREFIX shows an ampersand in a name as itself.
  DrawTextA(dc, m_name, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(m_hWnd, &ps);
  return 0;
}

// --- the edit box ---

BEGIN_MESSAGE_MAP(CFieldEdit, CNumberEdit)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectedCommand)
END_MESSAGE_MAP()

BOOL CFieldEdit::Create(HWND panel, int row, const DbFieldDesc& field, const RECT& r, HFONT font,
                        RecordRowHost* host) {
  m_host = host;
  m_row = row;
  m_field = field;
  int limit = 0;
  EditRulesOfField(field, &m_mode, &limit);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  if (host->RowsReadOnly()) style |= ES_READONLY;
  if (!CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, panel,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(row))))
    return FALSE;
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A limit of 0 leaves the control's default in place.
  if (limit) LimitText(limit);
  return TRUE;
}

LRESULT CFieldEdit::OnReflectedCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case EN_SETFOCUS: m_host->RowFocused(m_hWnd, m_row, true); break;
    case EN_KILLFOCUS:
      // The host is told before Normalise rewrites the text, so a read made inside RowFocused sees
      // it as typed.
      m_host->RowFocused(m_hWnd, m_row, false);
      Normalise();
      break;
    default: return FALSE;
  }
  return TRUE;
}

// A number or date typed is shown as it will be stored.
void CFieldEdit::Normalise() {
  // Only what the user typed: a shown value whose text does not read back
  // (1.#QNAN, 1.#INF) stays as the record holds it.
  if (!::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0)) return;
  CString text;
  GetWindowText(text);
  CString settled = dbedit::NormaliseFieldText(m_field, text);
  if (settled == text) return;
  int start = 0, end = 0;
  GetSel(start, end);
  SetWindowText(settled);
  const int length = settled.GetLength();
  // The selection is cut to the new length: a caret at 3 moves to 1 when the settled text has one
  // character.
  SetSel(std::min(start, length), std::min(end, length), TRUE);
}

// --- the check box or "..." button ---

BEGIN_MESSAGE_MAP(CFieldButton, CButton)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectedCommand)
END_MESSAGE_MAP()

BOOL CFieldButton::Create(HWND panel, int row, bool checkBox, const RECT& r, HFONT font, RecordRowHost* host) {
  m_host = host;
  m_row = row;
  m_checkBox = checkBox;
  // Without BS_NOTIFY the button would not send the focus notifications handled below.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | (checkBox ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
  if (!CreateEx(0, "BUTTON", checkBox ? "" : "...", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row))))
    return FALSE;
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return TRUE;
}

LRESULT CFieldButton::OnReflectedCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case BN_SETFOCUS: m_host->RowFocused(m_hWnd, m_row, true); break;
    case BN_KILLFOCUS: m_host->RowFocused(m_hWnd, m_row, false); break;
    // BS_AUTOCHECKBOX has already flipped the mark when this arrives, so read-only rows must flip
    // it back. RowClicked comes from the push button alone.
    case BN_CLICKED:
      if (!m_checkBox)
        m_host->RowClicked(m_row);
      else if (m_host->RowsReadOnly())
        SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);  // the click is undone
      break;
    default: return FALSE;
  }
  return TRUE;
}
