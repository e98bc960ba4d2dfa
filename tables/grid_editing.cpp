// The grid's side of in-place editing: opening the editor on the selected
// cell when the user types or clicks the caret cell again, feeding it typed
// characters (two bytes of one character joined), storing its text when it
// ends, and closing it with or without commit.
#include <cstring>

#include "cell_flags.h"
#include "grid_wnd.h"
#include "inplace_edit.h"
#include "table_cell.h"
#include "table_model.h"
#include "unit_contract.h"

void CGridWnd::StartEdit(const char* typedText) {
  CTableModel* model = GetModel();
  if (!model || model->IsReadOnly() || !m_hWnd) return;
  const int row = GetSelTop(), col = GetSelLeft();
  if (!IsScrollRow(row) || !IsScrollCol(col)) return;
  CTableCell cell;
  if (!model->GetCell(cell, row, col, 1) || (cell.GetFlags() & CELL_READONLY)) return;
  SetCaret(row, col, 0, 2, 1);
  CString text;
  if (typedText) text = typedText;
  else cell.GetTextCopy(text);
  const RECT rect = CellRangeDeviceRect(GetSelTop(), GetSelLeft(), GetSelRowCount(), GetSelColCount());
  if (::IsRectEmpty(&rect)) return;
  const COLORREF back = cell.GetBackground() == COLOUR_DEFAULT ? m_backColour : cell.GetBackground();
  CFont font;
  CreateCellFont(cell, font, 1);
  auto* editor = new CInPlaceEdit(this, rect, kGridEditorId, GetSelTop(), GetSelLeft(), text, typedText ? 1 : 0,
                                  static_cast<HFONT>(font.Detach()), cell.GetTextColour(), back);
  const HWND window = editor->m_hWnd;
  if (!window) {
    delete editor;
    m_editor = nullptr;
    return;
  }
  m_editor = window;
  // The focus last: the grid's lost-focus event may end the editor or
  // destroy the grid, so nothing is touched after it.
  ::SetFocus(window);
}

HWND CGridWnd::LiveEditor() {
  // A handle kept after its window went may name another window by now.
  if (m_editor && !(::IsWindow(m_editor) && ::GetParent(m_editor) == m_hWnd &&
                    dynamic_cast<CInPlaceEdit*>(CWnd::FromHandlePermanent(m_editor))))
    m_editor = nullptr;
  return m_editor;
}

void CGridWnd::CloseEditor(int commit) {
  HWND editor = LiveEditor();
  m_editor = nullptr;
  if (editor) ::SendMessageA(editor, commit ? UWM_INPLACE_COMMIT : WM_CLOSE, 0, 0);
}

LRESULT CGridWnd::OnChar(WPARAM wParam, LPARAM) {
  const auto ch = static_cast<uint8_t>(wParam);
  if (ch < 32) return 0;
  char text[3] = {};
  if (ch >= 0x80 && !m_pendingLead) {
    m_pendingLead = ch;
    return 0;
  }
  // A second byte below 0x80 is not joined: the pending lead byte is dropped.
  if (ch >= 0x80) {
    text[0] = static_cast<char>(m_pendingLead);
    text[1] = static_cast<char>(ch);
  } else {
    text[0] = static_cast<char>(ch);
  }
  m_pendingLead = 0;
  if (!LiveEditor()) {
    StartEdit(text);
    return 0;
  }
  const int length = ::GetWindowTextLengthA(m_editor);
  ::SendMessageA(m_editor, EM_SETSEL, static_cast<WPARAM>(length), length);
  ::SendMessageA(m_editor, EM_SCROLLCARET, 0, 0);
  ::SendMessageA(m_editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  return 0;
}

BOOL CGridWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && wParam == static_cast<WPARAM>(kGridEditorId) && static_cast<int>(header->code) == IPN_ENDEDIT) {
    const LRESULT answer = OnEndEdit(header);
    if (result) *result = answer;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

LRESULT CGridWnd::OnEndEdit(const NMHDR* header) {
  m_editor = nullptr;
  CTableModel* model = GetModel();
  // Only the grid's own editor is believed: its record carries the text.
  if (!model || model->IsReadOnly() || !m_hWnd || !header->hwndFrom ||
      ::GetParent(header->hwndFrom) != m_hWnd ||
      !dynamic_cast<CInPlaceEdit*>(CWnd::FromHandlePermanent(header->hwndFrom)))
    return 0;
  const auto* notify = reinterpret_cast<const InPlaceEditNotify*>(header);
  const char* edited = notify->text ? notify->text : "";
  CTableCell cell;
  if (!model->GetCell(cell, notify->row, notify->col, 1)) return 0;
  CString current;
  cell.GetTextCopy(current);
  if (std::strcmp(current, edited) == 0) return 0;
  const int row = notify->row, col = notify->col;
  model->SetCellText(row, col, edited);
  InvalidateCell(row, col);
  if (!m_quietCommit) OnCellsChanged(row, col, 1, 1);
  return 0;
}
