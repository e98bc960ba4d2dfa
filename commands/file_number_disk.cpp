/*
 * Serves reads and writes at a position kept in memory and passes to the handle only what its two
 * buffers cannot absorb. Transfers go through ReadAt and WriteAt, which move the handle if needed
 * and note where it ends up. Written bytes may wait in m_gathered, so steps that depend on the
 * file's real contents or size call WriteGathered first, while PatchReadBlock keeps m_block in
 * step. Open must come first, because it picks the buffering from the share flags.
 */
#include "file_number_disk.h"

#include <algorithm>
#include <cstring>

#include "exceptions.h"

CNumberedDiskFile::~CNumberedDiskFile() {
  try {
    WriteGathered();
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL CNumberedDiskFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (!CFile::Open(fileName, openFlags, error)) return FALSE;
  UINT share = openFlags & 0x70;
  bool alone = share == shareExclusive || share == shareCompat;
  m_readAhead = alone || share == shareDenyWrite;
  // Gathered writes must be able to reach the file later: only a file open
  // for writing gathers them.
  m_gatherWrites = alone && (openFlags & 3) != modeRead;
  m_position = 0;
  m_handleAt = 0;
  m_block.clear();
  m_gathered.clear();
  // The length is asked for once; Write and SetLength then keep it up to date.
  if (m_readAhead) m_length = CFile::GetLength();
  return TRUE;
}

LONG CNumberedDiskFile::Seek(LONG offset, UINT from) {
  // The sum is made in 64 bits, so a target before the start shows as negative instead of
  // wrapping: with a length of 100, an offset of -101 from the end gives -1 and throws, leaving
  // m_position as it was.
  int64_t base = from == current ? m_position : (from == end ? GetLength() : 0);
  int64_t position = base + offset;
  if (position < 0 || position > 0xFFFFFFFE) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  m_position = static_cast<DWORD>(position);
  return static_cast<LONG>(m_position);
}

DWORD CNumberedDiskFile::GetLength() const {
  if (m_readAhead) return m_length;
  return CFile::GetLength();
}

void CNumberedDiskFile::SetLength(DWORD newLength) {
  // Gathered bytes go out before the cut; written later, they could lengthen the file again.
  WriteGathered();
  MoveHandleTo(newLength);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
  m_length = newLength;
  m_block.clear();
  m_position = newLength;
}

// The handle's own position follows the reads and writes; it is moved only
// when the next transfer starts elsewhere, so that sequential use costs one
// system call per transfer.
void CNumberedDiskFile::MoveHandleTo(DWORD position) {
  if (m_handleAt == position) return;
  SetLastError(NO_ERROR);
  if (SetFilePointer(m_hFile, static_cast<LONG>(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR) {
    m_handleAt = kUnknown;
    ThrowLastError();
  }
  m_handleAt = position;
}

UINT CNumberedDiskFile::ReadAt(DWORD position, void* buffer, UINT count) {
  if (count == 0) return 0;
  MoveHandleTo(position);
  DWORD got = 0;
  if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) {
    m_handleAt = kUnknown;
    ThrowLastError();
  }
  m_handleAt = position + got;
  return got;
}

void CNumberedDiskFile::WriteAt(DWORD position, const void* buffer, UINT count) {
  if (count == 0) return;
  MoveHandleTo(position);
  DWORD written = 0;
  BOOL ok = WriteFile(m_hFile, buffer, count, &written, nullptr);
  m_handleAt = ok ? position + written : kUnknown;
  if (!ok) ThrowLastError();
  if (written != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CNumberedDiskFile::WriteGathered() {
  if (m_gathered.empty()) return;
  std::vector<uint8_t> pending;
  // The buffer is emptied before the write, so bytes whose write throws are not tried again by a
  // later Close, Abort or the destructor.
  pending.swap(m_gathered);
  WriteAt(m_gatheredStart, pending.data(), static_cast<UINT>(pending.size()));
}

// Keeps the read-ahead block equal to the file after a write.
void CNumberedDiskFile::PatchReadBlock(DWORD position, const uint8_t* bytes, UINT count) {
  if (m_block.empty()) return;
  uint64_t blockEnd = uint64_t(m_blockStart) + m_block.size(), writeEnd = uint64_t(position) + count;
  // Only the overlap is copied: for a block of 500 bytes at 1000 and 200 bytes written at 1400,
  // from is 1400 and to is 1500, so 100 bytes land at block offset 400.
  uint64_t from = std::max<uint64_t>(position, m_blockStart), to = std::min(blockEnd, writeEnd);
  if (from < to) std::memcpy(m_block.data() + (from - m_blockStart), bytes + (from - position), to - from);
}

UINT CNumberedDiskFile::Read(void* buffer, UINT count) {
  if (!m_readAhead) {
    UINT got = ReadAt(m_position, buffer, count);
    m_position += got;
    return got;
  }
  WriteGathered();
  auto* out = static_cast<uint8_t*>(buffer);
  UINT done = 0;
  while (done < count) {
    uint64_t blockEnd = uint64_t(m_blockStart) + m_block.size();
    if (m_position >= m_blockStart && m_position < blockEnd) {
      UINT n = static_cast<UINT>(std::min<uint64_t>(blockEnd - m_position, count - done));
      std::memcpy(out + done, m_block.data() + (m_position - m_blockStart), n);
      done += n;
      m_position += n;
      continue;
    }
    if (m_position >= m_length) break;
    // A remainder of a block or more bypasses m_block: with 100 bytes left in it and 70000 asked
    // for, 100 are copied and 69900 read straight into the caller's buffer.
    if (count - done >= kBlockSize) {
      UINT got = ReadAt(m_position, out + done, count - done);
      done += got;
      m_position += got;
      break;
    }
    m_block.resize(kBlockSize);
    UINT got = ReadAt(m_position, m_block.data(), kBlockSize);
    m_block.resize(got);
    m_blockStart = m_position;
    if (got == 0) break;
  }
  return done;
}

void CNumberedDiskFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  bool follows = !m_gathered.empty() && m_gatheredStart + m_gathered.size() == m_position;
  if (m_gatherWrites && (follows || m_gathered.empty()) && m_gathered.size() + count <= kBlockSize) {
    if (m_gathered.empty()) {
      m_gathered.reserve(kBlockSize);
      m_gatheredStart = m_position;
    }
    m_gathered.insert(m_gathered.end(), bytes, bytes + count);
  } else {
    // The older bytes go first, so that where the two pieces overlap the newer ones win. With
    // 65530 bytes gathered, 10 more would pass 65536, and both pieces are written now.
    WriteGathered();
    WriteAt(m_position, bytes, count);
  }
  PatchReadBlock(m_position, bytes, count);
  m_position += count;
  if (m_readAhead) m_length = std::max(m_length, m_position);
}

void CNumberedDiskFile::UnlockRange(DWORD position, DWORD count) {
  WriteGathered();
  CFile::UnlockRange(position, count);
}

void CNumberedDiskFile::Flush() {
  WriteGathered();
  CFile::Flush();
}

void CNumberedDiskFile::Close() {
  try {
    WriteGathered();
  } catch (CException*) {
    // The file is given up even when the last write fails; the exception still reaches the caller,
    // who must delete it.
    CFile::Abort();
    throw;
  }
  CFile::Close();
}

void CNumberedDiskFile::Abort() {
  try {
    WriteGathered();
  } catch (CException* e) {
    e->Delete();
  }
  CFile::Abort();
}
