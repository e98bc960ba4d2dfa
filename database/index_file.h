// The index engine: one B+-tree per index file, over fixed-size pages (see
// index_format.h). Leaves map keys, in their comparison form, to record
// numbers; equal keys are ordered by record number.
//
// CDbIndexFile is a short-lived accessor: construct it over the open index
// file and the index's descriptor for one operation of its caller, call the
// operation, destroy it. It locks the whole file from the outermost
// BeginAccess to the matching EndAccess, loads the header once, keeps pages in
// a cache (18 clean pages at most, see index_pages.h) and writes the header
// (when changed), the dirty pages and a cut of the file's end only at the
// outermost EndAccess. An operation that fails marks the bracket failed, and
// a failed bracket writes nothing: a refused operation leaves the file as it
// was. Only a rebuild (a bracket begun with a header) writes dirty pages early
// to bound its cache. A caller that changes several files together brackets
// each, runs the operations, and ends every bracket with commit = false when
// one of them failed.
//
// Over a table's index file (CDbIndexStore) the accessor works on the pages
// the file keeps, which every accessor of it shares. While the table holds
// them (opened exclusive, or inside a bulk bracket) there is no lock call and
// the outermost bracket is one operation of the hold: its end commits the
// operation into the held cache, or gives back just its changes when it
// failed. It calls only the file and lock routines of the engine; the table
// layer calls it.
//
// The file is untrusted: page numbers outside the file, unknown page kinds,
// key counts above what a page holds, branches without keys, trees deeper than
// any real index and broken free lists all answer DBERR_NOT_INDEX.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "db_index_desc.h"
#include "index_format.h"
#include "index_pages.h"

class CByteBuffer;

// One page on the way from the root to a leaf. The position is an entry index
// in a leaf (key count: past the last) and a child index in a branch.
struct IndexPathNode {
  int32_t page;
  int32_t keyCount;  // when the page was read
  int32_t position;
};

// -1, 0 or 1: keys in comparison form, field by field in key order.
int CompareIndexKeys(const uint8_t* a, const uint8_t* b, const DbIndexDesc& desc);

class CDbIndexFile {
public:
  static constexpr int kCachePages = 18;
  static constexpr int kEvictPages = 3;

  CDbIndexFile(CCipherFile* file, const DbIndexDesc* desc);
  CDbIndexFile();  // for arrays: Attach later
  ~CDbIndexFile();  // ends its brackets still open; writes nothing
  CDbIndexFile(const CDbIndexFile&) = delete;
  CDbIndexFile& operator=(const CDbIndexFile&) = delete;

  // Over a CDbIndexStore the accessor works on the file's shared pages.
  void Attach(CCipherFile* file, const DbIndexDesc* desc);

  // Access bracket. With a header (a rebuild) the file's header is not read.
  // The outermost EndAccess writes the changes, unless the bracket failed or
  // commit is false.
  int BeginAccess(const DbIndexHeader* header = nullptr);
  int EndAccess(bool commit = true);
  bool Failed() const { return m_pages->failed; }

  // The first entry in index order whose key equals `rawKey` and whose record
  // number is at least `minRecord`; *record = -1 when there is none.
  int Seek(const uint8_t* rawKey, int* record, int minRecord);
  // build = 1: the key is raw and is turned into its comparison form first.
  int Insert(const uint8_t* key, int record, int build);
  int Delete(const uint8_t* key, int record, int build);
  // Moves the entry of `record` from the old raw key to the new one.
  int Update(const uint8_t* oldRawKey, const uint8_t* newRawKey, int record);

  // The comparison form of a raw key: rawKey itself when nothing changes,
  // else the buffer's bytes (key size of them).
  const uint8_t* BuildKey(const uint8_t* rawKey, CByteBuffer& buffer) const;

  // Walking the tree inside an access bracket: Find leaves the path at the
  // first entry whose key is >= the key (in comparison form); *record is that
  // entry's record number when its key is equal, else -1. Next moves to the
  // following entry (DBERR_LAST_KEY at the end); GetEntry reads the current one.
  int Find(const uint8_t* key, int* record);
  int Next();
  int GetEntry(int* record, uint8_t* key);

  // The working header (valid after BeginAccess).
  const DbIndexHeader& GetHeader() const { return m_pages->header; }
  // Inside an access bracket: the name stored for key field k (at most 16
  // bytes); it reaches the file with the header, as any header change does.
  int SetKeyFieldName(int k, const char* name);

private:
  int ReadPage(int page, uint8_t* buffer);
  int ReadTreePage(int page, uint8_t* buffer);
  int WritePage(int page, const uint8_t* bytes);
  int FlushCache();
  void SetGeometry(const DbIndexDesc* desc);
  void EndOutermost(bool held);
  int Finish(int code);  // marks the bracket failed for a code
  int AllocPage(int* page);
  int FreePage(int page);
  int GoLast(int page, uint8_t* key);
  // Insert and Delete: the key built when asked, the file bracketed and
  // checked, then entryOp; exceptions become DBERR_KEY_ACCESS.
  int ChangeEntry(const uint8_t* key, int record, int build, int (CDbIndexFile::*entryOp)(const uint8_t*, int));
  int InsertEntry(const uint8_t* key, int record);
  int SplitLeaf(int level, uint8_t* page, const uint8_t* key, int record, int* newPage, uint8_t* separator);
  int SplitBranch(int level, uint8_t* page, const uint8_t* key, int child, int* newPage, uint8_t* separator);
  int DeleteEntry(const uint8_t* key, int record);
  int RemoveEntry(int level);
  int RemoveChild(int level);
  int UpdateSeparator(int level, const uint8_t* key);
  int CheckAccess() const;
  int Descend(int page);

  uint8_t* EntryAt(uint8_t* page, int i) const { return page + kIndexEntriesOffset + i * m_entrySize; }
  const uint8_t* EntryAt(const uint8_t* page, int i) const {
    return page + kIndexEntriesOffset + i * m_entrySize;
  }
  int Compare(const uint8_t* a, const uint8_t* b) const { return CompareIndexKeys(a, b, m_desc); }

  CCipherFile* m_file = nullptr;
  DbIndexDesc m_desc = {};
  int m_pageSize = 0;
  int m_keySize = 0;
  int m_entrySize = 0;
  int m_keysPerPage = 0;
  int m_half = 0;
  int m_brackets = 0;  // brackets this accessor opened and has not ended
  std::unique_ptr<CIndexPages> m_ownPages;  // over a plain file, made on first use
  CIndexPages* m_pages = nullptr;
  std::vector<IndexPathNode> m_path;
};
