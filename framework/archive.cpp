/*
 * Moves values between the program and a CFile through one buffer, as little-endian bytes. Stored
 * values go from PutLittle to Put, which calls FlushBuffer when the buffer is full; loaded values
 * go from TakeLittle to Take, which has FillBuffer read ahead. The file's position therefore
 * differs from the archive's until Flush or Close brings them together. A null m_pFile marks the
 * archive as closed, and CheckLoading and CheckStoring test for it before bytes move.
 */
#include "archive.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "exceptions.h"
#include "file.h"

namespace {
// Small buffers would not hold one double.
constexpr UINT kMinBufferSize = 16;
}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : m_pFile(file), m_nMode(mode), m_bUserBuf(false) {
  // A caller's buffer under 16 bytes is left unused: given 8 bytes, the archive allocates its own
  // 16 instead.
  if (buffer && bufferSize >= static_cast<int>(kMinBufferSize)) {
    m_lpBufStart = static_cast<BYTE*>(buffer);
    m_nBufSize = static_cast<UINT>(bufferSize);
    m_bUserBuf = true;
  } else {
    m_nBufSize = bufferSize < static_cast<int>(kMinBufferSize) ? kMinBufferSize : static_cast<UINT>(bufferSize);
    m_lpBufStart = new BYTE[m_nBufSize];
  }
  m_lpBufCur = m_lpBufStart;
  // A loading archive starts with no valid bytes, so the first Take goes to the file; a storing
  // one starts with the whole buffer as room.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
  if (file) m_strFileName = file->GetFilePath();
}

CArchive::~CArchive() {
  // An error in the last write ends here, since a destructor must not throw. A caller that has to
  // know of it calls Close first.
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  m_pFile = nullptr;
  if (!m_bUserBuf) delete[] m_lpBufStart;
}

