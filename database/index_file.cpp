// The index engine's B+-tree: access brackets, the page cache, page
// allocation, find/next, insert with splits and delete with merges and
// borrowing. Key building and comparison are in index_key.cpp.
//
// Every page number read from the file is checked before it is used, and a
// walk from the root gives up after kMaxDepth levels (a cycle of child links).
// The path is one vector per accessor, reused by every walk (it stands in
// for a pool of path nodes).
#include "index_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "byte_buffer.h"
#include "cipher_file.h"
#include "db_errors.h"
#include "db_locks.h"

namespace {

// With at least 6 keys per page and half of them kept, 40 levels hold more
// entries than a 32-bit file can.
constexpr int kMaxDepth = 40;

int16_t PageKind(const uint8_t* page) {
  int16_t v;
  memcpy(&v, page, 2);
  return v;
}
int PageKeyCount(const uint8_t* page) {
  int16_t v;
  memcpy(&v, page + 2, 2);
  return v;
}
void SetPageHead(uint8_t* page, int kind, int count) {
  int16_t k = static_cast<int16_t>(kind), c = static_cast<int16_t>(count);
  memcpy(page, &k, 2);
  memcpy(page + 2, &c, 2);
}
int32_t GetInt(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}
void SetInt(uint8_t* p, int32_t v) { memcpy(p, &v, 4); }

// Runs file input or output, turning what it throws into a code.
template <class Body>
int GuardIo(Body&& body) {
  try {
    return body();
  } catch (CException* e) {
    return ExceptionToDbError(e, DBERR_KEY_ACCESS);
  } catch (...) {
    return DBERR_KEY_ACCESS;
  }
}

}  // namespace

CDbIndexFile::CDbIndexFile() = default;

CDbIndexFile::CDbIndexFile(CCipherFile* file, const DbIndexDesc* desc) { Attach(file, desc); }

CDbIndexFile::~CDbIndexFile() {
  while (m_brackets > 0) EndAccess(false);
}

void CDbIndexFile::Attach(CCipherFile* file, const DbIndexDesc* desc) {
  m_file = file;
  if (auto* store = dynamic_cast<CDbIndexStore*>(file)) {
    m_pages = &store->pages;
  } else {
    if (!m_ownPages) m_ownPages = std::make_unique<CIndexPages>();
    m_pages = m_ownPages.get();
  }
  SetGeometry(desc);
}

void CDbIndexFile::SetGeometry(const DbIndexDesc* desc) {
  if (desc) m_desc = *desc;
  // Page geometry comes from the page and key sizes, not from the derived words.
  m_pageSize = m_desc.pageSize;
  m_keySize = m_desc.keySize;
  m_entrySize = m_keySize + 4;
  m_keysPerPage = m_pageSize >= kIndexMinPageSize && m_keySize > 0 ? IndexKeysPerPage(m_pageSize, m_keySize) : 0;
  m_half = m_keysPerPage / 2;
}

// The descriptor and the working header must describe a tree we can walk.
int CDbIndexFile::CheckAccess() const {
  const DbIndexHeader& h = m_pages->header;
  if (m_pageSize < kIndexMinPageSize || m_keySize < 1 || m_keySize > kIndexMaxKeySize) return DBERR_NOT_INDEX;
  if (m_desc.keyFieldCount < 1 || m_desc.keyFieldCount > kIndexMaxKeyFields) return DBERR_NOT_INDEX;
  int sum = 0;
  for (int i = 0; i < m_desc.keyFieldCount; i++) {
    int kind = m_desc.keyTypes[i];
    static const int kSizes[10] = {0, 1, 2, 4, 8, 4, 8, 1, 8, 4};
    if (kind < 0) {
      if (kind < -kIndexMaxKeySize) return DBERR_NOT_INDEX;
      sum += -kind;
    } else if (kind >= 1 && kind <= 9) {
      sum += kSizes[kind];
    } else {
      return DBERR_NOT_INDEX;
    }
  }
  if (sum != m_keySize) return DBERR_NOT_INDEX;
  if (h.pageSize != m_pageSize || h.keySize != m_keySize) return DBERR_NOT_INDEX;
  if (h.pageCount < 2 || h.rootPage < 1 || h.rootPage >= h.pageCount) return DBERR_NOT_INDEX;
  if (h.freePageCount < 0 || h.freePageCount >= h.pageCount) return DBERR_NOT_INDEX;
  if (h.firstFreePage < 0 || h.firstFreePage >= h.pageCount) return DBERR_NOT_INDEX;
  // Every page must lie within a 32-bit file position.
  if (static_cast<int64_t>(h.pageCount) * m_pageSize > 0x7FFFFFFF) return DBERR_NOT_INDEX;
  return 0;
}

// ---- Access bracket ----

