// The index files of a CDbTable: opening them with the table (header checks
// against the table's fields), creating a new index, emptying and rebuilding
// one from the records, and choosing the current index. The B+-tree itself
// is CDbIndexFile's.
//
// Checks beyond the header rules: a key-field count above 8 and a key-field
// name without its NUL are refused as not an index, since the descriptor has
// room for 8 key fields only.
#include <cstring>
#include <vector>

#include "db_locks.h"
#include "db_open_state.h"
#include "db_table.h"
#include "file_routines.h"
#include "index_file.h"
#include "index_format.h"
#include "index_pages.h"
#include "ole_date_time.h"
#include "path_edit.h"
#include "text_walk.h"

namespace {
// A name without a backslash lies in the database's directory.
CString ResolveIndexPath(const CString& dbFullPath, const char* name) {
  // The default extension is added first, so it applies to both forms of name, with or without a
  // directory.
  CString path(name);
  AddDefaultExtension(path, "VNX");
  if (FindCharInText(path, '\\') >= 0) return path;
  const int slash = FindLastCharInText(dbFullPath, '\\');
  // The prefix keeps its trailing backslash: for C:\data\shop.vdb the last one is at 7, so 8
  // characters are copied and the name follows directly.
  CString full(static_cast<const char*>(dbFullPath), slash + 1);
  full += path;
  return full;
}

// The bare name that SetIndex and FindIndex match, so C:\data\orders.vnx is known as orders. Two
// indexes from different directories can therefore share a name.
CString IndexNameOf(const CString& path) {
  CString name(path);
  StripDirectory(name);
  StripExtension(name);
  return name;
}

// A text key part carries its length as a negative type: -20 is a text of 20 bytes. Other types
// have the fixed size of their field type.
int KeyPartSize(int32_t keyType) { return keyType < 0 ? -keyType : FieldSize(keyType); }

// The header of an index file opened with a table, checked against the
// table's fields; fills the descriptor.
int CheckIndexHeader(CCipherFile& file, int32_t mainVersion, const std::vector<DbFieldDesc>& fields,
                     DbIndexDesc& desc) {
  DbIndexHeader h;
  file.Seek(0, CFile::begin);
  if (!ReadExact(file, &h, sizeof(h))) return DBERR_NOT_INDEX;
  if (std::memcmp(h.magic, kIndexMagic, 4) != 0) return DBERR_NOT_INDEX;
  // The smallest index has two pages, the header page and a root leaf.
  if (h.pageCount < 2) return DBERR_NOT_INDEX;
  if (h.freePageCount < 0 || h.freePageCount >= h.pageCount) return DBERR_NOT_INDEX;
  // Zero means an empty free list, since page 0 is the header and cannot be free.
  if (h.firstFreePage < 0 || h.firstFreePage >= h.pageCount) return DBERR_NOT_INDEX;
  if (h.rootPage < 1 || h.rootPage >= h.pageCount) return DBERR_NOT_INDEX;
  if (h.pageSize < kIndexMinPageSize || h.keySize < 1 || h.keySize > kIndexMaxKeySize) return DBERR_NOT_INDEX;
  // Beyond the header rules: pages are the units an index is made of, and
  // no more of them than an index is made with (the cache holds whole pages).
  if (h.pageSize % kIndexPageUnit != 0 || h.pageSize > kIndexPageUnit * kIndexMaxPageUnits) return DBERR_NOT_INDEX;
  if (h.keyFieldCount < 1 || h.keyFieldCount > kIndexMaxKeyFields) return DBERR_NOT_INDEX;
  // Dividing rounds down, so a partial last page does not count: a file of 2P + 10 bytes with
  // pages of P bytes holds 2 pages. It also avoids multiplying two numbers taken from the file.
  if (static_cast<int64_t>(file.GetLength()) / h.pageSize < h.pageCount) return DBERR_INDEX_SIZE;
  if (h.version != mainVersion) return DBERR_INDEX_VERSION;
  int total = 0;
  for (int k = 0; k < h.keyFieldCount; ++k) {
    const char* name = h.keyFieldNames[k];
    const int32_t type = h.keyFieldTypes[k];
    // A text part must come as a negative length, so a plain DBF_TEXT here is malformed; the other
    // two types cannot be keys.
    if (type == DBF_TEXT || type == DBF_BYTES || type == DBF_MEMO) return DBERR_NOT_INDEX;
    // The terminator must be found before the name comparisons below, which would otherwise run
    // past the fixed-size slot.
    if (name[0] == 0 || std::memchr(name, 0, kIndexFieldNameSize) == nullptr) return DBERR_NOT_INDEX;
    int field = -1;
    for (size_t i = 0; i < fields.size() && field < 0; ++i)
      if (DbNamesEqual(fields[i].name, name)) field = static_cast<int>(i);
    if (field < 0) return DBERR_KEY_FIELD_MISSING;
    const DbFieldDesc& f = fields[field];
    if (f.type != (type < 0 ? DBF_TEXT : type)) return DBERR_KEY_FIELD_TYPE;
    const int part = KeyPartSize(type);
    // The part must be as wide as the table's field is now: type -20 needs a text field that takes
    // 20 bytes in the record.
    if (part <= 0 || part != FieldBytes(f)) return DBERR_KEY_FIELD_SIZE;
    for (int j = 0; j < k; ++j)
      if (DbNamesEqual(h.keyFieldNames[j], name)) return DBERR_NOT_INDEX;
    desc.keyFields[k] = field;
    desc.keyTypes[k] = type;
    total += part;
  }
  // The parts must add up to the stored key size, for example a 20-byte text and a 4-byte number
  // to 24. Entry positions in a page are computed from that size.
  if (total != h.keySize) return DBERR_NOT_INDEX;
  desc.keyMode = h.keyMode;
  desc.keyOptions = h.keyOptions;
  desc.pageSize = h.pageSize;
  desc.keySize = h.keySize;
  // The page capacity is computed from the checked sizes, not read from the file. Half a page
  // rounds down, so 7 keys per page give 3.
  desc.keysPerPage = IndexKeysPerPage(h.pageSize, h.keySize);
  desc.halfPage = desc.keysPerPage / 2;
  desc.keyFieldCount = h.keyFieldCount;
  return 0;
}

// Page 0 (the header, then zeros) and an empty root leaf at page 1.
void WriteEmptyIndex(CCipherFile& file, const DbIndexHeader& header) {
  std::vector<uint8_t> page(header.pageSize, 0);
  std::memcpy(page.data(), &header, sizeof(header));
  file.Seek(0, CFile::begin);
  file.Write(page.data(), static_cast<UINT>(page.size()));
  // Clearing the header bytes leaves the whole buffer zero, and a zeroed page reads as a leaf with
  // no keys. It is written right behind page 0, where the file position now stands.
  std::memset(page.data(), 0, sizeof(header));
  file.Write(page.data(), static_cast<UINT>(page.size()));
  // On a rebuild the file may be longer; the old tree's pages past page 1 are cut off here.
  file.SetLength(static_cast<DWORD>(2 * header.pageSize));
}
}  // namespace

