/*
 * Keeps index pages in reusable slots, found by page number through a map and ordered by use
 * through a list linked by slot numbers. Pages read from the file enter clean and changed ones
 * dirty; their bytes reach the file through WriteSlot, either early from MakeRoom and Trim or
 * together from WriteOut. Inside a held operation, Put and DropFrom save a page's earlier state
 * first, and CommitOperation discards those copies while RollbackOperation puts them back.
 * SetPageSize has to come before the first page is added, because it fixes the size of the slot
 * buffers.
 */
#include "index_pages.h"

#include <algorithm>
#include <cstring>

#include "db_errors.h"
#include "db_locks.h"

namespace {
// A held cache is trimmed to this many bytes of pages after an operation;
// an index of a million int keys fits.
constexpr int64_t kHeldCacheBytes = 16 << 20;
constexpr int kRebuildEvictPages = 3;

template <class Body>
int GuardIo(Body&& body) {
  return RunDbAccess(DBERR_KEY_ACCESS, body);
}
}  // namespace

void CIndexPages::SetPageSize(int pageSize) {
  if (pageSize == m_pageSize) return;
  Clear();
  // Clear only moves the slots to the free list, and their buffers still have the old size, so
  // they must go too.
  m_slots.clear();
  m_free.clear();
  m_pageSize = pageSize;
}

int CIndexPages::SlotOf(int page) const {
  auto it = m_index.find(page);
  return it == m_index.end() ? -1 : it->second;
}

void CIndexPages::Unlink(int slot) {
  // Each conditional picks the variable to change: the neighbour's link, or the list end if there
  // is no neighbour. With slots 2, 5, 7 from oldest to newest, unlinking 2 sets m_oldest to 5 and
  // the older link of 5 to -1.
  Slot& s = m_slots[slot];
  (s.older >= 0 ? m_slots[s.older].newer : m_oldest) = s.newer;
  (s.newer >= 0 ? m_slots[s.newer].older : m_newest) = s.older;
  s.older = s.newer = -1;
}

void CIndexPages::LinkNewest(int slot) {
  Slot& s = m_slots[slot];
  s.older = m_newest;
  s.newer = -1;
  (m_newest >= 0 ? m_slots[m_newest].newer : m_oldest) = slot;
  m_newest = slot;
}

// The page must not have a slot yet: a second one would take over the map entry and strand the
// first in the use list. A reused buffer still holds its former page until the caller fills it.
int CIndexPages::NewSlot(int page) {
  int slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = static_cast<int>(m_slots.size());
    m_slots.emplace_back();
    m_slots.back().bytes.reset(new uint8_t[m_pageSize]);
  }
  m_slots[slot].page = page;
  m_slots[slot].dirty = false;
  m_index[page] = slot;
  LinkNewest(slot);
  return slot;
}

// Unwritten changes are lost here, so a caller that needs them writes the slot first. The buffer
// stays for reuse, so a pointer from Find may later show another page.
void CIndexPages::DropSlot(int slot) {
  Unlink(slot);
  m_index.erase(m_slots[slot].page);
  m_slots[slot].page = -1;
  m_slots[slot].dirty = false;
  m_free.push_back(slot);
}

const uint8_t* CIndexPages::Find(int page) {
  const int slot = SlotOf(page);
  if (slot < 0) return nullptr;
  if (slot != m_newest) {
    Unlink(slot);
    LinkNewest(slot);
  }
  return m_slots[slot].bytes.get();
}

void CIndexPages::AddClean(int page, const uint8_t* bytes) {
  const int slot = NewSlot(page);
  std::memcpy(m_slots[slot].bytes.get(), bytes, m_pageSize);
}

// The first change of a page in a held operation keeps what it was.
void CIndexPages::Remember(int page) {
  if (!m_inOperation) return;
  for (const Undo& u : m_undo)
    if (u.page == page) return;
  Undo u{page, false, false, nullptr};
  const int slot = SlotOf(page);
  if (slot >= 0) {
    u.cached = true;
    u.dirty = m_slots[slot].dirty;
    u.bytes.reset(new uint8_t[m_pageSize]);
    std::memcpy(u.bytes.get(), m_slots[slot].bytes.get(), m_pageSize);
  }
  // With cached still false, the record says the page had no slot, and a rollback drops it.
  m_undo.push_back(std::move(u));
}

void CIndexPages::Put(int page, const uint8_t* bytes) {
  Remember(page);
  int slot = SlotOf(page);
  if (slot < 0) {
    slot = NewSlot(page);
  } else if (slot != m_newest) {
    Unlink(slot);
    LinkNewest(slot);
  }
  std::memcpy(m_slots[slot].bytes.get(), bytes, m_pageSize);
  m_slots[slot].dirty = true;
}

void CIndexPages::DropFrom(int page) {
  // Numbers are collected first because DropSlot erases from the map being walked.
  std::vector<int> gone;
  for (const auto& [p, slot] : m_index)
    if (p >= page) gone.push_back(p);
  for (int p : gone) {
    Remember(p);
    DropSlot(SlotOf(p));
  }
}

void CIndexPages::Clear() {
  m_index.clear();
  m_free.clear();
  for (int i = static_cast<int>(m_slots.size()) - 1; i >= 0; --i) {
    m_slots[i].page = -1;
    m_slots[i].dirty = false;
    m_slots[i].older = m_slots[i].newer = -1;
    m_free.push_back(i);
  }
  m_oldest = m_newest = -1;
  headerLoaded = false;
  cutLength = -1;
}

