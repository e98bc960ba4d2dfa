// Growth is linear: a block that is outgrown becomes the needed size plus 128
// bytes, and shrinks only when the slack would exceed 256 bytes.
#include "byte_buffer.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "archive.h"
#include "exceptions.h"
#include "file.h"

namespace {
constexpr int kSlack = 128;
constexpr int kMaxSlack = 256;
// The constructor puts this address in m_reserved; the methods below never read through it, and
// Swap exchanges it with the rest of the fields.
const int kSharedRecord = 0;

// Blocks are allocated, resized and released on this one heap, so a block that changes owner
// through Swap can still be freed by either buffer.
HANDLE Heap() {
  static HANDLE heap = GetProcessHeap();
  return heap;
}
}  // namespace

CByteBuffer::CByteBuffer() : m_reserved(&kSharedRecord), m_data(nullptr), m_capacity(0), m_size(0) {}

CByteBuffer::~CByteBuffer() { Free(); }

// Can be repeated, because a null m_data skips HeapFree. Zeroing the capacity too sends the next
// append through Append, which allocates a fresh block.
int CByteBuffer::Free() {
  if (m_data) HeapFree(Heap(), 0, m_data);
  m_data = nullptr;
  m_capacity = m_size = 0;
  return 0;
}

// With a block already present this is Resize, so the old bytes stay up to the smaller size. A
// fresh block is not cleared. Alloc(10) on an empty buffer gives size 10 and capacity 138.
uint8_t* CByteBuffer::Alloc(int n) {
  if (m_data) return Resize(n);
  if (n <= 0) return nullptr;
  auto* block = static_cast<uint8_t*>(HeapAlloc(Heap(), 0, n + kSlack));
  if (!block) return nullptr;
  m_data = block;
  m_capacity = n + kSlack;
  m_size = n;
  return m_data;
}

uint8_t* CByteBuffer::Resize(int n) {
  if (n <= 0) {
    Free();
    return nullptr;
  }
  if (!m_data) return Alloc(n);
  // The block stays where it is while it fits and is not too loose. With capacity 1128, a resize
  // to 872 leaves exactly 256 spare and only changes m_size; 871 reallocates to 999.
  if (m_capacity >= n && m_capacity - n <= kMaxSlack) {
    m_size = n;
    return m_data;
  }
  auto* block = static_cast<uint8_t*>(HeapReAlloc(Heap(), 0, m_data, n + kSlack));
  // A failed HeapReAlloc leaves the old block valid, so the fields stay untouched and the buffer
  // still holds its former bytes and size.
  if (!block) return nullptr;
  m_data = block;
  m_capacity = n + kSlack;
  m_size = n;
  return m_data;
}

// A null source appends zero bytes. Resize may move the block, so the source must not point into
// this buffer; the write position is kept as an offset for the same reason.
int CByteBuffer::Append(const void* source, int length) {
  if (length <= 0) return 1;
  int old = m_size;
  if (!Resize(old + length)) return 0;
  if (source)
    CopyBytes(m_data + old, source, length);
  else
    ZeroBytes(m_data + old, length);
  return 1;
}

int CByteBuffer::AppendDword(uint32_t value) {
  // The spare bytes are used without a call to Resize. An empty buffer has capacity 0 and takes
  // the Append path, while one emptied by Clear still has its block and is refilled in place.
  if (m_capacity - m_size < 4) return Append(&value, 4);
  std::memcpy(m_data + m_size, &value, 4);
  m_size += 4;
  return 1;
}

int CByteBuffer::AppendWord(uint16_t value) {
  if (m_capacity - m_size < 2) return Append(&value, 2);
  std::memcpy(m_data + m_size, &value, 2);
  m_size += 2;
  return 1;
}

int CByteBuffer::AppendByte(uint8_t value) {
  if (m_capacity - m_size < 1) return Append(&value, 1);
  m_data[m_size++] = value;
  return 1;
}

// Null and empty text both append a lone NUL, so every call adds a terminated string; AppendText
// adds nothing for them.
int CByteBuffer::AppendTextZ(const char* text) {
  if (IsEmptyText(text)) return AppendByte(0);
  return Append(text, TextSizeZ(text));
}

int CByteBuffer::AppendText(const char* text) {
  if (IsEmptyText(text)) return 1;
  return Append(text, TextLength(text));
}

int CByteBuffer::Insert(int position, const void* source, int length) {
  if (length == 0) return 1;
  if (position == m_size) return Append(source, length);
  int old = m_size;
  // Inserting 3 bytes at 4 in a buffer of 10 grows it to 13, and the 6 bytes from 4 on move to 7.
  // A position beyond the end counts from that position instead of the old size.
  int grown = length + (old > position ? old : position);
  if (!Resize(grown)) return 0;
  if (position < old) CopyBytes(m_data + position + length, m_data + position, old - position);
  if (source)
    CopyBytes(m_data + position, source, length);
  else
    ZeroBytes(m_data + position, length);
  return 1;
}

int CByteBuffer::Replace(int position, int count, const void* source, int length) {
  if (count == 0 || position >= m_size) return Insert(position, source, length);
  if (count > m_size - position) count = m_size - position;
  if (length == 0) return Remove(position, count);
  int tail = position + count;
  int tailLength = m_size - tail;
  if (length > count) {
    int old = m_size;
    // Growth comes before the move because the tail's new place reaches past the old size.
    // Replacing 3 bytes at 2 with 5 in a buffer of 10 resizes to 12, then moves 5 bytes from 5 to
    // 7.
    if (!Resize(old + length - count)) return 0;
    CopyBytes(m_data + position + length, m_data + tail, tailLength);
  } else if (length < count) {
    // Move the tail first: a failed shrink then leaves the moved bytes and the old size.
    CopyBytes(m_data + position + length, m_data + tail, tailLength);
    if (!Resize(m_size - (count - length))) return 0;
  }
  if (source)
    CopyBytes(m_data + position, source, length);
  else
    ZeroBytes(m_data + position, length);
  return 1;
}