// Works on the open state and not on the table's members, so a failure at any name leaves the
// table's own index slots as they were. A file joins s.indexes before it is locked, and its lock
// is listed in s.heldLocks while it is held.
int CDbTable::OpenIndexFiles(OpenState& s, const CStringArray& list, UINT mode) {
  if (list.GetSize() > kDbMaxIndexes) return DBERR_TOO_MANY_INDEXES;
  for (int i = 0; i < list.GetSize(); ++i) {
    CString name = GetStringAt(list, i);
    if (name.GetLength() == 0) continue;
    OpenState::Index index;
    index.path = ResolveIndexPath(s.fullPath, name);
    index.file = std::make_unique<CDbIndexStore>();
    if (OpenDbFile(*index.file, index.path, mode) != 0) return DBERR_INDEX_OPEN_FAILED;
    // The raw pointer stays good when the entry is moved into the vector, because the store itself
    // lives on the heap.
    CCipherFile* file = index.file.get();
    s.indexes.push_back(std::move(index));
    if (int rc = LockFileRegion(*file, kDbWholeFile, 1)) return rc;
    s.heldLocks.push_back(file);
    OpenState::Index& added = s.indexes.back();
    // The full path makes different spellings of one file comparable in the duplicate check that
    // follows.
    added.path = FullPathOf(added.path);
    for (size_t j = 0; j + 1 < s.indexes.size(); ++j)
      if (DbNamesEqual(s.indexes[j].path, added.path)) return DBERR_INDEX_ALREADY_OPEN;
    std::memset(&added.desc, 0, sizeof(added.desc));
    if (int rc = CheckIndexHeader(*file, s.header.version, s.fields, added.desc)) return rc;
    // The lock leaves the list before it is released, so the state no longer counts it as held if
    // the unlock fails.
    s.heldLocks.pop_back();
    if (int rc = LockFileRegion(*file, kDbWholeFile, 0)) return rc;
  }
  return 0;
}

