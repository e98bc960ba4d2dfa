/*
 * Shows one record of a database table in a modal window, one row per field, and saves it when the
 * window goes. DoModal runs the message loop, and keys and most menu choices meet in HandleKey.
 * LoadRecord reads the record image and its memo and byte-set values into local buffers and moves
 * them into m_image and the rows only when every read has succeeded. The table's current record is
 * shared with other program code, so it is set back to the loaded one after each message. Close,
 * OnDestroy and an early end of the loop all go through SaveOnClose, which saves once.
 */
#include "record_editor.h"

#include <cstring>

#include "db_aux_store.h"
#include "db_errors.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_record_scan.h"
#include "db_table.h"
#include "exceptions.h"
#include "field_content_dlg.h"
#include "input_codes.h"
#include "menu.h"
#include "record_editor_ids.h"
#include "record_field_text.h"

namespace {
constexpr const char* kDefaultTitle = "数据库记录编辑";
}

BEGIN_MESSAGE_MAP(CDbRecordEditor, CDialog)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

HWND CDbRecordEditor::Row::Control() const {
  if (edit) return edit->m_hWnd;
  return button ? button->m_hWnd : nullptr;
}

// A null or empty title gives the default one. The rows keep the field pointers themselves, so the
// descriptors must outlive the editor.
CDbRecordEditor::CDbRecordEditor(const char* title, CDbTable& table, const DbFieldDesc* const* fields,
                                 int fieldCount, int flags, CWnd* parent)
    : CDialog(IDD_RECORD_EDITOR, parent), m_title(title && *title ? title : kDefaultTitle), m_table(table),
      m_flags(flags) {
  for (int i = 0; i < fieldCount; ++i) {
    m_rows.push_back(std::make_unique<Row>());
    m_rows.back()->field = fields[i];
  }
}

CDbRecordEditor::~CDbRecordEditor() {
  // Destroying the window here, while the rows still exist, lets OnDestroy save the record; in the
  // base destructor this class's handlers would no longer be reached.
  if (m_hWnd) DestroyWindow();
  if (m_font) DeleteObject(m_font);
}

// The dialog manager's own modal loop would give the keys no pre-translation,
// so the dialog is made modeless and this loop stands in for it.
INT_PTR CDbRecordEditor::DoModal() {
  HWND owner = ::GetActiveWindow();
  if (!Create(owner ? CWnd::FromHandle(owner) : nullptr)) return -1;
  m_owner = owner;
  // Taken only after Create has succeeded, so a failed start leaves the owner untouched. An owner
  // that was already disabled is not enabled at the end.
  m_ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (m_ownerWasEnabled) ::EnableWindow(owner, FALSE);
  ShowWindow(SW_SHOW);
  MSG msg;
  while (!m_ended && m_hWnd) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    // GetMessage answers -1 on an error and leaves no message to dispatch.
    if (got < 0) break;
    // As the framework's dispatch: an exception of one message ends there.
    try {
      // The editor's keys come first: IsDialogMessage would otherwise use up Tab and the arrow
      // keys for its own navigation.
      if (!PreTranslateMessage(&msg) && !::IsDialogMessageA(m_hWnd, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    } catch (CException* e) {
      if (e) e->Delete();
    } catch (...) {
    }
    // Program code run by the message (a timer, a nested editor) may have
    // moved the table's current record away from the one shown.
    KeepShownRecordCurrent();
  }
  // The window still exists here only when the loop broke off on WM_QUIT or an error, so the
  // saving that Close normally does happens now.
  if (m_hWnd) {
    SaveOnClose(m_hWnd);
    ReleaseOwner();
    DestroyWindow();
  }
  ReleaseOwner();
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  return m_result;
}

// Before the dialog goes, so that the activation can return to the owner.
void CDbRecordEditor::ReleaseOwner() {
  // The owner may have been destroyed meanwhile, hence the IsWindow test. Clearing the flag makes
  // repeated calls harmless.
  if (m_ownerWasEnabled && ::IsWindow(m_owner)) ::EnableWindow(m_owner, TRUE);
  m_ownerWasEnabled = false;
}

BOOL CDbRecordEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_font) {
    LOGFONTA font{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    m_font = CreateFontIndirectA(&font);
  }
  if (HMENU menu = ::GetMenu(m_hWnd)) {
    if (AddingRefused()) EnableMenuItem(menu, ID_RECORD_ADD, MF_BYCOMMAND | MF_GRAYED);
    if (DeletingRefused())
      for (UINT id : {ID_RECORD_DELETE_FLAG, ID_RECORD_PURGE, ID_RECORD_EMPTY})
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  }
  CreateRows();
  // -1 stands for the table's current record.
  LoadRecord(-1);
  if (!m_rows.empty() && ::IsWindowEnabled(m_rows[0]->Control())) FocusField(1, true, false);
  // FALSE tells the dialog manager to leave the focus where this method put it.
  return FALSE;
}

