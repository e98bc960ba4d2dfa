// The data source's button bar: six bitmap push buttons that move the
// current row, insert a row at the end and delete the current row, raising
// the unit's events for what they really did. In a design host they do
// nothing.
#include <windows.h>

#include "data_src_unit.h"
#include "resource_ids.h"
#include "runtime_app.h"

namespace {
// Picture of each button, by id 1-6.
constexpr int kButtonPictures[kDataSrcButtonCount] = {IDB_DS_FIRST, IDB_DS_PREVIOUS, IDB_DS_NEXT,
                                                      IDB_DS_LAST,  IDB_DS_INSERT,   IDB_DS_DELETE};
constexpr int kFirstPicture = IDB_DS_FIRST;  // the pictures are IDB_DS_FIRST .. IDB_DS_DELETE_OFF

void ShowPicture(HWND button, HBITMAP picture) {
  ::SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}
}  // namespace

HBITMAP CDataSrcUnit::Picture(int resourceId) {
  HBITMAP& picture = m_pictures[static_cast<size_t>(resourceId - kFirstPicture)];
  if (!picture) picture = ::LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(resourceId));
  return picture;
}

bool CDataSrcUnit::CreateButtons() {
  for (int i = 0; i < kDataSrcButtonCount; ++i) {
    HWND button = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP,
                                    i * kDataSrcButtonSize, 0, kDataSrcButtonSize, kDataSrcButtonSize, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), RuntimeModule(), nullptr);
    if (!button) return false;
    m_buttons[static_cast<size_t>(i)] = button;
    ShowPicture(button, Picture(kButtonPictures[i]));
  }
  return true;
}

void CDataSrcUnit::UpdateEditButtons() {
  struct Edit {
    int id;
    int32_t allowed;
    int on, off;
  } const edits[] = {{DATASRC_INSERT, m_props.m_insertAllowed, IDB_DS_INSERT, IDB_DS_INSERT_OFF},
                     {DATASRC_DELETE, m_props.m_deleteAllowed, IDB_DS_DELETE, IDB_DS_DELETE_OFF}};
  for (const Edit& edit : edits) {
    HWND button = m_buttons[static_cast<size_t>(edit.id - 1)];
    if (!button) continue;
    const bool enable = EditAllowed(edit.allowed);
    if ((::IsWindowEnabled(button) != FALSE) == enable) continue;
    ::EnableWindow(button, enable);
    ShowPicture(button, Picture(enable ? edit.on : edit.off));
  }
}

// Every command is the bar's: all are handled, only clicks act.
BOOL CDataSrcUnit::OnCommand(WPARAM wParam, LPARAM) {
  if (!m_designFlag && HIWORD(wParam) == BN_CLICKED) OnButton(LOWORD(wParam));
  return TRUE;
}

void CDataSrcUnit::OnButton(int id) {
  if (id >= DATASRC_FIRST && id <= DATASRC_LAST) Navigate(id);
  else if (id == DATASRC_INSERT && EditAllowed(m_props.m_insertAllowed)) InsertRow();
  else if (id == DATASRC_DELETE && EditAllowed(m_props.m_deleteAllowed)) DeleteRow();
}

void CDataSrcUnit::Navigate(int id) {
  const int current = m_model.GetCurrentRow();
  const int targets[] = {0, current - 1, current + 1, m_model.GetRowCount() - 1};
  if (m_model.SetCurrentRow(targets[id - DATASRC_FIRST])) RaiseEvent(DATASRC_EVENT_MOVED);
}

void CDataSrcUnit::InsertRow() {
  const int row = m_model.GetRowCount();
  if (!m_model.InsertRows(row, 1)) {
    ::MessageBoxA(m_hWnd, "插入新记录失败!", nullptr, MB_OK | MB_ICONWARNING);
    return;
  }
  m_model.SetCurrentRow(row, 1);
  RaiseEvent(DATASRC_EVENT_INSERTED);
}

// The same row number afterwards: the next row, or the new last row.
void CDataSrcUnit::DeleteRow() {
  const int row = m_model.GetCurrentRow();
  if (!m_model.RemoveRows(row, 1)) {
    ::MessageBoxA(m_hWnd, "删除记录失败!", nullptr, MB_OK | MB_ICONWARNING);
    return;
  }
  m_model.SetCurrentRow(row, 1);
  RaiseEvent(DATASRC_EVENT_DELETED);
}