// The outermost bracket of an operation: outside a hold it locks the file;
// inside one a rebuild first writes out what the hold keeps (it writes the
// file directly), and any other operation keeps a savepoint.
int CDbIndexFile::BeginAccess(const DbIndexHeader* header) {
  if (!m_file) return DBERR_NOT_OPEN;
  CIndexPages& p = *m_pages;
  const bool held = p.IsHeld();
  if (p.depth <= p.BaseDepth()) {
    if (!held) {
      int code = LockFileRegion(*m_file, kDbWholeFile, 1);
      if (code) return code;
    } else if (header) {
      if (int code = p.Settle(*m_file)) return code;
    }
    p.SetPageSize(m_pageSize);
    p.depth = p.BaseDepth();
    p.failed = false;
    p.rebuild = header != nullptr;
    if (!held) p.cutLength = -1;
    if (held && !header) p.BeginOperation();
  }
  p.depth++;
  m_brackets++;
  if (p.headerLoaded) return 0;
  if (header) {
    p.header = *header;
  } else {
    int code = GuardIo([&] {
      m_file->Seek(0, CFile::begin);
      return m_file->Read(&p.header, kIndexHeaderSize) == UINT(kIndexHeaderSize) ? 0 : DBERR_KEY_ACCESS;
    });
    if (code) {
      // Nothing was loaded: the bracket ends here, so the caller's EndAccess is not needed.
      m_brackets--;
      p.failed = true;
      if (--p.depth == p.BaseDepth()) EndOutermost(held);
      return code;
    }
  }
  p.loadedHeader = p.header;
  p.headerLoaded = true;
  return 0;
}

// The end of an operation's outermost bracket (p.depth is back at the base).
void CDbIndexFile::EndOutermost(bool held) {
  CIndexPages& p = *m_pages;
  if (!held) {
    LockFileRegion(*m_file, kDbWholeFile, 0);
    // A table's file is read again by its next bracket: other processes write it.
    if (m_pages != m_ownPages.get()) p.Clear();
  } else if (!p.rebuild) {
    if (p.failed)
      p.RollbackOperation();
    else
      p.CommitOperation(*m_file);
  }
  p.rebuild = false;
}

int CDbIndexFile::EndAccess(bool commit) {
  if (m_brackets <= 0) return 0;
  CIndexPages& p = *m_pages;
  if (!m_file || p.depth <= p.BaseDepth()) {
    m_brackets = 0;  // the hold was given up under the accessor
    return 0;
  }
  if (!commit) p.failed = true;
  m_brackets--;
  if (--p.depth > p.BaseDepth()) return 0;
  const bool held = p.IsHeld();
  int result = 0;
  if (held && !p.rebuild) {
    // The held cache takes the operation, or gives it back.
  } else if (p.failed) {
    // Nothing is written; what was read is read again by the next bracket.
    p.header = p.loadedHeader;
    p.Clear();
  } else {
    result = p.WriteOut(*m_file);
  }
  EndOutermost(held);
  return result;
}

int CDbIndexFile::SetKeyFieldName(int k, const char* name) {
  if (m_brackets <= 0 || !m_pages->headerLoaded) return DBERR_KEY_ACCESS;
  DbIndexHeader& h = m_pages->header;
  const size_t length = name ? std::strlen(name) : 0;
  if (k < 0 || k >= h.keyFieldCount || k >= kIndexMaxKeyFields || length >= kIndexFieldNameSize)
    return DBERR_NOT_INDEX;
  std::memset(h.keyFieldNames[k], 0, kIndexFieldNameSize);
  std::memcpy(h.keyFieldNames[k], name, length);
  return 0;
}

int CDbIndexFile::Finish(int code) {
  if (code) m_pages->failed = true;
  return code;
}

// ---- Page cache ----

int CDbIndexFile::FlushCache() { return m_pages->MakeRoom(*m_file, kCachePages); }

int CDbIndexFile::ReadPage(int page, uint8_t* buffer) {
  if (page < 1 || page >= m_pages->header.pageCount) return DBERR_NOT_INDEX;
  if (const uint8_t* cached = m_pages->Find(page)) {
    memcpy(buffer, cached, m_pageSize);
    return 0;
  }
  int code = GuardIo([&] {
    m_file->Seek(page * m_pageSize, CFile::begin);
    return m_file->Read(buffer, m_pageSize) == UINT(m_pageSize) ? 0 : DBERR_KEY_ACCESS;
  });
  if (code) return code;
  if ((code = FlushCache()) != 0) return code;
  m_pages->AddClean(page, buffer);
  return 0;
}

