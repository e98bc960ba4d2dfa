/*
 * Presents a block of memory as a file with a position, a length and a separate buffer size. Read
 * and Write move the position, and GrowFile enlarges the block when Write or SetLength needs more
 * room. The virtual Alloc, Realloc, Memcpy and Free do the memory work, so a subclass can supply
 * other memory.
 */
#include "mem_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"

CMemFile::CMemFile(UINT growBytes)
    : m_nGrowBytes(growBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : CMemFile(0) {
  Attach(buffer, bufferSize, growBytes);
}

// Frees with this class's Free: a subclass over other memory frees its block
// in its own destructor.
CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  if (m_lpBuffer) Close();
  m_lpBuffer = buffer;
  m_nBufferSize = buffer ? bufferSize : 0;
  m_nGrowBytes = growBytes;
  m_nPosition = 0;
  // With growBytes 0 the block counts as finished contents, readable at once; otherwise it is
  // empty room to write into and the length starts at 0.
  m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  // Cleared before Close so that the block is not freed. Close also zeroes the length, so read
  // GetLength before detaching.
  m_lpBuffer = nullptr;
  Close();
  return buffer;
}

BOOL CMemFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (error) {
    error->m_cause = CFileException::genericException;
    error->m_lOsError = -1;
    error->m_strFileName = fileName;
  }
  return FALSE;
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }

LONG CMemFile::Seek(LONG offset, UINT from) {
  // Computed in 64 bits so that the sum cannot wrap before the range test. A position past the end
  // is allowed: Read answers 0 there, and Write fills the gap.
  int64_t base = from == current ? m_nPosition : (from == end ? m_nFileSize : 0);
  int64_t position = base + offset;
  if (position < 0 || position > INT32_MAX) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<DWORD>(position);
  return static_cast<LONG>(position);
}

DWORD CMemFile::GetLength() const { return m_nFileSize; }

void CMemFile::SetLength(DWORD newLength) {
  // Growing comes first because the zero fill below needs the room, and a throw here leaves length
  // and position unchanged.
  if (newLength > m_nBufferSize) GrowFile(newLength);
  if (newLength > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, newLength - m_nFileSize);
  if (newLength < m_nPosition) m_nPosition = newLength;
  m_nFileSize = newLength;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (count == 0 || m_nPosition >= m_nFileSize) return 0;
  UINT n = m_nFileSize - m_nPosition;
  if (n > count) n = count;
  Memcpy(static_cast<BYTE*>(buffer), m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  uint64_t end = static_cast<uint64_t>(m_nPosition) + count;
  if (end > UINT32_MAX) AfxThrowMemoryException();
  if (end > m_nBufferSize) GrowFile(static_cast<DWORD>(end));
  // Zeroes the gap left by a seek past the end: with length 4 and position 10, bytes 4 to 9 become
  // 0.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(buffer), count);
  m_nPosition = static_cast<DWORD>(end);
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }

// Closed, a memory file holds nothing and cannot grow until the next Attach.
void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nGrowBytes = 0;
  m_nPosition = 0;
  m_nBufferSize = 0;
  m_nFileSize = 0;
}

void CMemFile::Abort() { Close(); }

BYTE* CMemFile::Alloc(DWORD bytes) { return static_cast<BYTE*>(std::malloc(bytes)); }

BYTE* CMemFile::Realloc(BYTE* block, DWORD bytes) { return static_cast<BYTE*>(std::realloc(block, bytes)); }

BYTE* CMemFile::Memcpy(BYTE* target, const BYTE* source, UINT count) {
  return static_cast<BYTE*>(std::memcpy(target, source, count));
}

void CMemFile::Free(BYTE* block) { std::free(block); }

void CMemFile::GrowFile(DWORD newLength) {
  if (newLength <= m_nBufferSize) return;
  // A growth step of 0 means a fixed size; this test also keeps the division below from dividing
  // by zero.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to a whole number of steps: 1025 bytes with a step of 1024 gives 2048, while 1024
  // stays 1024.
  uint64_t size = (static_cast<uint64_t>(newLength) + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  if (size > UINT32_MAX) AfxThrowMemoryException();
  BYTE* block = m_lpBuffer ? Realloc(m_lpBuffer, static_cast<DWORD>(size)) : Alloc(static_cast<DWORD>(size));
  // A failed realloc leaves the old block valid, so the members change only after this test.
  if (!block) AfxThrowMemoryException();
  m_lpBuffer = block;
  m_nBufferSize = static_cast<DWORD>(size);
}