// Checks the key fields and fills header and descriptor before any file is touched, then builds
// the index under a bulk bracket. The new index becomes the current one only after it has been
// built and reopened.
int CDbTable::CreateIndex(const char* path, const CStringArray& keyFields, int keyMode, int keyOptions,
                          int pageUnits) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_indexCount >= kDbMaxIndexes) return DBERR_TOO_MANY_INDEXES;
  if (path == nullptr || path[0] == 0) return DBERR_FILE_NOT_FOUND;
  if (keyFields.GetSize() > kDbMaxKeyFields) return DBERR_TOO_MANY_KEY_FIELDS;
  if (pageUnits < 1) pageUnits = 1;
  if (pageUnits > kIndexMaxPageUnits) pageUnits = kIndexMaxPageUnits;

  DbIndexHeader header;
  std::memset(&header, 0, sizeof(header));
  DbIndexDesc desc;
  std::memset(&desc, 0, sizeof(desc));
  for (int k = 0; k < keyFields.GetSize(); ++k) {
    CString name = GetStringAt(keyFields, k);
    if (name.GetLength() == 0) return DBERR_BAD_FIELD_NAME;
    const int field = FindField(name);
    if (field < 0) return DBERR_FIELD_NOT_FOUND;
    const DbFieldDesc& f = m_fields[field];
    if (IsAuxFieldType(f.type)) return DBERR_BAD_KEY_FIELD_TYPE;
    for (int j = 0; j < k; ++j)
      if (DbNamesEqual(GetStringAt(keyFields, j), name)) return DBERR_DUPLICATE_FIELD;
    // The table's spelling of the name is stored, not the caller's, which may differ in letter
    // case.
    std::memcpy(header.keyFieldNames[k], f.name, sizeof(f.name));
    // A text field of size 20 is stored as type -20, the form CheckIndexHeader expects at the next
    // open.
    header.keyFieldTypes[k] = f.type == DBF_TEXT ? -f.textSize : f.type;
    header.keySize += FieldBytes(f);
    desc.keyFields[k] = field;
    desc.keyTypes[k] = header.keyFieldTypes[k];
  }
  if (header.keySize > kIndexMaxKeySize) return DBERR_KEY_TOO_LARGE;
  if (keyFields.GetSize() == 0 || header.keySize == 0) return DBERR_NO_FIELDS;

  std::memcpy(header.magic, kIndexMagic, 4);
  header.version = kIndexVersion;
  header.creationTime = COleDateTime::GetCurrentTime().m_dt;
  header.keyMode = keyMode;
  header.keyOptions = keyOptions;
  header.pageCount = 2;
  header.rootPage = 1;
  header.pageSize = kIndexPageUnit * pageUnits;
  header.keyFieldCount = keyFields.GetSize();
  desc.keyMode = keyMode;
  desc.keyOptions = keyOptions;
  desc.pageSize = header.pageSize;
  desc.keySize = header.keySize;
  desc.keysPerPage = IndexKeysPerPage(header.pageSize, header.keySize);
  desc.halfPage = desc.keysPerPage / 2;
  desc.keyFieldCount = header.keyFieldCount;

  const CString indexPath = ResolveIndexPath(m_fullPath, path);
  // The bracket comes before the file is created: modeCreate empties an existing file, so a
  // refused lock must be known first.
  if (BeginBulk() != 0) return DBERR_LOCK_FAILED;
  int rc;
  auto file = std::make_unique<CCipherFile>(nullptr, 0);
  rc = OpenDbFile(*file, indexPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
  if (rc == 0) {
    rc = RunDbAccess(DBERR_INDEX_CREATE_FAILED, [&] {
      // The empty index has to be complete by itself, because BuildIndex returns without writing
      // when the table has no records.
      WriteEmptyIndex(*file, header);
      {
        // The accessor lives in its own scope so that it is gone before the file closes; its
        // destructor ends brackets still open on that file.
        CDbIndexFile index(file.get(), &desc);
        if (int built = BuildIndex(index, desc, &header)) return built;
      }
      file->Close();
      auto store = std::make_unique<CDbIndexStore>();
      // The build had the file exclusively; it is reopened as a store, whose page cache later
      // accessors share, and with sharing allowed.
      if (int reopen = OpenDbFile(*store, indexPath, CFile::modeReadWrite | CFile::shareDenyNone)) return reopen;
      const int slot = m_indexCount++;
      m_indexFiles[slot] = store.release();
      m_indexDescs[slot] = desc;
      m_indexNames.Add(IndexNameOf(indexPath));
      m_currentIndex = slot;
      // Inside a bulk bracket or opened exclusive, the new index is held like the others.
      if (m_lockFreeDepth > 0) HoldIndex(slot);
      return 0;
    });
  }
  EndBulk();
  return rc;
}

