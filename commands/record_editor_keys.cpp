// The record editor's keys and the menu commands they stand for: moving
// between rows and records, adding, flagging, purging and emptying.
#include <algorithm>
#include <cstdlib>

#include "db_table.h"
#include "input_box_dlg.h"
#include "input_box_ids.h"
#include "input_codes.h"
#include "record_editor.h"
#include "record_editor_ids.h"

namespace {
// Page Up and Page Down move by this many records. Near an end the step is cut: from record 3,
// Page Up asks for -7 and GoToRecord makes it 0.
constexpr int kPageRecords = 10;
}

// Row numbers count from 1, so 0 can mean that no row's control has the focus. Callers index
// m_rows with the number less one.
int CDbRecordEditor::FocusedRow() const {
  HWND focus = ::GetFocus();
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (focus && m_rows[i]->Control() == focus) return static_cast<int>(i) + 1;
  return 0;
}

int CDbRecordEditor::RecordCount() { return m_table.GetRecordCount(); }

void CDbRecordEditor::FocusField(int row, bool selectAll, bool caretAtEnd) {
  if (row < 1 || row > static_cast<int>(m_rows.size())) return;
  Row& r = *m_rows[row - 1];
  HWND control = r.Control();
  // A row that already has the focus keeps its selection, and the error text is not cleared.
  if (!control || ::GetFocus() == control) return;
  // The title is refreshed while m_error still holds its text. Emptying it afterwards means a
  // later refresh no longer finds it.
  UpdateTitle();
  m_error.Empty();
  ::SetFocus(control);
  if (r.edit) {
    if (selectAll) r.edit->SetSel(0, -1);
    else if (caretAtEnd) r.edit->SetSel(::GetWindowTextLengthA(r.edit->m_hWnd), -1);
  }
}

// Takes a record number from 0; one outside the table is brought to the nearest end, so callers
// may pass Current() - 1 or a whole page beyond it.
void CDbRecordEditor::GoToRecord(int record) {
  KeepShownRecordCurrent();
  if (record < 0) record = 0;
  if (record == Current()) {
    UpdateTitle();
    return;
  }
  const int count = RecordCount();
  // With 5 records a request for 9 becomes 4. An empty table gives -1, which the next test stops
  // before anything is saved or loaded.
  record = std::min(record, count - 1);
  if (record == Current() || record < 0) {
    UpdateTitle();
    return;
  }
  // The save must come first, because loading replaces the image and the rows. When it fails the
  // old record stays shown, and callers notice by finding Current() unchanged.
  if (SaveRecord()) LoadRecord(record);
  // After a move the focused edit's text is selected.
  if (const int row = FocusedRow(); row && m_rows[row - 1]->edit) m_rows[row - 1]->edit->SetSel(0, -1);
}

void CDbRecordEditor::AddBlankRecord() {
  // Pending edits are saved before the append, since the load below replaces them. A failed save
  // therefore adds no record.
  if (AddingRefused() || !SaveRecord()) return;
  const int rc = m_table.AppendBlank();
  if (rc) {
    SetError(rc);
    UpdateTitle();
    return;
  }
  LoadRecord(-1);
}

