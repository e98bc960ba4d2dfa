// The in-place editor's window: creation over the cell, the keys that end
// or cancel it, growing with its text, and its end notice.
#include "inplace_edit.h"

#include <algorithm>

#include "grid_wnd.h"
#include "unit_contract.h"

namespace {
// Without ES_AUTOHSCROLL the control wraps lines at its own width, which LayOut estimates.
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL;

struct TextLayout {
  // Starts at 1 because empty text still takes one line.
  int lines = 1;
  int longest = 0;  // bytes of the longest line
};

// Lines of at most perLine bytes (a two-byte character counts 2 and is
// never split), wrapped after the line's last space when it has one;
// carriage returns are skipped and line feeds end lines.
TextLayout LayOut(const char* text, int perLine) {
  TextLayout layout;
  // afterSpace is the line's byte count just past its last space, or -1 when it has none.
  int count = 0, afterSpace = -1;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    const unsigned char c = *p;
    if (c == '\r') {
      ++p;
      continue;
    }
    if (c == '\n') {
      layout.longest = std::max(layout.longest, count);
      ++layout.lines;
      count = 0;
      afterSpace = -1;
      ++p;
      continue;
    }
    // A high byte right before the terminator counts 1, which keeps p from stepping over the end
    // of the text.
    const int width = c >= 0x80 && p[1] ? 2 : 1;
    p += width;
    count += width;
    if (c == ' ') afterSpace = count;
    // A line is also full with one column left when a two-byte character comes next: with perLine
    // 10 and count 9, it would not fit.
    const bool full = count >= perLine || (count == perLine - 1 && *p >= 0x80);
    // No wrap is counted at the end of the text or before a line feed, which counts its own line:
    // "abcd\nx" at perLine 4 gives 2 lines, not 3.
    if (!full || !*p || *p == '\n') continue;
    // The part after the space moves to the next line. "abc defghi" at perLine 8 fills up at "g",
    // closes a line of 4 and carries "defg" over as count 4, ending with 2 lines and longest 6.
    if (afterSpace > 0 && afterSpace < count) {
      layout.longest = std::max(layout.longest, afterSpace);
      count -= afterSpace;
    } else {
      layout.longest = std::max(layout.longest, count);
      count = 0;
    }
    afterSpace = -1;
    ++layout.lines;
  }
  layout.longest = std::max(layout.longest, count);
  return layout;
}
}  // namespace

CInPlaceEdit::CInPlaceEdit(CWnd* parent, const RECT& rect, UINT id, int row, int col, const char* text, int typed,
                           HFONT font, COLORREF textColour, COLORREF backColour)
    : m_row(row), m_col(col), m_initRect(rect), m_font(font), m_textColour(textColour), m_backColour(backColour),
      m_backBrush(::CreateSolidBrush(backColour)) {
  m_inCreate = true;
  const BOOL created =
      CreateEx(0, "EDIT", nullptr, kEditStyle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
  // The flag covers just the creation call, during which PostNcDestroy must not delete an object
  // whose constructor is still running.
  m_inCreate = false;
  if (!created) return;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  if (text) SetWindowText(text);
  FitToText();
  if (typed) {
    // An empty selection at the end of the text puts the caret there, so the next key adds to the
    // typed text.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(::GetWindowTextLengthA(m_hWnd)), -1);
    SendMessage(EM_SCROLLCARET);
  }
}

// The editor owns the font it was given: WM_SETFONT does not hand it to the control, so it is
// deleted here, and the caller must not delete it too.
CInPlaceEdit::~CInPlaceEdit() {
  if (m_font) ::DeleteObject(m_font);
  if (m_backBrush) ::DeleteObject(m_backBrush);
}

void CInPlaceEdit::PostNcDestroy() {
  if (m_inCreate) return;  // a failed creation leaves the object to its caller
  // The object must come from new, and nothing may use it once its window is destroyed.
  delete this;
}

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_CHAR, OnChar)
  ON_MESSAGE(WM_KEYUP, OnKeyUp)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_CLOSE, OnClose)
  ON_MESSAGE(UWM_INPLACE_COMMIT, OnCommit)
  ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnControlColour)
END_MESSAGE_MAP()

void CInPlaceEdit::EndEdit() {
  if (m_ending || !m_hWnd) return;
  // Set before the notice goes out, since its handler or the closing may take the focus away and
  // bring WM_KILLFOCUS back into this method.
  m_ending = true;
  // Kept in a local because the object may already be deleted when SendMessageA returns.
  HWND self = m_hWnd;
  if (!m_cancelled) {
    CString text;
    GetWindowText(text);
    InPlaceEditNotify notify{};
    notify.header.hwndFrom = self;
    notify.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.header.code = static_cast<UINT>(IPN_ENDEDIT);
    notify.row = m_row;
    notify.col = m_col;
    // Points into the local text, which is valid just while the notice is being handled.
    notify.text = text;
    HWND target = ::GetWindow(self, GW_OWNER);
    if (!target) target = ::GetParent(self);
    if (target) ::SendMessageA(target, WM_NOTIFY, notify.header.idFrom, reinterpret_cast<LPARAM>(&notify));
  }
  if (::IsWindow(self)) ::SendMessageA(self, WM_CLOSE, 0, 0);
}