BOOL CDbRecordEditor::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  // The loop receives the messages of all the thread's windows; keys meant for one outside the
  // editor are left alone.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return HandleKey(KeyCodeWithModifiers(*msg));
}

void CDbRecordEditor::SetError(int code) { m_error = GetDbErrorText(code); }

int CDbRecordEditor::Current() const { return m_table.m_currentRecord; }

// Reads the record and its memo and byte-set values under its lock.
int CDbRecordEditor::ReadRecord(int record, std::vector<uint8_t>& image, std::vector<CByteBuffer>& values) {
  dbcmd::DbLockGuard lock(m_table);
  int rc = lock.Record(record);
  if (rc) return rc;
  rc = RunDbAccess(DBERR_RECORD_READ, [&] {
    const int read = dbcmd::ReadRecordImage(m_table, record, image);
    return read == DBERR_NO_CURRENT_RECORD ? static_cast<int>(DBERR_RECORD_READ) : read;
  });
  if (rc) return rc;
  // The reads go through the scan record; a walk that runs the editor from
  // its condition has its own there.
  dbcmd::ScanRecordScope scope(m_table);
  // The scan record points into the caller's image buffer, which must not be resized while the
  // fields are read.
  m_table.m_scanRecord = image.data();
  // Stops at the first failing field. values needs one entry per row; the entries of other field
  // types stay untouched.
  for (size_t i = 0; i < m_rows.size() && rc == 0; ++i)
    if (IsAuxFieldType(m_rows[i]->field->type)) rc = m_table.ReadField(m_rows[i]->field, values[i]);
  return rc;
}

// Loads the record with this index from 0, or the current one for -1. On failure the previous
// image, values and m_loadedRecord stay, and the reason appears in the title: a missing index 4 is
// reported as record 5.
void CDbRecordEditor::LoadRecord(int record) {
  m_error.Empty();
  int valid = 0, count = 0;
  int rc = m_table.IsValidRecord(&valid, &count, record);
  if (record == -1) record = Current();
  if (rc) {
    SetError(rc);
  } else {
    m_recordCount = count;
    if (!valid) {
      m_error.Format("记录 %d 不存在", record + 1);
    } else {
      std::vector<uint8_t> image;
      std::vector<CByteBuffer> values(m_rows.size());
      rc = ReadRecord(record, image, values);
      if (rc) {
        SetError(rc);
      } else {
        m_table.m_currentRecord = record;
        m_loadedRecord = record;
        m_image.swap(image);
        for (size_t i = 0; i < m_rows.size(); ++i) {
          m_rows[i]->value.Swap(values[i]);
          m_rows[i]->modified = m_rows[i]->chainWritten = false;
        }
        m_deleted = PrefixOf(m_image) < 0;
        ShowRecord();
      }
    }
  }
  UpdateTitle();
  // After a failed load the rows stay usable if an earlier image is still held and the current
  // record lies within the count.
  const bool enable = !m_image.empty() && Current() >= 0 && Current() < m_recordCount;
  EnableRows(enable);
  // A disabled control gets no keys; with the focus on the dialog itself, PreTranslateMessage
  // still receives them, so the user can move to another record.
  if (!enable) ::SetFocus(m_hWnd);
}

void CDbRecordEditor::EnableRows(bool enable) {
  for (const auto& row : m_rows)
    if (HWND control = row->Control()) ::EnableWindow(control, enable);
}

void CDbRecordEditor::ShowRecord() {
  for (const auto& row : m_rows) {
    const DbFieldDesc& field = *row->field;
    if (row->button) {
      int32_t set = 0;
      // Any nonzero byte counts as true. A button of another field type keeps 0, and only check
      // boxes show the state.
      if (!m_image.empty() && field.type == DBF_BOOL) set = m_image[field.offset] != 0;
      if (row->button->IsCheckBox()) row->button->SetCheck(set ? BST_CHECKED : BST_UNCHECKED);
    } else if (row->edit) {
      CString text;
      if (!m_image.empty()) text = dbedit::FieldValueText(field, m_image.data() + field.offset);
      row->edit->SetWindowText(text);
    }
  }
}

void CDbRecordEditor::UpdateTitle() {
  CString title = m_title + " - [";
  if (PrefixOf(m_image) < 0) title += "*被删除 ";
  CString place;
  if (Current() >= 0 && Current() < m_recordCount)
    place.Format("%d / %d]", Current() + 1, m_recordCount);
  else
    place.Format("?? / %d]", m_recordCount);
  title += place;
  if (!m_error.IsEmpty()) title += CString(" - ") + m_error;
  CString shown;
  GetWindowText(shown);
  if (shown != title) SetWindowText(title);
}

void CDbRecordEditor::RowFocused(HWND control, int row, bool focused) {
  if (focused) EnsureVisible(control);
  HighlightLabel(row, focused);
}

