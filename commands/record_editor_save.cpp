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

void CDbRecordEditor::BuildImage(std::vector<uint8_t>& image) const {
  image = m_image;
  for (const auto& row : m_rows) {
    const DbFieldDesc& f = *row->field;
    uint8_t* bytes = image.data() + f.offset;
    if (f.type == DBF_BOOL && row->button) {
      bytes[0] = row->button->GetCheck() == BST_CHECKED ? 1 : 0;
    } else if (row->edit) {
      CString text;
      row->edit->GetWindowText(text);
      dbedit::StoreFieldText(f, text, bytes);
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

// Under the record's lock. The record at the loaded number must still be the
// one loaded: another process that packed the file meanwhile put another
// record there, which the image must not overwrite.
int CDbRecordEditor::WriteRecord(const std::vector<uint8_t>& image, std::vector<uint8_t>& next) {
  const int record = m_loadedRecord;
  CCipherFile& file = *m_table.GetMainFile();
  int rc = RunDbAccess(DBERR_RECORD_READ, [&]() -> int {
    const int64_t at = m_table.FieldOffset(record, -1);
    if (at >= static_cast<int64_t>(file.GetLength())) return DBERR_NO_CURRENT_RECORD;
    int32_t prefix = 0;
    file.Seek(static_cast<LONG>(at), CFile::begin);
    if (file.Read(&prefix, 4) != 4) return DBERR_RECORD_READ;
    return Bookmark(prefix) == Bookmark(PrefixOf(m_image)) ? 0 : DBERR_NO_RECORD;
  });
  if (rc) return rc;

  next = image;
  for (const auto& row : m_rows) {
    if (!row->modified) continue;
    const DbFieldDesc& f = *row->field;
    int length = row->value.GetSize();
    const uint8_t* data = row->value.GetData();
    if (f.type == DBF_MEMO && data)
      if (const void* nul = std::memchr(data, 0, static_cast<size_t>(length)))
        length = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
    const auto first = static_cast<int32_t>(ReadDwordAt(next.data() + f.offset));
    int32_t written = 0;
    if (!m_table.GetAuxFile()) return DBERR_AUX_ACCESS;
    rc = CDbAuxStore(m_table.GetAuxFile()).Write(data, length, first, &written);
    if (rc) return rc;
    WriteDwordAt(next.data() + f.offset, static_cast<uint32_t>(written));
  }
  for (auto& row : m_rows) row->modified = false;

  rc = RunDbAccess(DBERR_RECORD_WRITE, [&] {
    file.Seek(static_cast<LONG>(m_table.FieldOffset(record, -1)), CFile::begin);
    file.Write(next.data(), static_cast<UINT>(next.size()));
    return 0;
  });
  if (rc) return rc;
  std::vector<uint8_t> old;
  old.swap(m_image);
  m_image = next;
  m_deleted = PrefixOf(m_image) < 0;

  dbcmd::IndexSet every;
  for (int i = 0; i < m_table.GetIndexCount(); ++i) every.slot[i] = true;
  if (!every.Any()) return 0;
  dbcmd::DbIndexAccess access(m_table);
  access.Begin(&every);
  int result = dbcmd::UpdateRecordKeys(record, old.data(), m_image.data(), m_table, access, every);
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
