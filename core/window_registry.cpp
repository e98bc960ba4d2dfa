/*
 * Loads, stores and searches the table of windows. One buffer holds all ids and then one 32-bit
 * slot per id; in a registry the slot is the address of a WindowRecord. Loading reads this buffer
 * first and then one record per id in the same order, replacing the slot values from the stream
 * with new addresses. InsertRange and RemoveRange move only ids and addresses, so two registries
 * can hold the same records until one of them calls Release; otherwise both would delete them.
 */
#include "window_registry.h"

#include "archive.h"
#include "exceptions.h"
#include "window_ids.h"

namespace {
// Template texts: int32 length, then the bytes without a NUL; the text ends at its first NUL.
CString ReadTemplateText(CArchive& ar) {
  LONG n = 0;
  ar >> n;
  if (n <= 0) return CString();
  ar.EnsureAvailable(static_cast<DWORD>(n));
  CString s;
  char* p = s.GetBuffer(n);
  if (ar.Read(p, n) != static_cast<UINT>(n)) {
    s.ReleaseBuffer(0);
    AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  }
  p[n] = 0;
  s.ReleaseBuffer();
  return s;
}

void WriteTemplateText(CArchive& ar, const CString& s) {
  ar << static_cast<LONG>(s.GetLength());
  if (s.GetLength()) ar.Write(static_cast<const char*>(s), s.GetLength());
}
}  // namespace

void WindowRecord::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(id) << static_cast<DWORD>(value);
    WriteTemplateText(ar, text1);
    WriteTemplateText(ar, text2);
  } else {
    DWORD i = 0, v = 0;
    ar >> i >> v;
    id = i;
    value = v;
    text1 = ReadTemplateText(ar);
    text2 = ReadTemplateText(ar);
  }
  units.Serialize(ar);
  // The loader walks every record by its layout, so a damaged one stops here.
  if (!ar.IsStoring() && !units.RecordsFitLayout()) {
    units.RemoveAll();
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
}

void CIdTable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_buffer.Serialize(ar);
    return;
  }
  RemoveAll();
  // A cut stream leaves a part-read buffer behind; its slots must not be taken for records.
  try {
    m_buffer.Serialize(ar);
  } catch (CException*) {
    m_buffer.Free();
    throw;
  }
  // Each entry takes 8 bytes, an id and a slot. A size of 20 would count as two entries with 4
  // bytes left over, so it is refused.
  if (m_buffer.GetSize() % 8) {
    m_buffer.Free();
    AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
  }
}

CWindowRegistry::~CWindowRegistry() { RemoveAll(); }

void CWindowRegistry::RemoveAll() {
  for (int i = 0; i < GetCount(); ++i) delete RecordAt(i);
  m_buffer.Free();
}

void CWindowRegistry::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    for (int i = 0; i < GetCount(); ++i) Slots()[i] = reinterpret_cast<uint32_t>(RecordAt(i));
    CIdTable::Serialize(ar);
    for (int i = 0; i < GetCount(); ++i) RecordAt(i)->Serialize(ar);
    return;
  }
  RemoveAll();
  CIdTable::Serialize(ar);
  int n = GetCount();
  // Slots from the stream are no valid addresses here. If a record throws while loading, a later
  // RemoveAll deletes those made so far and meets null for the rest.
  for (int i = 0; i < n; ++i) Slots()[i] = 0;
  for (int i = 0; i < n; ++i) {
    auto* record = new WindowRecord(m_owner);
    Slots()[i] = reinterpret_cast<uint32_t>(record);
    record->Serialize(ar);
  }
}

int CWindowRegistry::Find(uint32_t windowId, WindowRecord** record, int* index) const {
  int n = GetCount();
  if (!IsValidId(windowId) || n == 0) return 0;
  int at = Ids()[0] == windowId ? 0 : FindDword(Ids(), n, windowId);
  if (at < 0) return 0;
  if (record) *record = RecordAt(at);
  if (index) *index = at;
  return 1;
}

int CWindowRegistry::GetAt(int index, WindowRecord** record) const {
  if (index < 0 || index >= GetCount()) return 0;
  if (record) *record = RecordAt(index);
  return 1;
}

uint32_t CWindowRegistry::FindId(const WindowRecord* record) const {
  for (int i = 0; i < GetCount(); ++i)
    if (RecordAt(i) == record) return Ids()[i];
  return 0;
}

void CWindowRegistry::InsertRange(int position, const CWindowRegistry& other, int start, int count) {
  int otherCount = other.GetCount();
  if (start < 0 || start >= otherCount || count <= 0) return;
  if (count > otherCount - start) count = otherCount - start;
  int n = GetCount();
  if (position < 0) position = 0;
  if (position > n) position = n;
  // Slots first (they follow all ids), then the ids, so that positions stay simple.
  m_buffer.Insert(4 * n + 4 * position, other.Slots() + start, 4 * count);
  // With n = 3, position = 1 and count = 2, the slots went in at byte 16 and the ids go in at byte
  // 4. Ids first would have pushed that slot place to byte 24.
  m_buffer.Insert(4 * position, other.Ids() + start, 4 * count);
}

// The records themselves are not deleted, so the caller must hold them elsewhere or delete them. A
// count past the end is cut: start 1 and count 5 of 3 entries removes two.
void CWindowRegistry::RemoveRange(int start, int count) {
  int n = GetCount();
  if (start < 0 || start >= n || count <= 0) return;
  if (count > n - start) count = n - start;
  m_buffer.Remove(4 * n + 4 * start, 4 * count);
  m_buffer.Remove(4 * start, 4 * count);
}