// A leaf or branch whose key count fits the page; branches have keys.
int CDbIndexFile::ReadTreePage(int page, uint8_t* buffer) {
  int code = ReadPage(page, buffer);
  if (code) return code;
  int kind = PageKind(buffer), count = PageKeyCount(buffer);
  if (count < 0 || count > m_keysPerPage) return DBERR_NOT_INDEX;
  if (kind == INDEX_PAGE_LEAF) return 0;
  if (kind == INDEX_PAGE_BRANCH && count >= 1) return 0;
  return DBERR_NOT_INDEX;
}

int CDbIndexFile::WritePage(int page, const uint8_t* bytes) {
  if (page < 1 || page >= m_pages->header.pageCount) return DBERR_NOT_INDEX;
  if (m_pages->Find(page) == nullptr)
    if (int code = FlushCache()) return code;
  m_pages->Put(page, bytes);
  return 0;
}

// ---- Page allocation ----

int CDbIndexFile::AllocPage(int* page) {
  DbIndexHeader& h = m_pages->header;
  if (h.freePageCount > 0) {
    int p = h.firstFreePage;
    std::vector<uint8_t> buffer(m_pageSize);
    int code = ReadPage(p, buffer.data());
    if (code) return code;
    int next = GetInt(buffer.data() + offsetof(IndexFreePage, nextFree));
    if (PageKind(buffer.data()) != INDEX_PAGE_FREE || next < 0 || next >= h.pageCount) return DBERR_NOT_INDEX;
    h.firstFreePage = next;
    h.freePageCount--;
    *page = p;
    return 0;
  }
  if (h.pageCount >= 0x7FFFFFFF / m_pageSize) return DBERR_KEY_ACCESS;
  *page = h.pageCount++;
  return 0;
}

int CDbIndexFile::FreePage(int n) {
  DbIndexHeader& h = m_pages->header;
  if (n < 1 || n >= h.pageCount) return DBERR_NOT_INDEX;
  std::vector<uint8_t> buffer(m_pageSize);
  uint8_t* b = buffer.data();
  int code;
  if (n + 1 < h.pageCount) {
    if (h.firstFreePage > 0) {
      if ((code = ReadPage(h.firstFreePage, b)) != 0) return code;
      if (PageKind(b) != INDEX_PAGE_FREE) return DBERR_NOT_INDEX;
      SetInt(b + offsetof(IndexFreePage, previousFree), n);
      if ((code = WritePage(h.firstFreePage, b)) != 0) return code;
    }
    memset(b, 0, m_pageSize);
    SetPageHead(b, INDEX_PAGE_FREE, 0);
    SetInt(b + offsetof(IndexFreePage, nextFree), h.firstFreePage);
    if ((code = WritePage(n, b)) != 0) return code;
    h.firstFreePage = n;
    h.freePageCount++;
    return 0;
  }

  // The last page: cut the file, and with it the free pages right below.
  int m = n - 1;
  while (m > 1) {
    if ((code = ReadPage(m, b)) != 0) return code;
    if (PageKind(b) != INDEX_PAGE_FREE) break;
    int previous = GetInt(b + offsetof(IndexFreePage, previousFree));
    int next = GetInt(b + offsetof(IndexFreePage, nextFree));
    if (previous < 0 || previous >= h.pageCount || next < 0 || next >= h.pageCount) return DBERR_NOT_INDEX;
    std::vector<uint8_t> link(m_pageSize);
    bool first = h.firstFreePage == m;
    if (first) {
      h.firstFreePage = next;
    } else if (previous > 0) {
      if ((code = ReadPage(previous, link.data())) != 0) return code;
      SetInt(link.data() + offsetof(IndexFreePage, nextFree), next);
      if ((code = WritePage(previous, link.data())) != 0) return code;
    }
    if (next > 0) {
      if ((code = ReadPage(next, link.data())) != 0) return code;
      SetInt(link.data() + offsetof(IndexFreePage, previousFree), first ? 0 : previous);
      if ((code = WritePage(next, link.data())) != 0) return code;
    }
    if (h.freePageCount > 0) h.freePageCount--;
    m--;
  }
  h.pageCount = std::max(m + 1, 2);
  m_pages->DropFrom(h.pageCount);
  // The cut waits for the end of the bracket, like every other write; pages
  // past it are not read again (page numbers are checked against the count).
  const int64_t cut = int64_t(h.pageCount) * m_pageSize;
  int64_t& pending = m_pages->cutLength;
  pending = pending < 0 ? cut : std::min(pending, cut);
  return 0;
}

// ---- Walking ----

// Appends nodes from `page` down to a leaf along child 0 of every branch.
int CDbIndexFile::Descend(int page) {
  std::vector<uint8_t> buffer(m_pageSize);
  for (;;) {
    if (int(m_path.size()) >= kMaxDepth) return DBERR_NOT_INDEX;
    int code = ReadTreePage(page, buffer.data());
    if (code) return code;
    int count = PageKeyCount(buffer.data());
    m_path.push_back({page, count, 0});
    if (PageKind(buffer.data()) == INDEX_PAGE_LEAF) return count > 0 ? 0 : DBERR_NOT_INDEX;
    page = GetInt(EntryAt(buffer.data(), 0));
  }
}