int CDbTable::Reindex() {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (m_currentIndex < 0) return DBERR_NO_CURRENT_INDEX;
  return RebuildIndex(m_currentIndex, 0);
}

// Empties the index in the slot and, unless emptyOnly is set, fills it again from the records. The
// key definition comes from the index's own header.
int CDbTable::RebuildIndex(int slot, int emptyOnly) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  if (slot < 0 || slot >= m_indexCount) return DBERR_INDEX_NOT_FOUND;
  CDbIndexStore* file = m_indexFiles[slot];
  if (BeginBulk() != 0) return DBERR_LOCK_FAILED;
  // A held index is written out first: the rebuild writes the file directly.
  const bool held = file->pages.IsHeld();
  if (held) {
    if (int rc = file->pages.Settle(*file)) {
      EndBulk();
      return rc;
    }
  } else if (LockFileRegion(*file, kDbWholeFile, 1) != 0) {
    EndBulk();
    return DBERR_LOCK_FAILED;
  }
  // Tracks the lock taken here, so that it is released once whichever way the work below ends, an
  // exception included.
  bool locked = !held;
  int rc = RunDbAccess(DBERR_INDEX_CREATE_FAILED, [&] {
    DbIndexHeader header;
    file->Seek(0, CFile::begin);
    // The old header is read back to keep the key fields, modes and version; the fields describing
    // the tree and its free pages are reset below.
    if (file->Read(&header, sizeof(header)) != sizeof(header)) return static_cast<int>(DBERR_KEY_ACCESS);
    header.pageCount = 2;
    header.freePageCount = 0;
    header.firstFreePage = 0;
    header.rootPage = 1;
    header.pageSize = m_indexDescs[slot].pageSize;  // as checked at open
    WriteEmptyIndex(*file, header);
    if (emptyOnly) return 0;
    // BuildIndex locks the file itself when it is not held, and the system refuses overlapping
    // ranges, so this lock has to go first.
    if (locked) LockFileRegion(*file, kDbWholeFile, 0);
    locked = false;
    CDbIndexFile index(file, &m_indexDescs[slot]);
    return BuildIndex(index, m_indexDescs[slot], &header);
  });
  if (locked) LockFileRegion(*file, kDbWholeFile, 0);
  EndBulk();
  return rc;
}

