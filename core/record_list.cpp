/*
 * Keeps a list of variable-length records in one growing buffer: first the ids, then the record
 * offsets, then the records themselves, each behind a dword with its length. Offsets count from
 * the start of the record area, so growing the arrays does not change them. The records lie back
 * to back in index order; inserting, replacing and removing shift the later offsets to keep it so,
 * and loading rejects data that breaks it. CUnitRecordList adds the id flag for unit records, the
 * runs of menu items and access to the property data at a record's end.
 */
#include "record_list.h"

#include <utility>
#include <vector>

#include "archive.h"
#include "exceptions.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_ids.h"

// The result points past the length word into the buffer itself, so it must not be used after an
// edit that can move or shift the records.
uint8_t* CRecordList::GetAt(int index, int* length) const {
  if (index < 0 || index >= m_count) return nullptr;
  uint8_t* p = m_buffer.GetData() + RecordAreaStart() + Offsets()[index];
  if (length) *length = static_cast<int>(ReadDwordAt(p));
  return p + 4;
}

uint32_t CRecordList::GetIdAt(int index) const {
  if (index < 0 || index >= m_count) return 0;
  return Ids()[index];
}

// `length` and `index` are written only when the id is found; on failure they keep the caller's
// values.
uint8_t* CRecordList::Find(uint32_t id, int* length, int* index) const {
  if (!IsValidId(id) || m_count == 0) return nullptr;
  int at = Ids()[0] == id ? 0 : FindDword(Ids(), m_count, id);
  if (at < 0) return nullptr;
  if (index) *index = at;
  return GetAt(at, length);
}

// The serial fills only the low 24 bits, so it cannot disturb flags in the top byte: serial
// 0x01000005 adds just 5. Without an owner the id is the flags alone.
uint32_t CRecordList::NewId(uint32_t flags) {
  uint32_t serial = m_owner ? m_owner->NextIdSerial() : 0;
  return flags | (serial & 0x00FFFFFF);
}

uint32_t CRecordList::Append(const void* bytes, int length, uint32_t flags) {
  return AppendWithId(NewId(flags), bytes, length);
}

uint32_t CRecordList::AppendWithId(uint32_t id, const void* bytes, int length) {
  return InsertWithId(m_count, id, bytes, length);
}

uint32_t CRecordList::Insert(int index, const void* bytes, int length, uint32_t flags) {
  return InsertWithId(index, NewId(flags), bytes, length);
}

// Out-of-range indexes are clamped to the front or the end. Example: records of 10 and 6 bytes
// have offsets 0 and 14; inserting 5 bytes at index 1 takes offset 14 and 9 bytes of space, and
// the offsets become 0, 14 and 23. Returns 0 when the buffer cannot grow.
uint32_t CRecordList::InsertWithId(int index, uint32_t id, const void* bytes, int length) {
  if (index < 0) index = 0;
  if (index > m_count) index = m_count;
  int areaSize = m_buffer.GetSize() - RecordAreaStart();
  int offset = index < m_count ? Offsets()[index] : areaSize;
  // Record bytes first, at their place in the record area (before the arrays grow).
  int at = RecordAreaStart() + offset;
  if (!m_buffer.Insert(at, nullptr, 4 + length)) return 0;
  WriteDwordAt(m_buffer.GetData() + at, static_cast<uint32_t>(length));
  if (length > 0) CopyBytes(m_buffer.GetData() + at + 4, bytes, length);
  // Then the offset and the id; later records move up by the inserted size.
  if (!m_buffer.Insert(4 * m_count + 4 * index, &offset, 4)) return 0;
  // The id goes in after the offset because the offset's place, 4 * m_count + 4 * index, counts on
  // an id array that has not grown yet.
  if (!m_buffer.Insert(4 * index, &id, 4)) return 0;
  ++m_count;
  int* offsets = Offsets();
  for (int i = index + 1; i < m_count; ++i) offsets[i] += 4 + length;
  return id;
}

