// CDbRecordEditor: the modal dialog in which the user browses and edits the
// records of a database one at a time, a row per field. It works on the
// table directly: it reads a record under its record lock into an image,
// and writes the image back (memo and byte-set chains, then the record,
// then every index) when the user leaves a changed record or closes.
//
// The work is split by job: record_editor.cpp (opening, the modal loop,
// loading, showing, the title, closing), record_editor_layout.cpp (rows and
// their places), record_editor_keys.cpp (keys, menu, moving, adding,
// purging), record_editor_save.cpp (saving).
//
// It runs its own modal loop so that keys reach HandleKey before the dialog
// manager. Program code (timers, handlers) runs inside that loop; the
// caller keeps the table marked in use for the dialog's life.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_buffer.h"
#include "cstring.h"
#include "db_format.h"
#include "dialog.h"
#include "record_rows.h"

class CDbTable;

// Permission flags of the editor.
enum RecordEditorFlags : int {
  REC_READ_ONLY = 1,
  REC_NO_ADDING = 2,
  REC_NO_DELETING = 4,
  REC_PLAIN_BYTES = 8,
};

class CDbRecordEditor : public CDialog, public RecordRowHost {
public:
  CDbRecordEditor(const char* title, CDbTable& table, const DbFieldDesc* const* fields, int fieldCount,
                  int flags, CWnd* parent);
  ~CDbRecordEditor() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Loading (-1: the current record), showing, the title and saving; a
  // failure's text goes to the title. SaveRecord answers 1 when saved or
  // nothing needed saving.
  void LoadRecord(int record);
  void ShowRecord();
  void UpdateTitle();
  int SaveRecord();
  void GoToRecord(int record);
  void AddBlankRecord();
  void FocusField(int row, bool selectAll, bool caretAtEnd);
  // A key code with modifier bits; true when it was acted on.
  bool HandleKey(uint32_t key);
  void EditAuxField(int row);

  // Layout (record_editor_layout.cpp).
  struct LayoutEntry {
    int x, y, labelWidth, labelHeight, controlWidth, kind;  // kind: 1 edit box, 2 check box, 3 button
  };
  void LayoutRows(std::vector<LayoutEntry>& entries, SIZE& maximum, SIZE& content);
  void EnsureVisible(HWND control);
  void HighlightLabel(int row, bool on);

  // RecordRowHost.
  void RowFocused(HWND control, int row, bool focused) override;
  void RowClicked(int row) override { EditAuxField(row); }
  bool RowsReadOnly() const override { return (m_flags & REC_READ_ONLY) != 0; }

  DECLARE_MESSAGE_MAP()

protected:
  void OnOK() override;
  void OnCancel() override;

private:
  struct Row {
    const DbFieldDesc* field = nullptr;
    CFieldLabel label;
    std::unique_ptr<CFieldEdit> edit;
    std::unique_ptr<CFieldButton> button;
    RECT rect{};  // the control, in panel coordinates
    int line = 0;
    CByteBuffer value;  // memo and byte-set rows: the loaded value
    bool modified = false;
    bool chainWritten = false;  // a failed save wrote the value's chain: its number is in m_image
    int32_t chainFrom = 0;      // the file's chain that failed save started from
    HWND Control() const;
  };

  LRESULT OnDestroy(WPARAM, LPARAM);
  void CreateRows();
  void EnableRows(bool enable);
  void Close(int result);
  void ReleaseOwner();
  void SaveOnClose(HWND owner);
  void SetError(int code);
  int ReadRecord(int record, std::vector<uint8_t>& image, std::vector<CByteBuffer>& values);
  int WriteRecord(const std::vector<uint8_t>& image, std::vector<uint8_t>& next);
  void BuildImage(std::vector<uint8_t>& image) const;
  bool ImageChanged(const std::vector<uint8_t>& image) const;
  int FocusedRow() const;
  int Current() const;
  void KeepShownRecordCurrent();
  int RecordCount();
  void MoveRow(int row, int step, bool adding, bool caretAtEnd);
  void MoveLine(int row, int direction);
  void PurgeOrEmpty(int command);
  void AskGoTo();
  bool AddingRefused() const { return (m_flags & (REC_READ_ONLY | REC_NO_ADDING)) != 0; }
  bool DeletingRefused() const { return (m_flags & (REC_READ_ONLY | REC_NO_DELETING)) != 0; }
  // The record prefix of an image: the bookmark, negative when flagged deleted.
  static int32_t PrefixOf(const std::vector<uint8_t>& image) {
    return image.size() >= 4 ? static_cast<int32_t>(ReadDwordAt(image.data())) : 0;
  }

  CString m_title;
  CDbTable& m_table;
  std::vector<std::unique_ptr<Row>> m_rows;
  int m_flags;
  std::vector<uint8_t> m_image;  // empty: no record loaded
  int m_loadedRecord = -1;
  bool m_deleted = false;
  int m_recordCount = 0;
  CString m_error;
  bool m_askBeforeAdding = true;
  int m_rowHeight = 0;
  HFONT m_font = nullptr;
  HWND m_viewPort = nullptr;
  CRecordPanel m_panel;
  bool m_ended = false;
  HWND m_owner = nullptr;  // disabled while the dialog is open
  bool m_ownerWasEnabled = false;
  bool m_closeSaved = false;
  INT_PTR m_result = IDCANCEL;
};