// One row on (step 1) or back (-1); past either end of the rows the next or
// previous record, or with adding the question before a new record.
void CDbRecordEditor::MoveRow(int row, int step, bool adding, bool caretAtEnd) {
  const int rows = static_cast<int>(m_rows.size());
  // With 4 rows, a step of 1 from row 4 gives target 5, which falls through to the record moves
  // below.
  const int target = row + step;
  if (target >= 1 && target <= rows) {
    FocusField(target, !caretAtEnd, caretAtEnd);
    return;
  }
  const int record = Current();
  if (step > 0) {
    if (record + 1 < RecordCount()) {
      GoToRecord(record + 1);
      // An unchanged Current() means the move did not happen, for example after a failed save. The
      // focus then stays in the row being edited.
      if (Current() != record) FocusField(1, true, false);
      return;
    }
    if (!adding || AddingRefused()) return;
    // A Yes is remembered for the dialog's life and the question is not put again. A No leaves the
    // flag set, so the next attempt asks again.
    if (m_askBeforeAdding) {
      if (::MessageBoxA(m_hWnd, "请问是否要增加新的空记录？", "询问", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      m_askBeforeAdding = false;
    }
    AddBlankRecord();
    if (Current() != record) FocusField(1, true, false);
    return;
  }
  if (record <= 0) return;
  GoToRecord(record - 1);
  // Going back enters the last row with the caret at the end of its text, so a repeated Left goes
  // on through that text.
  if (Current() != record) FocusField(rows, false, true);
}

// The row control on the line above (-1) or below (1) nearest the current
// one horizontally.
void CDbRecordEditor::MoveLine(int row, int direction) {
  const int rows = static_cast<int>(m_rows.size());
  const Row& from = *m_rows[row - 1];
  int line = -1;
  for (const auto& r : m_rows)
    if (direction < 0 ? r->line < from.line && r->line > line : r->line > from.line && (line < 0 || r->line < line))
      line = r->line;
  if (line < 0) {
    // No line that way: the first or last row, then the record beyond.
    const int end = direction < 0 ? 1 : rows;
    // From the middle of the top line, Up first goes to row 1, and a second press leaves the
    // record. Down does the same with the last row.
    if (row != end) {
      FocusField(end, true, false);
      return;
    }
    const int record = Current();
    if (direction < 0 ? record <= 0 : record + 1 >= RecordCount()) return;
    GoToRecord(record + direction);
    if (Current() != record) FocusField(direction < 0 ? rows : 1, true, false);
    return;
  }
  int best = 0, bestDistance = 0, first = 0;
  for (int i = 0; i < rows; ++i) {
    const RECT& r = m_rows[i]->rect;
    if (m_rows[i]->line != line) continue;
    if (!first) first = i + 1;
    // A candidate has to share some horizontal extent with the current control; touching edges do
    // not count. If no row on the line does, its first row is taken.
    if (r.right <= from.rect.left || r.left >= from.rect.right) continue;
    // This is twice the distance between the two centres, which avoids halving. For 100-200 and
    // 120-260 it is |300 - 380| = 80, so the centres are 40 apart. On a tie the earlier row stays.
    const int distance = std::abs((r.left + r.right) - (from.rect.left + from.rect.right));
    if (!best || distance < bestDistance) best = i + 1, bestDistance = distance;
  }
  FocusField(best ? best : first, true, false);
}

void CDbRecordEditor::AskGoTo() {
  CInputBoxDlg box(this, IDD_INPUT_BOX);
  box.m_title = "跳到指定记录";
  box.m_prompt.Format("请指定欲跳转到的记录号（1 - %d）：", RecordCount());
  box.m_text.Format("%d", Current() + 1);
  box.m_inputType = CNumberEdit::kInteger;
  if (box.DoModal() != IDOK) return;
  // The user counts records from 1 and the table from 0, so "7" goes to record 6. Text without a
  // number reads as 0 and leads to the first record; too large a number is cut by GoToRecord.
  const int number = std::atoi(box.m_result);
  GoToRecord(number < 1 ? 0 : number - 1);
}

// Works in two stages: record keys first, with or without a focused row, then the keys that need
// one. A false answer leaves the key to the focused control or the dialog manager, so a refused
// command still answers true.
bool CDbRecordEditor::HandleKey(uint32_t key) {
  const int row = FocusedRow();
  const int record = Current();
  // The record keys act wherever the focus is.
  switch (key) {
    case KEY_CTRL | VK_PRIOR: GoToRecord(0); return true;
    case KEY_CTRL | VK_NEXT: GoToRecord(RecordCount() - 1); return true;
    case KEY_CTRL | VK_UP: GoToRecord(record - 1); return true;
    case KEY_CTRL | VK_DOWN: GoToRecord(record + 1); return true;
    case VK_PRIOR:
      // On the first record there is no page to go back to, so the focus goes to the first row
      // instead. Page Down does the same with the last row of the last record.
      if (record <= 0 && row) FocusField(1, true, false);
      else GoToRecord(record - kPageRecords);
      return true;
    case VK_NEXT:
      if (record + 1 >= RecordCount() && row) FocusField(static_cast<int>(m_rows.size()), true, false);
      else GoToRecord(std::min(record + kPageRecords, RecordCount() - 1));
      return true;
    case KEY_CTRL | 'G': AskGoTo(); return true;
    case KEY_CTRL | 'N':
      // The question MoveRow asks is skipped here, as this key is an explicit request for a new
      // record.
      if (AddingRefused()) return true;
      AddBlankRecord();
      FocusField(1, true, false);
      return true;
    case KEY_CTRL | 'D': {
      if (DeletingRefused() || m_image.size() < 4) return true;
      // Flips the sign of the record prefix, so 12 becomes -12 and a second press restores 12.
      // Only the image changes here; ImageChanged compares the sign with m_deleted, and the next
      // save writes it.
      WriteDwordAt(m_image.data(), static_cast<uint32_t>(-PrefixOf(m_image)));
      UpdateTitle();
      return true;
    }
    default: break;
  }
  if (!row) return false;
  const Row& r = *m_rows[row - 1];
  int start = 0, end = 0;
  if (r.edit) r.edit->GetSel(start, end);
  // A button has no text, so it counts as having no selection and Left or Right leaves it at once.
  const bool noSelection = !r.edit || start == end;
  switch (key) {
    // Tab wraps round within the record, whereas Enter goes on to the next record after the last
    // row.
    case VK_TAB: FocusField(row == static_cast<int>(m_rows.size()) ? 1 : row + 1, true, false); return true;
    case KEY_SHIFT | VK_TAB: FocusField(row == 1 ? static_cast<int>(m_rows.size()) : row - 1, true, false); return true;
    case VK_RETURN: MoveRow(row, 1, true, false); return true;
    case VK_RIGHT:
      // The edit box keeps the key while text is selected or the caret is not at the end. In
      // "1234" a caret at 2 moves on inside the text, and one at 4 goes to the next row.
      if (!noSelection || (r.edit && end < ::GetWindowTextLengthA(r.edit->m_hWnd))) return false;
      MoveRow(row, 1, false, false);
      return true;
    case VK_LEFT:
      if (!noSelection || (r.edit && start > 0)) return false;
      MoveRow(row, -1, false, true);
      return true;
    case VK_UP: MoveLine(row, -1); return true;
    case VK_DOWN: MoveLine(row, 1); return true;
    case KEY_CTRL | VK_HOME: FocusField(1, true, false); return true;
    case KEY_CTRL | VK_END: FocusField(static_cast<int>(m_rows.size()), true, false); return true;
    default: return false;
  }
}

void CDbRecordEditor::PurgeOrEmpty(int command) {
  if (DeletingRefused()) return;
  if (::MessageBoxA(m_hWnd, "请问确定要进行此项操作吗？", "询问", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  // Purging works on the file, so edits and a changed deleted flag have to be written first.
  // Emptying discards the records, so nothing is saved.
  if (command == ID_RECORD_PURGE && !SaveRecord()) return;
  const int current = Current();
  const int before = RecordCount();
  const int rc = command == ID_RECORD_PURGE ? m_table.Pack(-1, 0) : m_table.Zap();
  // An unchanged record count is taken to mean that the file was not touched.
  if (rc && RecordCount() == before) {
    // Refused before the file changed: the shown record and its edits stay.
    m_table.m_currentRecord = current;
    SetError(rc);
    UpdateTitle();
    return;
  }
  // The image belongs to a record that may have moved or gone. Clearing it before anything else
  // makes SaveRecord answer 1 without writing it back.
  m_image.clear();
  m_loadedRecord = -1;
  for (auto& row : m_rows) {
    row->value.Free();
    // The loaded values and the chain numbers kept for a retried save refer to the old contents,
    // so they are dropped with the image.
    row->modified = row->chainWritten = false;
  }
  ShowRecord();
  // LoadRecord(-1) loads the table's current record, so that has to be set to the first one
  // beforehand.
  m_table.m_currentRecord = 0;
  LoadRecord(-1);
  if (rc) {
    // Failed part way: the file changed, so the shown record is the new first.
    SetError(rc);
    UpdateTitle();
  }
}