// Replaces `oldCount` bytes at `position` within one record; an `oldCount` of -1 means the whole
// contents. With a length of 10, replacing 3 bytes by 5 makes the length 12 and moves the later
// records up by 2.
bool CRecordList::ReplaceBytes(int index, int position, int oldCount, const void* bytes, int newCount) {
  if (index < 0 || index >= m_count || newCount < 0) return false;
  int own = Offsets()[index];
  int at = RecordAreaStart() + own;  // the length word
  int length = static_cast<int>(ReadDwordAt(m_buffer.GetData() + at));
  if (oldCount == -1) {
    position = 0;
    oldCount = length;
  }
  // Subtracting instead of adding position and oldCount avoids an overflow. A position equal to
  // the length is valid and appends.
  if (position < 0 || oldCount < 0 || position > length || oldCount > length - position) return false;
  if (oldCount == 0 && newCount == 0) return true;
  // The new bytes may come from this very buffer, which is about to move.
  std::vector<uint8_t> copy;
  const uint8_t* data = m_buffer.GetData();
  auto* source = static_cast<const uint8_t*>(bytes);
  if (source && newCount > 0 && source < data + m_buffer.GetSize() && source + newCount > data) {
    copy.assign(source, source + newCount);
    source = copy.data();
  }
  if (!m_buffer.Replace(at + 4 + position, oldCount, source, newCount)) return false;
  int change = newCount - oldCount;
  WriteDwordAt(m_buffer.GetData() + at, static_cast<uint32_t>(length + change));
  // Fetched only now, since the replacement may have moved the buffer. Each record takes at least
  // 4 bytes, so no two offsets are equal and a larger one belongs to a later record.
  int* offsets = Offsets();
  for (int i = 0; i < m_count; ++i)
    if (offsets[i] > own) offsets[i] += change;
  return true;
}

// A count of 0 succeeds without looking at the index or position; a negative one fails.
bool CRecordList::InsertBytes(int index, int position, const void* bytes, int count) {
  if (count <= 0) return count == 0;
  return ReplaceBytes(index, position, 0, bytes, count);
}

bool CRecordList::DeleteBytes(int index, int position, int count) {
  if (count <= 0) return count == 0;
  return ReplaceBytes(index, position, count, nullptr, 0);
}

bool CRecordList::ReplaceBytesById(uint32_t id, int position, int oldCount, const void* bytes, int newCount) {
  int index = -1;
  if (!Find(id, nullptr, &index)) return false;
  return ReplaceBytes(index, position, oldCount, bytes, newCount);
}

void CRecordList::RemoveAt(int index) {
  if (index < 0 || index >= m_count) return;
  int own = Offsets()[index];
  int at = RecordAreaStart() + own;
  // The size covers the length word too, and has to be read before the bytes go.
  int size = 4 + static_cast<int>(ReadDwordAt(m_buffer.GetData() + at));
  if (m_count == 1) {
    RemoveAll();
    return;
  }
  m_buffer.Remove(at, size);
  int* offsets = Offsets();
  for (int i = 0; i < m_count; ++i)
    if (offsets[i] > own) offsets[i] -= size;
  // The offset entry goes before the id entry: it lies higher in the buffer, so removing it leaves
  // the id's place unchanged. With 3 records and index 1 these are bytes 16 and 4.
  m_buffer.Remove(4 * m_count + 4 * index, 4);
  m_buffer.Remove(4 * index, 4);
  --m_count;
}

void CRecordList::RemoveById(uint32_t id) {
  int index = -1;
  if (Find(id, nullptr, &index)) RemoveAt(index);
}

void CRecordList::RemoveAll() {
  m_count = 0;
  m_buffer.Free();
}

// Ids are copied unchanged, but not the owner: new ids here still come from this list's own owner.
void CRecordList::CopyFrom(const CRecordList& other) {
  RemoveAll();
  m_count = other.m_count;
  m_buffer.Append(other.m_buffer.GetData(), other.m_buffer.GetSize());
}

void CRecordList::Swap(CRecordList& other) {
  std::swap(m_count, other.m_count);
  m_buffer.Swap(other.m_buffer);
  std::swap(m_owner, other.m_owner);
}

const char* CRecordList::GetRecordName(const uint8_t*) const { return ""; }

