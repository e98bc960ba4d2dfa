#include "db_main_file.h"

#include <algorithm>
#include <cstring>

#include "db_errors.h"
#include "db_locks.h"

namespace {
constexpr size_t kMaxWaitingBytes = 64 * 1024;
constexpr size_t kMaxExtents = 256;
// Drain merges runs at most this far apart into one span of at most this size.
constexpr size_t kGapToRead = 4096;
constexpr DWORD kSpanToMerge = 256 * 1024;
// Runs that begin inside the header's first words are never merged.
constexpr DWORD kHeaderZone = 32;
}  // namespace

CDbMainFile::~CDbMainFile() {
  try {
    if (m_held) Drain();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

void CDbMainFile::Hold() {
  if (m_held || m_hFile == hFileNull) return;
  m_position = CFile::GetPosition();
  m_length = CFile::GetLength();
  m_held = true;
  m_headValid = false;
}

int CDbMainFile::Release() {
  if (!m_held) return 0;
  int rc = RunDbAccess(DBERR_RECORD_WRITE, [this] {
    Drain();
    CFile::Seek(static_cast<LONG>(m_position), begin);
    return 0;
  });
  m_extents.clear();
  m_waiting = 0;
  m_held = false;
  return rc;
}

int CDbMainFile::WriteBack() {
  if (!m_held) return 0;
  return RunDbAccess(DBERR_RECORD_WRITE, [this] {
    Drain();
    return 0;
  });
}

// Highest position first: the header words go out after what they describe.
// Runs that lie close together (fields of records written one after another,
// each leaving its prefix out) go out as one write of their whole span, the
// bytes between them read from the file first: two calls instead of one per
// run. The header's words always go alone.
void CDbMainFile::Drain() {
  std::sort(m_extents.begin(), m_extents.end(), [](const Extent& a, const Extent& b) { return a.at < b.at; });
  while (!m_extents.empty()) {
    size_t first = m_extents.size() - 1;
    const DWORD stop = m_extents.back().at + static_cast<DWORD>(m_extents.back().bytes.size());
    while (first > 0 && m_extents[first - 1].at >= kHeaderZone &&
           m_extents[first].at - (m_extents[first - 1].at + m_extents[first - 1].bytes.size()) <= kGapToRead &&
           stop - m_extents[first - 1].at <= kSpanToMerge)
      --first;
    if (first + 1 == m_extents.size()) {
      const Extent& e = m_extents.back();
      CFile::Seek(static_cast<LONG>(e.at), begin);
      CFile::Write(e.bytes.data(), static_cast<UINT>(e.bytes.size()));
    } else {
      const DWORD start = m_extents[first].at;
      std::vector<uint8_t> span(stop - start, 0);  // past the file's end: zeros, as a write there leaves
      CFile::Seek(static_cast<LONG>(start), begin);
      CFile::Read(span.data(), static_cast<UINT>(span.size()));
      for (size_t i = first; i < m_extents.size(); ++i)
        std::memcpy(span.data() + (m_extents[i].at - start), m_extents[i].bytes.data(), m_extents[i].bytes.size());
      CFile::Seek(static_cast<LONG>(start), begin);
      CFile::Write(span.data(), static_cast<UINT>(span.size()));
    }
    for (size_t i = first; i < m_extents.size(); ++i) m_waiting -= m_extents[i].bytes.size();
    m_extents.resize(first);
  }
  m_waiting = 0;
}

template <class Call>
auto CDbMainFile::Direct(Call&& call, bool drain) {
  if (drain) Drain();
  CFile::Seek(static_cast<LONG>(m_position), begin);
  m_direct = true;
  struct Back {
    CDbMainFile& f;
    ~Back() {
      f.m_direct = false;
      try {
        f.m_position = f.CFile::GetPosition();
      } catch (CException* e) {
        e->Delete();
      }
    }
  } back{*this};
  return call();
}

DWORD CDbMainFile::GetPosition() const {
  return m_held && !m_direct ? m_position : CCipherFile::GetPosition();
}

LONG CDbMainFile::Seek(LONG offset, UINT from) {
  if (!m_held || m_direct) return CCipherFile::Seek(offset, from);
  const int64_t base = from == current ? m_position : (from == end ? m_length : 0);
  const int64_t to = base + offset;
  if (to < 0 || to > 0x7FFFFFFF) return Direct([&] { return CCipherFile::Seek(offset, from); });
  m_position = static_cast<DWORD>(to);
  return static_cast<LONG>(to);
}

DWORD CDbMainFile::GetLength() const { return m_held && !m_direct ? m_length : CCipherFile::GetLength(); }

void CDbMainFile::SetLength(DWORD newLength) {
  if (!m_held || m_direct) return CCipherFile::SetLength(newLength);
  m_headValid = false;
  Direct([&] { CCipherFile::SetLength(newLength); });
  m_length = newLength;
}

// The header's first words (the record count among them) are read before
// every move and append: while the file is held they are kept in memory.
bool CDbMainFile::HeadKnown() {
  if (m_headValid) return true;
  if (m_length < kHeadBytes) return false;
  const DWORD position = m_position;
  m_position = 0;
  bool touched = false;
  for (const Extent& e : m_extents) touched = touched || e.at < kHeadBytes;
  const UINT got = Direct([&] { return CCipherFile::Read(m_head, kHeadBytes); }, touched);
  m_position = position;
  m_headValid = got == kHeadBytes;
  return m_headValid;
}

UINT CDbMainFile::Read(void* buffer, UINT count) {
  if (!m_held || m_direct) return CCipherFile::Read(buffer, count);
  if (count == 0) return 0;
  if (m_position >= m_length) return 0;
  const UINT n = std::min<DWORD>(count, m_length - m_position);
  if (m_position + n <= kHeadBytes && HeadKnown()) {
    std::memcpy(buffer, m_head + m_position, n);
    m_position += n;
    return n;
  }
  for (const Extent& e : m_extents) {
    if (m_position < e.at || m_position + n > e.at + e.bytes.size()) continue;
    std::memcpy(buffer, e.bytes.data() + (m_position - e.at), n);
    if (IsEncrypted()) CryptRange(m_position, buffer, static_cast<int>(n), true);
    m_position += n;
    return n;
  }
  // Bytes no waiting write touches come from the file as they are: nobody
  // else writes it while it is held.
  bool touched = false;
  for (const Extent& e : m_extents) touched = touched || (e.at < m_position + n && m_position < e.at + e.bytes.size());
  return Direct([&] { return CCipherFile::Read(buffer, count); }, touched);
}

void CDbMainFile::Write(const void* buffer, UINT count) {
  if (!m_held || m_direct) return CCipherFile::Write(buffer, count);
  const DWORD at = m_position;
  try {
    WriteHeld(buffer, count);
  } catch (...) {
    m_headValid = false;
    throw;
  }
  if (m_headValid && at < kHeadBytes) {
    const DWORD n = std::min<DWORD>(count, kHeadBytes - at);
    std::memcpy(m_head + at, buffer, n);
  }
}

void CDbMainFile::WriteHeld(const void* buffer, UINT count) {
  if (count == 0) return;
  // Over the limit, what waits goes first: a failure then refuses this write
  // before any of it waits.
  if (m_waiting >= kMaxWaitingBytes || m_extents.size() >= kMaxExtents) Drain();
  if (!(GetReadKey() == GetWriteKey())) {
    // Re-enciphering: the bytes go to the file under the new key at once.
    Direct([&] { CCipherFile::Write(buffer, count); });
    m_length = std::max(m_length, m_position);
    return;
  }
  const DWORD a = m_position, b = m_position + count;
  // The common case, a write inside or right after one waiting run, in place.
  int touching = 0;
  Extent* only = nullptr;
  for (Extent& e : m_extents)
    if (e.at <= b && a <= e.at + e.bytes.size()) {
      ++touching;
      only = &e;
    }
  if (touching == 1 && only->at <= a) {
    const size_t offset = a - only->at;
    if (offset + count > only->bytes.size()) {
      m_waiting += offset + count - only->bytes.size();
      only->bytes.resize(offset + count);
    }
    uint8_t* at = only->bytes.data() + offset;
    std::memcpy(at, buffer, count);
    if (IsEncrypted()) CryptRange(a, at, static_cast<int>(count), false);
    m_position = b;
    m_length = std::max(m_length, b);
    return;
  }
  DWORD start = a, stop = b;
  for (const Extent& e : m_extents) {
    if (e.at > b || a > e.at + e.bytes.size()) continue;
    start = std::min<DWORD>(start, e.at);
    stop = std::max<DWORD>(stop, e.at + static_cast<DWORD>(e.bytes.size()));
  }
  Extent merged{start, std::vector<uint8_t>(stop - start)};
  for (auto it = m_extents.begin(); it != m_extents.end();) {
    if (it->at > b || a > it->at + it->bytes.size()) {
      ++it;
      continue;
    }
    std::memcpy(merged.bytes.data() + (it->at - start), it->bytes.data(), it->bytes.size());
    m_waiting -= it->bytes.size();
    it = m_extents.erase(it);
  }
  uint8_t* at = merged.bytes.data() + (a - start);
  std::memcpy(at, buffer, count);
  if (IsEncrypted()) CryptRange(a, at, static_cast<int>(count), false);
  m_waiting += merged.bytes.size();
  m_extents.push_back(std::move(merged));
  m_position = b;
  m_length = std::max(m_length, b);
}

void CDbMainFile::LockRange(DWORD position, DWORD count) {
  if (m_held) Drain();
  CCipherFile::LockRange(position, count);
}

void CDbMainFile::UnlockRange(DWORD position, DWORD count) {
  if (m_held) Drain();
  CCipherFile::UnlockRange(position, count);
}

void CDbMainFile::Flush() {
  if (m_held) Drain();
  CCipherFile::Flush();
}

void CDbMainFile::Close() {
  if (m_held) {
    Drain();
    m_held = false;
  }
  CCipherFile::Close();
}

void CDbMainFile::Abort() {
  m_extents.clear();
  m_waiting = 0;
  m_held = false;
  CCipherFile::Abort();
}