int CIndexPages::WriteSlot(CFile& file, int slot) {
  Slot& s = m_slots[slot];
  const int code = GuardIo([&] {
    file.Seek(static_cast<LONG>(int64_t{s.page} * m_pageSize), CFile::begin);
    file.Write(s.bytes.get(), m_pageSize);
    return 0;
  });
  // A failed write leaves the page dirty, so a later write-out tries it again.
  if (!code) s.dirty = false;
  return code;
}

int CIndexPages::MakeRoom(CFile& file, int limit) {
  if (CachedPages() < limit) return 0;
  if (rebuild) {
    // At a limit of 18 with 18 pages cached, three go and 15 remain, so the next two additions
    // need no eviction.
    for (int i = 0; i < kRebuildEvictPages && m_oldest >= 0; ++i) {
      const int slot = m_oldest;
      if (m_slots[slot].dirty)
        if (int code = WriteSlot(file, slot)) return code;
      DropSlot(slot);
    }
    return 0;
  }
  if (m_held) return 0;
  for (int slot = m_oldest, dropped = 0; slot >= 0 && dropped < kRebuildEvictPages;) {
    // Read before DropSlot, which resets the link to -1.
    const int next = m_slots[slot].newer;
    if (!m_slots[slot].dirty) {
      DropSlot(slot);
      ++dropped;
    }
    slot = next;
  }
  return 0;
}

int CIndexPages::ApplyCut(CFile& file) {
  if (cutLength < 0) return 0;
  const int code = GuardIo([&] {
    file.SetLength(static_cast<DWORD>(cutLength));
    return 0;
  });
  if (!code) cutLength = -1;
  return code;
}

int CIndexPages::WriteOut(CFile& file) {
  int result = ApplyCut(file);
  if (!result && headerLoaded && std::memcmp(&header, &loadedHeader, kIndexHeaderSize) != 0) {
    result = GuardIo([&] {
      file.Seek(0, CFile::begin);
      file.Write(&header, kIndexHeaderSize);
      return 0;
    });
    if (!result) loadedHeader = header;
  }
  // In page order: the file grows front to back.
  std::vector<std::pair<int32_t, int>> dirty;
  for (const auto& [page, slot] : m_index)
    if (m_slots[slot].dirty) dirty.emplace_back(page, slot);
  std::sort(dirty.begin(), dirty.end());
  for (size_t i = 0; i < dirty.size() && !result; ++i) result = WriteSlot(file, dirty[i].second);
  return result;
}

// Oldest first, down to the held size; the cut goes first, so that a page
// written past it is not cut off later.
int CIndexPages::Trim(CFile& file) {
  // Pages of 512 bytes give a limit of 32768, pages of 51200 bytes 327. The inner max avoids
  // dividing by zero while no page size is set.
  const int limit = static_cast<int>(std::max<int64_t>(kHeldCacheBytes / std::max(m_pageSize, 1), 18));
  if (CachedPages() <= limit) return 0;
  if (int code = ApplyCut(file)) return code;
  while (CachedPages() > limit && m_oldest >= 0) {
    const int slot = m_oldest;
    if (m_slots[slot].dirty)
      if (int code = WriteSlot(file, slot)) return code;
    DropSlot(slot);
  }
  return 0;
}

void CIndexPages::Hold() {
  if (m_held || depth > 0) return;  // an operation of its own is running: it keeps its locks
  Clear();
  failed = false;
  rebuild = false;
  m_held = true;
  depth = 1;
}

int CIndexPages::Release(CFile& file, bool write) {
  if (!m_held) return 0;
  // The cache is emptied even when this write fails; the returned code is then the only trace of
  // the lost changes.
  const int code = write ? WriteOut(file) : 0;
  Clear();
  m_undo.clear();
  m_inOperation = false;
  m_held = false;
  depth = 0;
  return code;
}

// A depth above 1 means an operation is running and may still roll back, so nothing is written and
// the answer is 0.
int CIndexPages::WriteBack(CFile& file) { return m_held && depth == 1 ? WriteOut(file) : 0; }

int CIndexPages::Settle(CFile& file) {
  // On failure the cache is kept, with its unwritten pages still dirty.
  if (int code = WriteOut(file)) return code;
  Clear();
  return 0;
}

void CIndexPages::BeginOperation() {
  m_savedHeader = header;
  m_savedLoadedHeader = loadedHeader;
  m_savedHeaderLoaded = headerLoaded;
  m_savedCut = cutLength;
  m_undo.clear();
  m_inOperation = true;
}

void CIndexPages::CommitOperation(CFile& file) {
  // The undo copies go before Trim, since a page written to the file could no longer be taken back
  // by a rollback.
  m_inOperation = false;
  m_undo.clear();
  // A failed early write leaves its pages dirty; the write-back reports it.
  Trim(file);
}

void CIndexPages::RollbackOperation() {
  m_inOperation = false;
  for (Undo& u : m_undo) {
    int slot = SlotOf(u.page);
    if (!u.cached) {
      if (slot >= 0) DropSlot(slot);
      continue;
    }
    if (slot < 0) slot = NewSlot(u.page);
    m_slots[slot].bytes = std::move(u.bytes);
    // A page left dirty by an earlier operation becomes dirty again, so that committed change
    // still gets written.
    m_slots[slot].dirty = u.dirty;
  }
  m_undo.clear();
  header = m_savedHeader;
  loadedHeader = m_savedLoadedHeader;
  headerLoaded = m_savedHeaderLoaded;
  cutLength = m_savedCut;
}