// Position -1 cuts count bytes off the end; other positions remove forward from there, with count
// limited to what is left.
int CByteBuffer::Remove(int position, int count) {
  if (position == -1) {
    if (count >= m_size) {
      Free();
      return 1;
    }
    if (count <= 0) return 1;
    return Resize(m_size - count) ? 1 : 0;
  }
  if (count == 0) return 1;
  if (!m_data || position < 0 || position >= m_size) return 0;
  if (count > m_size - position) count = m_size - position;
  // The gap is closed before shrinking, since Resize cuts bytes off the end.
  CopyBytes(m_data + position, m_data + position + count, m_size - position - count);
  int left = m_size - count;
  // Resize answers null for size 0, which would read as a failure here, so an emptied buffer is
  // freed and reported as success.
  if (left == 0) {
    Free();
    return 1;
  }
  return Resize(left) ? 1 : 0;
}

// Exchanges ownership without copying bytes: addresses taken earlier stay valid but now belong to
// the other buffer.
void CByteBuffer::Swap(CByteBuffer& other) {
  std::swap(m_reserved, other.m_reserved);
  std::swap(m_data, other.m_data);
  std::swap(m_capacity, other.m_capacity);
  std::swap(m_size, other.m_size);
}

void CByteBuffer::SetDwordAt(int n, uint32_t value) {
  if (n >= 0 && n < GetDwordCount()) *DwordAt(n) = value;
}

// Answers the number of bytes read, or -1 when opening, allocating or reading fails, with the
// buffer then empty. A count of -1 reads the whole file.
int CByteBuffer::ReadFile(const char* path, int count) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
    Free();
    return -1;
  }
  try {
    if (count == -1) count = static_cast<int>(file.GetLength());
    if (count <= 0) {
      Free();
      return 0;
    }
    // When a block existed, a failed Alloc keeps its old contents; Free drops them so they can't
    // pass for file data.
    if (!Alloc(count)) {
      Free();
      return -1;
    }
    int got = static_cast<int>(file.Read(m_data, count));
    if (got < count) Resize(got);
    return got;
  } catch (CException* e) {
    e->Delete();
    Free();
    return -1;
  }
}

int CByteBuffer::WriteFile(const char* path, int count, int share) const {
  CFile file;
  UINT flags = CFile::modeCreate | CFile::modeWrite | (share ? CFile::shareDenyNone : CFile::shareExclusive);
  if (!file.Open(path, flags)) return 0;
  try {
    // -1 writes everything, other negative counts write nothing, and larger counts stop at m_size.
    // The file is created or truncated even when nothing is written.
    int n = count == -1 ? m_size : (count < 0 ? 0 : (count < m_size ? count : m_size));
    if (n > 0) file.Write(m_data, n);
    // Closing inside the try turns an exception from Close into the 0 answer as well.
    file.Close();
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

// The stored form is a 32-bit byte count followed by the bytes; both branches must keep to it.
// Loading replaces the contents and reports failure by exception.
void CByteBuffer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_size);
    if (m_size > 0) ar.Write(m_data, m_size);
    return;
  }
  Free();
  LONG count = 0;
  ar >> count;
  if (count <= 0) return;
  // The size comes from the archive: a damaged one ends here, before the block is asked for.
  ar.EnsureAvailable(static_cast<DWORD>(count));
  if (!Alloc(count)) AfxThrowArchiveException(CArchiveException::genericException, nullptr);
  if (ar.Read(m_data, count) != static_cast<UINT>(count))
    AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

// Source and destination may overlap: the short cases load the whole value before storing it, and
// the rest uses memmove. Insert, Replace and Remove depend on this.
void CopyBytes(void* destination, const void* source, int count) {
  auto* d = static_cast<uint8_t*>(destination);
  auto* s = static_cast<const uint8_t*>(source);
  switch (count) {
    case 0: return;
    case 1: *d = *s; return;
    case 2: { uint16_t w; std::memcpy(&w, s, 2); std::memcpy(d, &w, 2); return; }
    case 4: { uint32_t w; std::memcpy(&w, s, 4); std::memcpy(d, &w, 4); return; }
    default:
      if (count > 0) std::memmove(d, s, count);
  }
}

void ZeroBytes(void* destination, int count) {
  if (count > 0) std::memset(destination, 0, count);
}

// Text must not be null here or in TextSizeZ; IsEmptyText is the test that accepts null.
int TextLength(const char* text) { return static_cast<int>(std::strlen(text)); }
int TextSizeZ(const char* text) { return TextLength(text) + 1; }
int IsEmptyText(const char* text) { return !text || !*text; }

int FindByte(const void* bytes, int length, uint8_t value) {
  auto* p = static_cast<const uint8_t*>(bytes);
  for (int i = 0; i < length; ++i)
    if (p[i] == value) return i;
  return -1;
}

// Answers the first match as an element index, not a byte offset, or -1.
int FindDword(const uint32_t* array, int count, uint32_t value) {
  for (int i = 0; i < count; ++i)
    if (array[i] == value) return i;
  return -1;
}

int IndexOfDword(const uint32_t* array, int count, uint32_t value) { return FindDword(array, count, value); }