// The count travels ahead of the buffer, and loading must read them in that order. A rejected load
// empties the list before it throws.
void CRecordList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_count);
    m_buffer.Serialize(ar);
    return;
  }
  RemoveAll();
  LONG count = 0;
  ar >> count;
  m_buffer.Serialize(ar);
  // A count that the buffer cannot hold would index past it.
  if (count < 0 || static_cast<int64_t>(count) * 8 > m_buffer.GetSize()) {
    RemoveAll();
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
  // Has to be set before the walk below, because the start of the record area and the offsets
  // depend on it.
  m_count = count;
  // The records must lie back to back in index order and fill the record
  // area: every edit relies on it.
  int area = m_buffer.GetSize() - RecordAreaStart();
  int64_t expected = 0;
  bool packed = true;
  for (int i = 0; i < m_count && packed; ++i) {
    int offset = Offsets()[i];
    // Checks that the length word lies inside the area before it is read. Records of 10 and 6
    // bytes pass only with offsets 0 and 14 and an area of 24.
    packed = offset == expected && offset <= area - 4;
    int64_t length = packed ? static_cast<int32_t>(ReadDwordAt(m_buffer.GetData() + RecordAreaStart() + offset)) : 0;
    packed = packed && length >= 0 && length <= area - offset - 4;
    expected = offset + 4 + length;
  }
  if (!packed || expected != area) {
    RemoveAll();
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
}

// Only ids made here and in Insert get the record flag; AppendWithId and InsertWithId store the id
// as given.
uint32_t CUnitRecordList::Append(const void* bytes, int length, uint32_t flags) {
  return CRecordList::Append(bytes, length, flags | ID_KIND_RECORD);
}

uint32_t CUnitRecordList::Insert(int index, const void* bytes, int length, uint32_t flags) {
  return CRecordList::Insert(index, bytes, length, flags | ID_KIND_RECORD);
}

const char* CUnitRecordList::GetRecordName(const uint8_t* record) const {
  return reinterpret_cast<const char*>(record + 24);
}

bool CUnitRecordList::IsMenuItemAt(int index) const { return IsMenuItemId(GetIdAt(index)); }

// Finds only the first unbroken run of menu items. For record, item, item, record, item it returns
// 2 with `first` 1; with no items it returns 0 with `first` -1.
int CUnitRecordList::FindMenuBlock(int* first) const {
  int start = -1;
  for (int i = 0; i < m_count; ++i)
    if (IsMenuItemAt(i)) {
      start = i;
      break;
    }
  if (first) *first = start;
  if (start < 0) return 0;
  int n = 0;
  while (start + n < m_count && IsMenuItemAt(start + n)) ++n;
  return n;
}

bool CUnitRecordList::RecordsFitLayout() const {
  for (int i = 0; i < m_count; ++i) {
    int length = 0;
    const uint8_t* record = GetAt(i, &length);
    if (!(IsMenuItemAt(i) ? MenuItemRecordFits(record, length) : MeasureUnitRecord(record, length, nullptr)))
      return false;
  }
  return true;
}

// `record` must be the start of a record in a list buffer, as its length is read from the dword
// before it. Property data of no bytes gives null and length 0.
uint8_t* CUnitRecordList::GetPropertyData(uint8_t* record, int* length) const {
  uint8_t* data = LocatePropertyData(record);
  int size = data ? static_cast<int>(ReadDwordAt(record - 4)) - static_cast<int>(data - record) : 0;
  if (length) *length = size > 0 ? size : 0;
  return size > 0 ? data : nullptr;
}

void CUnitRecordList::ReplacePropertyData(uint32_t id, const void* bytes, int length) {
  int index = -1, recordLength = 0;
  uint8_t* record = Find(id, &recordLength, &index);
  if (!record || IsMenuItemAt(index)) return;
  uint8_t* data = LocatePropertyData(record);
  if (!data) return;
  // Kept as a distance, since the edit may move the buffer. All bytes from here to the record's
  // end are replaced: in a 100-byte record with data at 60, the last 40.
  int position = static_cast<int>(data - record);
  ReplaceBytes(index, position, recordLength - position, bytes, length);
}