// Inserts one key per record into an index that is already empty, reading the records in batches.
// Records flagged as deleted are not skipped. A header passed in marks the access as a rebuild and
// saves reading it from the file.
int CDbTable::BuildIndex(CDbIndexFile& index, const DbIndexDesc& desc, const DbIndexHeader* header) {
  if (m_file == nullptr) return DBERR_NOT_OPEN;
  int32_t count = 0;
  int rc = RunDbAccess(DBERR_RECORD_COUNT, [&] {
    m_file->Seek(kDbCountOffset, CFile::begin);
    return m_file->Read(&count, 4) == 4 ? 0 : static_cast<int>(DBERR_RECORD_COUNT);
  });
  if (rc) return rc;
  if (count <= 0) return 0;
  const int length = m_header.recordLength;
  const int batch = DbBatchRecords(length);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(batch) * length);
  } catch (...) {
    return DBERR_ALLOC_FAILED;
  }
  uint8_t key[kDbMaxKeySize];
  // One bracket spans the whole build. The brackets that Insert opens nest inside it, so they
  // neither lock the file nor end the operation for each key.
  rc = index.BeginAccess(header);
  if (rc) return rc;
  rc = RunDbAccess(DBERR_RECORD_READ, [&] {
    for (int32_t at = 0; at < count;) {
      // The last batch may be short: 250 records in batches of 100 are read as 100, 100 and 50.
      const int want = count - at < batch ? count - at : batch;
      m_file->Seek(static_cast<LONG>(FieldOffset(at, -1)), CFile::begin);
      if (m_file->Read(buffer.data(), static_cast<UINT>(want) * length) != static_cast<UINT>(want) * length)
        return static_cast<int>(DBERR_RECORD_READ);
      for (int i = 0; i < want; ++i) {
        int r = BuildKey(desc, buffer.data() + static_cast<size_t>(i) * length, key);
        // Record numbers count from 0 across batches, so index 5 of the batch starting at 100 is
        // record 105. The final 1 has Insert convert the raw key itself.
        if (r == 0) r = index.Insert(key, at + i, 1);
        if (r) return r;
      }
      at += want;
    }
    return 0;
  });
  // The bracket is ended after a failure too, to release the lock; the earlier error takes
  // precedence in the answer.
  int end = index.EndAccess();
  return rc ? rc : end;
}

// Answers 1 when found and 0 when not, rather than an error code; an unknown name leaves the
// current index unchanged.
int CDbTable::SetIndex(const char* name) {
  const int slot = FindIndex(name);
  if (slot < 0) return 0;
  m_currentIndex = slot;
  return 1;
}

int CDbTable::FindIndex(const char* name) const {
  if (name == nullptr || name[0] == 0) return -1;
  // Searching from the end lets the index added last win when names repeat: with the same name in
  // slots 0 and 2, slot 2 is chosen.
  for (int i = m_indexNames.GetSize() - 1; i >= 0; --i)
    if (DbNamesEqual(m_indexNames.GetAt(i), name)) return i;
  return -1;
}

// Out-of-range slots give null, so the -1 that stands for no current index can be passed in
// directly.
const DbIndexDesc* CDbTable::GetIndexDesc(int slot) const {
  return slot >= 0 && slot < m_indexCount ? &m_indexDescs[slot] : nullptr;
}

CDbIndexStore* CDbTable::GetIndexFile(int slot) const {
  return slot >= 0 && slot < m_indexCount ? m_indexFiles[slot] : nullptr;
}