// Edits the memo or byte-set value of a row, counted from 1, on a copy in the dialog. A changed
// value is only kept in the row and marked modified; nothing is written to the table here.
void CDbRecordEditor::EditAuxField(int row) {
  if (row < 1 || row > static_cast<int>(m_rows.size())) return;
  Row& r = *m_rows[row - 1];
  if (!IsAuxFieldType(r.field->type)) return;
  const bool readOnly = RowsReadOnly();
  CFieldContentDlg dialog(this);
  dialog.m_fieldType = r.field->type;
  dialog.m_readOnly = readOnly;
  dialog.m_kind = (m_flags & REC_PLAIN_BYTES) ? CFieldContentDlg::KIND_PLAIN_BYTES : CFieldContentDlg::KIND_BYTES;
  dialog.m_baseTitle = CString(r.field->type == DBF_BYTES ? "字节集字段" : "备注字段") + (readOnly ? "查看" : "编辑");
  dialog.m_content.Append(r.value.GetData(), r.value.GetSize());
  if (dialog.DoModal() != IDOK || readOnly) return;
  // Equal sizes are checked first, so memcmp never reads past the shorter value, and two empty
  // values count as equal without their pointers being used.
  const bool same = dialog.m_content.GetSize() == r.value.GetSize() &&
                    (r.value.GetSize() == 0 ||
                     std::memcmp(dialog.m_content.GetData(), r.value.GetData(), r.value.GetSize()) == 0);
  if (same) return;
  r.value.Swap(dialog.m_content);
  r.modified = true;
}

void CDbRecordEditor::SaveOnClose(HWND owner) {
  if (m_closeSaved) return;
  // Set before saving, so a destroy message arriving during the save or its error box does not
  // start a second one. A failed save is reported but does not keep the editor open.
  m_closeSaved = true;
  if (SaveRecord()) return;
  const char* text = m_error.IsEmpty() ? "保存现行记录失败" : static_cast<const char*>(m_error);
  ::MessageBoxA(owner, text, "错误", MB_OK | MB_ICONERROR);
}

// The save comes first, while the window can still own the error box. The later DestroyWindow
// reaches OnDestroy, where the save and the owner's release are already done.
void CDbRecordEditor::Close(int result) {
  m_result = result;
  SaveOnClose(m_hWnd);
  m_ended = true;
  ReleaseOwner();
  DestroyWindow();
}

void CDbRecordEditor::OnOK() { Close(IDOK); }
// Cancelling saves the record too; only the result of DoModal differs.
void CDbRecordEditor::OnCancel() { Close(IDCANCEL); }

// Destroyed other than through the dialog's own end (its owner went): the
// shown record is still saved.
LRESULT CDbRecordEditor::OnDestroy(WPARAM wParam, LPARAM lParam) {
  // The window is already going, so the error box gets no owner.
  SaveOnClose(nullptr);
  m_ended = true;
  ReleaseOwner();
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

BOOL CDbRecordEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Both are zero for a menu choice; control notifications carry a window handle in lParam. Menu
  // items are turned into their key codes so that both ways run the same code: ID_RECORD_NEXT acts
  // as Ctrl+Down.
  if (lParam == 0 && HIWORD(wParam) == 0) {
    struct Item {
      UINT id;
      uint32_t key;
    };
    static const Item items[] = {
        {ID_RECORD_FIRST, KEY_CTRL | VK_PRIOR},  {ID_RECORD_LAST, KEY_CTRL | VK_NEXT},
        {ID_RECORD_PREVIOUS, KEY_CTRL | VK_UP},  {ID_RECORD_NEXT, KEY_CTRL | VK_DOWN},
        {ID_RECORD_PAGE_UP, VK_PRIOR},           {ID_RECORD_PAGE_DOWN, VK_NEXT},
        {ID_RECORD_GO_TO, KEY_CTRL | 'G'},       {ID_FIELD_FIRST, KEY_CTRL | VK_HOME},
        {ID_FIELD_LAST, KEY_CTRL | VK_END},      {ID_FIELD_PREVIOUS, KEY_SHIFT | VK_TAB},
        {ID_FIELD_NEXT, VK_TAB},                 {ID_FIELD_LINE_UP, VK_UP},
        {ID_FIELD_LINE_DOWN, VK_DOWN},           {ID_RECORD_ADD, KEY_CTRL | 'N'},
        {ID_RECORD_DELETE_FLAG, KEY_CTRL | 'D'},
    };
    const UINT id = LOWORD(wParam);
    for (const Item& item : items)
      if (item.id == id) {
        HandleKey(item.key);
        return TRUE;
      }
    // These two have no key and are handled directly.
    if (id == ID_RECORD_PURGE || id == ID_RECORD_EMPTY) {
      PurgeOrEmpty(static_cast<int>(id));
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Program code run meanwhile (a timer, also inside the editor's own boxes)
// may have moved the table's current record: the shown record is current.
void CDbRecordEditor::KeepShownRecordCurrent() {
  // Before a first successful load there is no shown record, and the table's position is left as
  // it is.
  if (!m_image.empty() && m_loadedRecord >= 0) m_table.m_currentRecord = m_loadedRecord;
}