void CInPlaceEdit::FitToText() {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  RECT area{};
  ::GetClientRect(parent, &area);
  SIZE w{8, 16};
  if (HDC dc = ::GetDC(m_hWnd)) {
    HGDIOBJ old = ::SelectObject(dc, m_font ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextExtentPoint32A(dc, "W", 1, &w);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
  }
  const int cx = std::max<int>(w.cx, 1), cy = std::max<int>(w.cy, 1);
  const int perLine = std::max<int>((area.right - 2 * cx) / cx, 1);
  CString text;
  GetWindowText(text);
  const TextLayout layout = LayOut(text, perLine);
  // Starting from the first rectangle, not the present one, lets the box shrink again as text is
  // deleted, but not below its original size.
  RECT r = m_initRect;
  // OR with 7 widens in steps of eight characters rather than at each key: longest 10 becomes 15,
  // and with cx 8 the width is 16 * 8 + 5 = 133.
  r.right = std::max<LONG>(m_initRect.left + (std::min(layout.longest | 7, perLine) + 1) * cx + 5, m_initRect.right);
  r.bottom = std::max<LONG>(m_initRect.top + cy * layout.lines + 8, m_initRect.bottom);
  // Overflow moves the box left before it is cut: left 350 and right 483 in an area 400 wide
  // become 267 and 400.
  if (r.right > area.right) {
    r.left = std::max<LONG>(r.left - (r.right - area.right), 0);
    r.right = area.right;
  }
  if (r.bottom > area.bottom) {
    r.top = std::max<LONG>(r.top - (r.bottom - area.bottom), 0);
    r.bottom = area.bottom;
  }
  RECT now{};
  ::GetWindowRect(m_hWnd, &now);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  if (!::EqualRect(&now, &r)) ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
    ::TranslateMessage(msg);
    ::DispatchMessageA(msg);
    // The key has been dispatched already; TRUE keeps the message loop from handling it a second
    // time.
    return TRUE;
  }
  return msg->message == WM_SYSCHAR;
}

LRESULT CInPlaceEdit::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_ESCAPE) {
    // Must be set before SetFocus, which sends WM_KILLFOCUS at once and so runs EndEdit. The
    // object may be gone afterwards, so no member is read.
    m_cancelled = 1;
    ::SetFocus(::GetParent(m_hWnd));
    return 0;
  }
  // Ctrl+Enter falls through to the control and arrives in OnChar as a line feed, which is let in
  // as a new line.
  if (wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000) == 0) {
    ::SetFocus(::GetParent(m_hWnd));
    return 0;
  }
  return DefWindowProc(WM_KEYDOWN, wParam, lParam);
}

LRESULT CInPlaceEdit::OnChar(WPARAM wParam, LPARAM lParam) {
  if (wParam == '\t' || wParam == '\r' || wParam == VK_ESCAPE) return 0;
  const LRESULT result = DefWindowProc(WM_CHAR, wParam, lParam);
  FitToText();
  return result;
}

LRESULT CInPlaceEdit::OnKeyUp(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_KEYUP, wParam, lParam);
  // Delete produces no WM_CHAR, so the size is fitted here; Backspace does and is covered by
  // OnChar.
  if (wParam == VK_DELETE) FitToText();
  return result;
}

LRESULT CInPlaceEdit::OnKillFocus(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
  // Comes last because it can delete the object; after it just the local result is used.
  EndEdit();
  return result;
}

LRESULT CInPlaceEdit::OnCommit(WPARAM, LPARAM) {
  EndEdit();
  return 0;
}

// Closing without EndEdit (the grid discarding the edit) tells no one.
LRESULT CInPlaceEdit::OnClose(WPARAM wParam, LPARAM lParam) {
  // Destroying the window can take the focus away, and EndEdit then returns at once because of
  // this flag.
  m_ending = true;
  return DefWindowProc(WM_CLOSE, wParam, lParam);
}

LRESULT CInPlaceEdit::OnControlColour(WPARAM, LPARAM lParam) {
  auto* record = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
  if (!record || !record->hDC) return 0;
  ::SetTextColor(record->hDC, m_textColour);
  ::SetBkColor(record->hDC, m_backColour);
  // The brush stays owned by the editor and has the same colour as the text background, so no
  // boxes show behind the letters.
  return reinterpret_cast<LRESULT>(m_backBrush);
}
