// Saving the record editor's shown record: the new image from the rows, the
// memo and byte-set chains, the record, then every index.
#include <cstdlib>
#include <cstring>

#include "db_aux_store.h"
#include "db_errors.h"
#include "db_index_keys.h"
#include "db_locks.h"
#include "db_record_io.h"
#include "db_table.h"
#include "record_editor.h"
#include "record_field_text.h"

// A row still showing what ShowRecord made of the loaded bytes keeps those
// bytes: the shown text of a float, a date or a logical does not always
// store back to the same bytes, and a record passed through must not change.
void CDbRecordEditor::BuildImage(std::vector<uint8_t>& image) const {
  image = m_image;
  for (const auto& row : m_rows) {
    const DbFieldDesc& f = *row->field;
    uint8_t* bytes = image.data() + f.offset;
    if (f.type == DBF_BOOL && row->button) {
      const bool checked = row->button->GetCheck() == BST_CHECKED;
      if (checked != (bytes[0] != 0)) bytes[0] = checked ? 1 : 0;
    } else if (row->edit) {
      CString text;
      row->edit->GetWindowText(text);
      if (text != dbedit::FieldValueText(f, bytes)) dbedit::StoreFieldText(f, text, bytes);
    }
  }
}

bool CDbRecordEditor::ImageChanged(const std::vector<uint8_t>& image) const {
  for (const auto& row : m_rows) {
    const DbFieldDesc& f = *row->field;
    if (row->modified) return true;
    if (std::memcmp(image.data() + f.offset, m_image.data() + f.offset, static_cast<size_t>(FieldBytes(f))))
      return true;
  }
  return (PrefixOf(image) < 0) != m_deleted;
}

namespace {
int32_t Bookmark(int32_t prefix) { return prefix < 0 ? -prefix : prefix; }
}  // namespace

// Under the record's lock, on the record as the file holds it now. It must
// still be the one loaded: another process that packed the file meanwhile put
// another record there, which the image must not overwrite. Another handle
// may have changed it otherwise: the memo and byte-set chain numbers and the
// index's old keys come from the file; the other fields are the editor's.
int CDbRecordEditor::WriteRecord(const std::vector<uint8_t>& image, std::vector<uint8_t>& next) {
  const int record = m_loadedRecord;
  std::vector<uint8_t> disk;
  int rc = RunDbAccess(DBERR_RECORD_READ, [&] { return dbcmd::ReadRecordImage(m_table, record, disk); });
  if (rc) return rc;
  if (Bookmark(PrefixOf(disk)) != Bookmark(PrefixOf(m_image))) return DBERR_NO_RECORD;

  // Chains this save does not write stay as the file has them.
  next = image;
  for (int i = 0; i < m_table.GetFieldCount(); ++i) {
    const DbFieldDesc* f = m_table.GetFieldDesc(i);
    if (f && IsAuxFieldType(f->type)) std::memcpy(next.data() + f->offset, disk.data() + f->offset, 4);
  }
  for (const auto& row : m_rows) {
    if (!row->modified) continue;
    const DbFieldDesc& f = *row->field;
    int length = row->value.GetSize();
    const uint8_t* data = row->value.GetData();
    if (f.type == DBF_MEMO && data)
      if (const void* nul = std::memchr(data, 0, static_cast<size_t>(length)))
        length = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
    // A chain an earlier failed save wrote is reused, not written again,
    // while the file still names the chain that save started from.
    const auto onDisk = static_cast<int32_t>(ReadDwordAt(disk.data() + f.offset));
    const bool reuse = row->chainWritten && onDisk == row->chainFrom;
    const auto first = reuse ? static_cast<int32_t>(ReadDwordAt(m_image.data() + f.offset)) : onDisk;
    int32_t written = 0;
    if (!m_table.GetAuxFile()) return DBERR_AUX_ACCESS;
    rc = CDbAuxStore(m_table.GetAuxFile()).Write(data, length, first, &written);
    if (rc) return rc;
    WriteDwordAt(next.data() + f.offset, static_cast<uint32_t>(written));
    WriteDwordAt(m_image.data() + f.offset, static_cast<uint32_t>(written));
    if (!reuse) row->chainFrom = onDisk;
    row->chainWritten = true;
  }

  CCipherFile& file = *m_table.GetMainFile();
  rc = RunDbAccess(DBERR_RECORD_WRITE, [&] {
    file.Seek(static_cast<LONG>(m_table.FieldOffset(record, -1)), CFile::begin);
    file.Write(next.data(), static_cast<UINT>(next.size()));
    return 0;
  });
  if (rc) return rc;
  for (auto& row : m_rows) row->modified = row->chainWritten = false;
  m_image = next;
  m_deleted = PrefixOf(m_image) < 0;

  dbcmd::IndexSet every;
  for (int i = 0; i < m_table.GetIndexCount(); ++i) every.slot[i] = true;
  if (!every.Any()) return 0;
  dbcmd::DbIndexAccess access(m_table);
  access.Begin(&every);
  int result = dbcmd::UpdateRecordKeys(record, disk.data(), m_image.data(), m_table, access, every);
  if (int ended = access.End()) result = ended;
  return result;
}

int CDbRecordEditor::SaveRecord() {
  if (RowsReadOnly() || m_image.empty()) return 1;
  std::vector<uint8_t> image;
  BuildImage(image);
  if (!ImageChanged(image)) return 1;
  m_error.Empty();
  int rc = 0;
  if (m_loadedRecord < 0) {
    rc = DBERR_NO_CURRENT_RECORD;
  } else {
    dbcmd::DbLockGuard lock(m_table);
    rc = lock.Record(m_loadedRecord);
    std::vector<uint8_t> next;
    if (rc == 0) rc = WriteRecord(image, next);
  }
  if (rc) SetError(rc);
  UpdateTitle();
  return rc == 0;
}