void CArchive::Fail(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckLoading() const {
  if (!m_pFile) Fail(CArchiveException::genericException);
  if (IsStoring()) Fail(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const {
  if (!m_pFile) Fail(CArchiveException::genericException);
  if (IsLoading()) Fail(CArchiveException::readOnly);
}

void CArchive::FlushBuffer() {
  if (m_lpBufCur == m_lpBufStart) return;
  UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
  m_pFile->Write(m_lpBufStart, n);
  // Reset only after Write returns, so the bytes stay pending if it throws.
  m_lpBufCur = m_lpBufStart;
}

// Precondition: needed is at most m_nBufSize. Take passes the size of one value, at most 8, and
// the buffer has at least 16. With 3 bytes left and 8 needed in a 16-byte buffer, the 3 move to
// the front and up to 13 more are read.
void CArchive::FillBuffer(UINT needed) {
  UINT have = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  if (have >= needed) return;
  // The old and new places can overlap, which memcpy does not allow.
  std::memmove(m_lpBufStart, m_lpBufCur, have);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + have;
  while (static_cast<UINT>(m_lpBufMax - m_lpBufStart) < needed) {
    UINT room = m_nBufSize - static_cast<UINT>(m_lpBufMax - m_lpBufStart);
    UINT got = m_pFile->Read(m_lpBufMax, room);
    if (got == 0) Fail(CArchiveException::endOfFile);
    m_lpBufMax += got;
  }
}

// A value may straddle two flushes: with 14 of 16 bytes used, a 4-byte value puts in 2, flushes 16
// and puts in the other 2. A buffer that has just become full waits for the next byte.
void CArchive::Put(const void* bytes, UINT count) {
  CheckStoring();
  const BYTE* p = static_cast<const BYTE*>(bytes);
  while (count > 0) {
    if (m_lpBufCur == m_lpBufMax) FlushBuffer();
    UINT n = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (n > count) n = count;
    std::memcpy(m_lpBufCur, p, n);
    m_lpBufCur += n, p += n, count -= n;
  }
}

void CArchive::Take(void* bytes, UINT count) {
  CheckLoading();
  FillBuffer(count);
  std::memcpy(bytes, m_lpBufCur, count);
  // Reached only when FillBuffer found all the bytes, so a failed Take consumes none.
  m_lpBufCur += count;
}

template <typename T>
void CArchive::PutLittle(T v) {
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  BYTE bytes[sizeof(T)];
  // The lowest byte goes first whatever the machine's own order: 0x12345678 gives 78 56 34 12.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(u >> (8 * i));
  Put(bytes, sizeof(T));
}

template <typename T>
T CArchive::TakeLittle() {
  using U = std::make_unsigned_t<T>;
  BYTE bytes[sizeof(T)];
  Take(bytes, sizeof(T));
  U u = 0;
  // The byte is widened to U before the shift; as an int it could not be shifted by 32 or more for
  // an 8-byte value.
  for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | static_cast<U>(bytes[i]) << (8 * i));
  return static_cast<T>(u);
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  BYTE* p = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    UINT buffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (buffered > 0) {
      UINT n = count - done < buffered ? count - done : buffered;
      std::memcpy(p + done, m_lpBufCur, n);
      m_lpBufCur += n, done += n;
      continue;
    }
    UINT rest = count - done;
    // The buffer is empty at this point, so bypassing it keeps the bytes in order.
    if (rest >= m_nBufSize) {  // large reads go straight to the caller
      UINT got = m_pFile->Read(p + done, rest);
      if (got == 0) break;
      done += got;
      continue;
    }
    UINT got = m_pFile->Read(m_lpBufStart, m_nBufSize);
    // Both pointers are set before the test for the end, so an exhausted file leaves a valid,
    // empty buffer.
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + got;
    if (got == 0) break;
  }
  return done;
}

void CArchive::EnsureAvailable(DWORD count) const {
  CheckLoading();
  // Most checks are answered by the buffer, without asking the file.
  if (count <= static_cast<DWORD>(m_lpBufMax - m_lpBufCur)) return;
  if (count > GetAvailable()) Fail(CArchiveException::endOfFile);
}

DWORD CArchive::GetAvailable() const {
  CheckLoading();
  DWORD buffered = static_cast<DWORD>(m_lpBufMax - m_lpBufCur);
  DWORD length = m_pFile->GetLength();
  DWORD position = m_pFile->GetPosition();
  // A position past the end counts as nothing left instead of wrapping round to a huge number.
  DWORD behind = length > position ? length - position : 0;
  // The sum is held at 0xFFFFFFFF; the test subtracts because adding first could overflow.
  return behind > 0xFFFFFFFFu - buffered ? 0xFFFFFFFFu : buffered + behind;
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  if (count >= m_nBufSize) {
    // Earlier small values must reach the file before this block, or the order would change.
    FlushBuffer();
    m_pFile->Write(buffer, count);
    return;
  }
  Put(buffer, count);
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsLoading()) {
    // After reading 4096 bytes and handing out 100, this steps the file back 3996.
    if (m_lpBufMax != m_lpBufCur) m_pFile->Seek(-static_cast<LONG>(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
  } else {
    FlushBuffer();
  }
}

void CArchive::Close() {
  if (!m_pFile) return;
  Flush();
  // If Flush throws, the file stays attached and the archive counts as open.
  m_pFile = nullptr;
}

// With m_pFile null, the destructor has nothing to close and writes nothing.
void CArchive::Abort() {
  m_pFile = nullptr;
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

void CArchive::WriteCount(DWORD count) {
  // 0xFFFF is the marker for the long form, so a count of exactly 65535 takes that form too: FF FF
  // FF FF 00 00.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD small = TakeLittle<WORD>();
  if (small != 0xFFFF) return small;
  return TakeLittle<DWORD>();
}

CArchive& CArchive::operator<<(BYTE v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(WORD v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(LONG v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(DWORD v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(int v) { PutLittle(static_cast<int32_t>(v)); return *this; }
CArchive& CArchive::operator<<(short v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(char v) { PutLittle(v); return *this; }
CArchive& CArchive::operator<<(unsigned v) { PutLittle(static_cast<uint32_t>(v)); return *this; }

CArchive& CArchive::operator<<(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  PutLittle(bits);
  return *this;
}

CArchive& CArchive::operator<<(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  PutLittle(bits);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& v) { v = TakeLittle<BYTE>(); return *this; }
CArchive& CArchive::operator>>(WORD& v) { v = TakeLittle<WORD>(); return *this; }
CArchive& CArchive::operator>>(LONG& v) { v = TakeLittle<LONG>(); return *this; }
CArchive& CArchive::operator>>(DWORD& v) { v = TakeLittle<DWORD>(); return *this; }
CArchive& CArchive::operator>>(int& v) { v = TakeLittle<int32_t>(); return *this; }
CArchive& CArchive::operator>>(short& v) { v = TakeLittle<short>(); return *this; }
CArchive& CArchive::operator>>(char& v) { v = TakeLittle<char>(); return *this; }
CArchive& CArchive::operator>>(unsigned& v) { v = TakeLittle<uint32_t>(); return *this; }

CArchive& CArchive::operator>>(float& v) {
  uint32_t bits = TakeLittle<uint32_t>();
  std::memcpy(&v, &bits, sizeof(v));
  return *this;
}

CArchive& CArchive::operator>>(double& v) {
  uint64_t bits = TakeLittle<uint64_t>();
  std::memcpy(&v, &bits, sizeof(v));
  return *this;
}

CArchive& operator<<(CArchive& ar, const CString& s) {
  DWORD n = static_cast<DWORD>(s.GetLength());
  if (n < 0xFF) {
    ar << static_cast<BYTE>(n);
  } else if (n < 0xFFFF) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
  }
  ar.Write(static_cast<const char*>(s), n);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
  DWORD n = ar.TakeLittle<BYTE>();
  if (n == 0xFF) {
    n = ar.TakeLittle<WORD>();
    if (n == 0xFFFF) n = ar.TakeLittle<DWORD>();
  }
  // The limit also keeps have + piece below, which never exceeds n, within an int.
  if (n > static_cast<DWORD>(INT_MAX) / 2) ar.Fail(CArchiveException::endOfFile);
  // The length comes from the file: take the text in growing pieces, so a
  // damaged length ends in endOfFile rather than in one huge allocation.
  CString text;
  int have = 0;
  while (static_cast<DWORD>(have) < n) {
    // 64 KB first, then as much again as is already there: a length of 200000 is read as 65536,
    // 65536 and 68928.
    int piece = have < 0x10000 ? 0x10000 : have;
    if (static_cast<DWORD>(piece) > n - have) piece = static_cast<int>(n - have);
    char* p = text.GetBuffer(have + piece);
    UINT got = ar.Read(p + have, static_cast<UINT>(piece));
    have += static_cast<int>(got);
    text.ReleaseBuffer(have);
    if (got < static_cast<UINT>(piece)) ar.Fail(CArchiveException::endOfFile);
  }
  // Assigned only once the text is complete, so a failed load leaves s as it was.
  s = std::move(text);
  return ar;
}