int CDbIndexFile::Find(const uint8_t* key, int* record) {
  *record = -1;
  m_path.clear();
  std::vector<uint8_t> buffer(m_pageSize);
  uint8_t* b = buffer.data();
  int page = m_pages->header.rootPage;
  for (;;) {
    if (int(m_path.size()) >= kMaxDepth) return DBERR_NOT_INDEX;
    int code = ReadTreePage(page, b);
    if (code) return code;
    int count = PageKeyCount(b);
    // First entry whose key is >= the key.
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (Compare(EntryAt(b, mid) + 4, key) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    m_path.push_back({page, count, lo});
    if (PageKind(b) == INDEX_PAGE_LEAF) {
      if (count == 0 && m_path.size() > 1) return DBERR_NOT_INDEX;  // only the root may be empty
      if (lo < count && Compare(EntryAt(b, lo) + 4, key) == 0) *record = GetInt(EntryAt(b, lo));
      return 0;
    }
    page = GetInt(EntryAt(b, lo));
  }
}

int CDbIndexFile::Next() {
  if (m_path.empty()) return DBERR_LAST_KEY;
  IndexPathNode& leaf = m_path.back();
  if (leaf.position < leaf.keyCount - 1) {
    leaf.position++;
    return 0;
  }
  int level = int(m_path.size()) - 2;
  while (level >= 0 && m_path[level].position >= m_path[level].keyCount) level--;
  if (level < 0) return DBERR_LAST_KEY;
  m_path.resize(level + 1);
  IndexPathNode& node = m_path[level];
  node.position++;
  std::vector<uint8_t> buffer(m_pageSize);
  int code = ReadTreePage(node.page, buffer.data());
  if (code) return code;
  return Descend(GetInt(EntryAt(buffer.data(), node.position)));
}

int CDbIndexFile::GetEntry(int* record, uint8_t* key) {
  if (m_path.empty()) return DBERR_LAST_KEY;
  const IndexPathNode& leaf = m_path.back();
  if (leaf.position < 0 || leaf.position >= leaf.keyCount) return DBERR_LAST_KEY;
  std::vector<uint8_t> buffer(m_pageSize);
  int code = ReadTreePage(leaf.page, buffer.data());
  if (code) return code;
  if (leaf.position >= PageKeyCount(buffer.data())) return DBERR_NOT_INDEX;
  const uint8_t* entry = EntryAt(buffer.data(), leaf.position);
  if (record) *record = GetInt(entry);
  if (key) memcpy(key, entry + 4, m_keySize);
  return 0;
}

// The largest key of the subtree under `page`.
int CDbIndexFile::GoLast(int page, uint8_t* key) {
  std::vector<uint8_t> buffer(m_pageSize);
  uint8_t* b = buffer.data();
  for (int depth = 0; depth < kMaxDepth; depth++) {
    int code = ReadTreePage(page, b);
    if (code) return code;
    int count = PageKeyCount(b);
    if (PageKind(b) == INDEX_PAGE_LEAF) {
      if (count < 1) return DBERR_NOT_INDEX;
      memcpy(key, EntryAt(b, count - 1) + 4, m_keySize);
      return 0;
    }
    page = GetInt(EntryAt(b, count));
  }
  return DBERR_NOT_INDEX;
}

int CDbIndexFile::UpdateSeparator(int level, const uint8_t* key) {
  for (int j = level - 1; j >= 0; j--) {
    IndexPathNode& node = m_path[j];
    if (node.position >= node.keyCount) continue;
    std::vector<uint8_t> buffer(m_pageSize);
    int code = ReadTreePage(node.page, buffer.data());
    if (code) return code;
    if (node.position >= PageKeyCount(buffer.data())) return DBERR_NOT_INDEX;
    uint8_t* slot = EntryAt(buffer.data(), node.position) + 4;
    if (memcmp(slot, key, m_keySize) == 0) return 0;
    memcpy(slot, key, m_keySize);
    return WritePage(node.page, buffer.data());
  }
  return 0;
}

// ---- Operations ----

int CDbIndexFile::Seek(const uint8_t* rawKey, int* record, int minRecord) {
  *record = -1;
  int code = BeginAccess();
  if (code) return code;
  try {
    CByteBuffer keyBuffer;
    const uint8_t* key = BuildKey(rawKey, keyBuffer);
    std::vector<uint8_t> entryKey(m_keySize);
    int found = -1;
    code = CheckAccess();
    if (!code) code = Find(key, &found);
    while (!code && found != -1 && found < minRecord) {
      code = Next();
      if (!code) code = GetEntry(&found, entryKey.data());
      if (code == DBERR_LAST_KEY || (!code && Compare(entryKey.data(), key) != 0)) {
        code = 0;
        found = -1;
      }
    }
    if (!code) *record = found;
  } catch (...) {
    code = DBERR_KEY_ACCESS;
  }
  Finish(code);
  int end = EndAccess();
  return code ? code : end;
}

int CDbIndexFile::ChangeEntry(const uint8_t* key, int record, int build,
                              int (CDbIndexFile::*entryOp)(const uint8_t*, int)) {
  int code = BeginAccess();
  if (code) return code;
  try {
    CByteBuffer keyBuffer;
    const uint8_t* k = build ? BuildKey(key, keyBuffer) : key;
    code = CheckAccess();
    if (!code) code = (this->*entryOp)(k, record);
  } catch (...) {
    code = DBERR_KEY_ACCESS;
  }
  Finish(code);
  int end = EndAccess();
  return code ? code : end;
}

int CDbIndexFile::Insert(const uint8_t* key, int record, int build) {
  return ChangeEntry(key, record, build, &CDbIndexFile::InsertEntry);
}

int CDbIndexFile::Delete(const uint8_t* key, int record, int build) {
  return ChangeEntry(key, record, build, &CDbIndexFile::DeleteEntry);
}

int CDbIndexFile::Update(const uint8_t* oldRawKey, const uint8_t* newRawKey, int record) {
  if (m_keySize < 1 || m_keySize > kIndexMaxKeySize) return DBERR_NOT_INDEX;
  if (memcmp(oldRawKey, newRawKey, m_keySize) == 0) return 0;
  CByteBuffer oldBuffer, newBuffer;
  const uint8_t* oldKey;
  const uint8_t* newKey;
  try {
    oldKey = BuildKey(oldRawKey, oldBuffer);
    newKey = BuildKey(newRawKey, newBuffer);
  } catch (...) {
    return DBERR_KEY_ACCESS;
  }
  if (oldKey != oldRawKey && newKey != newRawKey && memcmp(oldKey, newKey, m_keySize) == 0) return 0;
  int code = BeginAccess();
  if (code) return code;
  try {
    code = CheckAccess();
    if (!code) {
      code = DeleteEntry(oldKey, record);
      if (code == DBERR_KEY_NOT_FOUND) code = 0;  // a missing old entry is no error
      if (!code) code = InsertEntry(newKey, record);
    }
  } catch (...) {
    code = DBERR_KEY_ACCESS;
  }
  Finish(code);  // a refused update writes nothing, the delete included
  int end = EndAccess();
  return code ? code : end;
}

// ---- Insert ----

int CDbIndexFile::InsertEntry(const uint8_t* key, int record) {
  int found;
  int code = Find(key, &found);
  if (code) return code;
  if (found != -1 && found <= record) {
    if (found == record) return 0;
    std::vector<uint8_t> entryKey(m_keySize);
    for (;;) {
      code = Next();
      if (code == DBERR_LAST_KEY) {
        m_path.back().position = m_path.back().keyCount;
        break;
      }
      if (!code) code = GetEntry(&found, entryKey.data());
      if (code) return code;
      if (Compare(entryKey.data(), key) != 0 || found > record) break;
      if (found == record) return 0;
    }
  }

  std::vector<uint8_t> buffer(m_pageSize);
  uint8_t* b = buffer.data();
  int level = int(m_path.size()) - 1;
  IndexPathNode& leaf = m_path[level];
  if ((code = ReadTreePage(leaf.page, b)) != 0) return code;
  int count = PageKeyCount(b);
  int pos = leaf.position;
  if (pos < 0 || pos > count) return DBERR_NOT_INDEX;
  if (count < m_keysPerPage) {
    memmove(EntryAt(b, pos + 1), EntryAt(b, pos), size_t(count - pos) * m_entrySize);
    SetInt(EntryAt(b, pos), record);
    memcpy(EntryAt(b, pos) + 4, key, m_keySize);
    SetPageHead(b, INDEX_PAGE_LEAF, count + 1);
    return WritePage(leaf.page, b);
  }

  int newPage;
  std::vector<uint8_t> separator(m_keySize);
  if ((code = SplitLeaf(level, b, key, record, &newPage, separator.data())) != 0) return code;
  // Carry (old page, new page, separator) up the path.
  for (level--; level >= 0; level--) {
    IndexPathNode& node = m_path[level];
    if ((code = ReadTreePage(node.page, b)) != 0) return code;
    count = PageKeyCount(b);
    pos = node.position;
    if (pos < 0 || pos > count) return DBERR_NOT_INDEX;
    if (count < m_keysPerPage) {
      memmove(EntryAt(b, pos + 1), EntryAt(b, pos), size_t(count - pos) * m_entrySize + 4);
      SetInt(EntryAt(b, pos), m_path[level + 1].page);
      memcpy(EntryAt(b, pos) + 4, separator.data(), m_keySize);
      SetInt(EntryAt(b, pos + 1), newPage);
      SetPageHead(b, INDEX_PAGE_BRANCH, count + 1);
      return WritePage(node.page, b);
    }
    int child = newPage;
    std::vector<uint8_t> up(separator);
    if ((code = SplitBranch(level, b, up.data(), child, &newPage, separator.data())) != 0) return code;
  }

  // The root was split: a new root over the two halves.
  int root;
  if ((code = AllocPage(&root)) != 0) return code;
  memset(b, 0, m_pageSize);
  SetPageHead(b, INDEX_PAGE_BRANCH, 1);
  SetInt(EntryAt(b, 0), m_path[0].page);
  memcpy(EntryAt(b, 0) + 4, separator.data(), m_keySize);
  SetInt(EntryAt(b, 1), newPage);
  if ((code = WritePage(root, b)) != 0) return code;
  m_pages->header.rootPage = root;
  return 0;
}

int CDbIndexFile::SplitLeaf(int level, uint8_t* page, const uint8_t* key, int record, int* newPage,
                            uint8_t* separator) {
  int code = AllocPage(newPage);
  if (code) return code;
  const int n = m_keysPerPage, pos = m_path[level].position;
  std::vector<uint8_t> all(size_t(n + 1) * m_entrySize);
  memcpy(all.data(), EntryAt(page, 0), size_t(pos) * m_entrySize);
  SetInt(&all[size_t(pos) * m_entrySize], record);
  memcpy(&all[size_t(pos) * m_entrySize + 4], key, m_keySize);
  memcpy(&all[size_t(pos + 1) * m_entrySize], EntryAt(page, pos), size_t(n - pos) * m_entrySize);

  memset(page, 0, m_pageSize);
  SetPageHead(page, INDEX_PAGE_LEAF, m_half);
  memcpy(EntryAt(page, 0), all.data(), size_t(m_half) * m_entrySize);
  memcpy(separator, &all[size_t(m_half - 1) * m_entrySize + 4], m_keySize);
  if ((code = WritePage(m_path[level].page, page)) != 0) return code;

  memset(page, 0, m_pageSize);
  SetPageHead(page, INDEX_PAGE_LEAF, n + 1 - m_half);
  memcpy(EntryAt(page, 0), &all[size_t(m_half) * m_entrySize], size_t(n + 1 - m_half) * m_entrySize);
  return WritePage(*newPage, page);
}

// `page` holds the full branch of path level `level`; the split child's
// separator `key` and new right sibling `child` go in at the node's position.
int CDbIndexFile::SplitBranch(int level, uint8_t* page, const uint8_t* key, int child, int* newPage,
                              uint8_t* separator) {
  const int n = m_keysPerPage, h = m_half, pos = m_path[level].position;
  int code = AllocPage(newPage);
  if (code) return code;
  // N + 1 keys and N + 2 children as N + 1 entries and a trailing child.
  std::vector<uint8_t> all(size_t(n + 1) * m_entrySize + 4);
  auto at = [&](int i) { return &all[size_t(i) * m_entrySize]; };
  memcpy(at(0), EntryAt(page, 0), size_t(n) * m_entrySize + 4);
  memmove(at(pos + 1), at(pos), size_t(n - pos) * m_entrySize + 4);
  memcpy(at(pos) + 4, key, m_keySize);  // the child at pos stays the old page
  SetInt(at(pos + 1), child);

  memset(page, 0, m_pageSize);
  SetPageHead(page, INDEX_PAGE_BRANCH, h);
  memcpy(EntryAt(page, 0), at(0), size_t(h) * m_entrySize + 4);  // key H goes up
  memcpy(separator, at(h) + 4, m_keySize);
  if ((code = WritePage(m_path[level].page, page)) != 0) return code;

  memset(page, 0, m_pageSize);
  SetPageHead(page, INDEX_PAGE_BRANCH, n - h);
  memcpy(EntryAt(page, 0), at(h + 1), size_t(n - h) * m_entrySize + 4);
  return WritePage(*newPage, page);
}

// ---- Delete ----

int CDbIndexFile::DeleteEntry(const uint8_t* key, int record) {
  int found;
  int code = Find(key, &found);
  if (code) return code;
  if (found == -1 || found > record) return DBERR_KEY_NOT_FOUND;
  std::vector<uint8_t> entryKey(m_keySize);
  while (found < record) {
    code = Next();
    if (code == DBERR_LAST_KEY) return DBERR_KEY_NOT_FOUND;
    if (!code) code = GetEntry(&found, entryKey.data());
    if (code) return code;
    if (Compare(entryKey.data(), key) != 0 || found > record) return DBERR_KEY_NOT_FOUND;
  }
  return RemoveEntry(int(m_path.size()) - 1);
}

int CDbIndexFile::RemoveEntry(int level) {
  std::vector<uint8_t> buffer(m_pageSize);
  uint8_t* b = buffer.data();
  IndexPathNode& leaf = m_path[level];
  int code = ReadTreePage(leaf.page, b);
  if (code) return code;
  int count = PageKeyCount(b), pos = leaf.position;
  if (pos < 0 || pos >= count) return DBERR_NOT_INDEX;
  if (count >= 2) {
    if (pos == count - 1) {
      std::vector<uint8_t> largest(EntryAt(b, pos - 1) + 4, EntryAt(b, pos - 1) + 4 + m_keySize);
      if ((code = UpdateSeparator(level, largest.data())) != 0) return code;
    }
    memmove(EntryAt(b, pos), EntryAt(b, pos + 1), size_t(count - pos - 1) * m_entrySize);
    memset(EntryAt(b, count - 1), 0, m_entrySize);
    SetPageHead(b, INDEX_PAGE_LEAF, count - 1);
    leaf.keyCount = count - 1;
    return WritePage(leaf.page, b);
  }
  if (level == 0) {
    memset(b, 0, m_pageSize);
    leaf.keyCount = 0;
    return WritePage(leaf.page, b);
  }
  if ((code = FreePage(leaf.page)) != 0) return code;
  m_path.resize(level);
  return RemoveChild(level - 1);
}

// The child at the node's position is gone from the branch of path `level`.
int CDbIndexFile::RemoveChild(int level) {
  std::vector<uint8_t> buffer(m_pageSize), sibling(m_pageSize), largest(m_keySize);
  uint8_t* b = buffer.data();
  uint8_t* s = sibling.data();
  IndexPathNode& node = m_path[level];
  int code = ReadTreePage(node.page, b);
  if (code) return code;
  const int count = PageKeyCount(b), p = node.position;
  if (PageKind(b) != INDEX_PAGE_BRANCH || p < 0 || p > count) return DBERR_NOT_INDEX;

  if (count >= 2) {
    if (p < count) {
      // Child p and key p go; the entries from p + 1 and the last child move down.
      memmove(EntryAt(b, p), EntryAt(b, p + 1), size_t(count - p - 1) * m_entrySize + 4);
    }
    // For p = count the last key and the last child go; child count - 1 stays last.
    memset(EntryAt(b, count - 1) + 4, 0, m_entrySize);
    SetPageHead(b, INDEX_PAGE_BRANCH, count - 1);
    node.keyCount = count - 1;
    node.position = std::min(p, count - 1);
    if ((code = WritePage(node.page, b)) != 0) return code;
    if (node.position == node.keyCount) {
      if ((code = GoLast(node.page, largest.data())) != 0) return code;
      return UpdateSeparator(level, largest.data());
    }
    return 0;
  }

  // One key: the branch is down to one child c.
  const int c = GetInt(EntryAt(b, p == 0 ? 1 : 0));
  if (level == 0) {
    m_pages->header.rootPage = c;
    return FreePage(node.page);
  }
  IndexPathNode& parent = m_path[level - 1];
  std::vector<uint8_t> parentBuffer(m_pageSize);
  uint8_t* pb = parentBuffer.data();
  if ((code = ReadTreePage(parent.page, pb)) != 0) return code;
  const int pc = PageKeyCount(pb), e = parent.position;
  if (PageKind(pb) != INDEX_PAGE_BRANCH || e < 0 || e > pc) return DBERR_NOT_INDEX;
  const int n = m_keysPerPage, h = m_half;

  // The largest key under c.
  std::vector<uint8_t> largestC(m_keySize);
  if (p == 1)
    memcpy(largestC.data(), EntryAt(b, 0) + 4, m_keySize);
  else if ((code = GoLast(c, largestC.data())) != 0)
    return code;

  if (e > 0) {
    int left = GetInt(EntryAt(pb, e - 1));
    if ((code = ReadTreePage(left, s)) != 0) return code;
    int lc = PageKeyCount(s);
    if (PageKind(s) != INDEX_PAGE_BRANCH) return DBERR_NOT_INDEX;
    if (lc < n) {
      // Merge into the left sibling: its old last child gets a key, c follows.
      if ((code = GoLast(left, largest.data())) != 0) return code;
      memcpy(EntryAt(s, lc) + 4, largest.data(), m_keySize);
      SetInt(EntryAt(s, lc + 1), c);
      SetPageHead(s, INDEX_PAGE_BRANCH, lc + 1);
      if ((code = WritePage(left, s)) != 0) return code;
      if ((code = FreePage(node.page)) != 0) return code;
      // The parent's key e - 1 now bounds the left sibling, c included.
      if ((code = ReadTreePage(parent.page, pb)) != 0) return code;
      if (memcmp(EntryAt(pb, e - 1) + 4, largestC.data(), m_keySize) != 0) {
        memcpy(EntryAt(pb, e - 1) + 4, largestC.data(), m_keySize);
        if ((code = WritePage(parent.page, pb)) != 0) return code;
      }
      m_path.resize(level);
      return RemoveChild(level - 1);
    }
  }
  if (e < pc) {
    int right = GetInt(EntryAt(pb, e + 1));
    if ((code = ReadTreePage(right, s)) != 0) return code;
    int rc = PageKeyCount(s);
    if (PageKind(s) != INDEX_PAGE_BRANCH) return DBERR_NOT_INDEX;
    if (rc < n) {
      // Merge into the right sibling: c becomes its child 0.
      memmove(EntryAt(s, 1), EntryAt(s, 0), size_t(rc) * m_entrySize + 4);
      SetInt(EntryAt(s, 0), c);
      memcpy(EntryAt(s, 0) + 4, largestC.data(), m_keySize);
      SetPageHead(s, INDEX_PAGE_BRANCH, rc + 1);
      if ((code = WritePage(right, s)) != 0) return code;
      if ((code = FreePage(node.page)) != 0) return code;
      m_path.resize(level);
      return RemoveChild(level - 1);
    }
  }
  if (pc < 1) return DBERR_NOT_INDEX;

  if (e == 0) {
    // Borrow from the full right sibling: c, then its first H children.
    int right = GetInt(EntryAt(pb, 1));
    if ((code = ReadTreePage(right, s)) != 0) return code;
    int rc = PageKeyCount(s);
    if (rc < h) return DBERR_NOT_INDEX;
    memset(b, 0, m_pageSize);
    SetPageHead(b, INDEX_PAGE_BRANCH, h);
    SetInt(EntryAt(b, 0), c);
    memcpy(EntryAt(b, 0) + 4, largestC.data(), m_keySize);
    memcpy(EntryAt(b, 1), EntryAt(s, 0), size_t(h - 1) * m_entrySize + 4);
    memset(EntryAt(b, h) + 4, 0, m_keySize);
    memmove(EntryAt(s, 0), EntryAt(s, h), size_t(rc - h) * m_entrySize + 4);
    memset(EntryAt(s, rc - h) + 4, 0, m_pageSize - (kIndexEntriesOffset + (rc - h) * m_entrySize + 4));
    SetPageHead(s, INDEX_PAGE_BRANCH, rc - h);
    if ((code = WritePage(node.page, b)) != 0) return code;
    if ((code = WritePage(right, s)) != 0) return code;
    if ((code = GoLast(node.page, largest.data())) != 0) return code;
    if ((code = ReadTreePage(parent.page, pb)) != 0) return code;
    memcpy(EntryAt(pb, 0) + 4, largest.data(), m_keySize);
    return WritePage(parent.page, pb);
  }

  // Borrow from the full left sibling: its last H children, then c.
  int left = GetInt(EntryAt(pb, e - 1));
  if ((code = ReadTreePage(left, s)) != 0) return code;
  int lc = PageKeyCount(s);
  if (lc < h) return DBERR_NOT_INDEX;
  memset(b, 0, m_pageSize);
  SetPageHead(b, INDEX_PAGE_BRANCH, h);
  memcpy(EntryAt(b, 0), EntryAt(s, lc - h + 1), size_t(h - 1) * m_entrySize + 4);
  // Key H - 1 bounds the left sibling's old last subtree.
  if ((code = GoLast(GetInt(EntryAt(s, lc)), largest.data())) != 0) return code;
  memcpy(EntryAt(b, h - 1) + 4, largest.data(), m_keySize);
  SetInt(EntryAt(b, h), c);
  memset(EntryAt(s, lc - h) + 4, 0, m_pageSize - (kIndexEntriesOffset + (lc - h) * m_entrySize + 4));
  SetPageHead(s, INDEX_PAGE_BRANCH, lc - h);
  if ((code = WritePage(node.page, b)) != 0) return code;
  if ((code = WritePage(left, s)) != 0) return code;
  if ((code = GoLast(left, largest.data())) != 0) return code;
  if ((code = ReadTreePage(parent.page, pb)) != 0) return code;
  memcpy(EntryAt(pb, e - 1) + 4, largest.data(), m_keySize);
  if ((code = WritePage(parent.page, pb)) != 0) return code;
  // The branch's own bound changes when its last child was the one removed.
  node.keyCount = h;
  node.position = h;
  return UpdateSeparator(level, largestC.data());
}
