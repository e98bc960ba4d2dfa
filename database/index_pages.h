// The pages of an index file that the index engine works on, and the index
// files of a table, which keep them between operations.
//
// CIndexPages is the header and page cache of access brackets (see
// index_file.h): pages by number, each clean (as in the file) or dirty
// (changed, not yet written), the header as loaded and as changed, and the
// cut of the file's end that waits for the end of the bracket.
//
// A held cache (Hold) belongs to an index file that no other process can
// reach: its table is opened exclusive, or a bulk bracket holds the file's
// whole-file lock. It stays loaded across operations, and dirty pages are
// written only when the hold is written back (flush, close, the end of the
// bulk bracket), or early, oldest first, when the cache outgrows its size
// after an operation. Each outermost operation inside the hold keeps the
// pages it changes as they were before it, so that an operation that fails
// gives back exactly its own changes: what earlier operations committed
// stays, and nothing it did reaches the file.
//
// It calls only the file routines of the engine; the index engine and the
// table layer call it.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cipher_file.h"
#include "index_format.h"

class CIndexPages {
public:
  // Bracket state, kept by CDbIndexFile.
  DbIndexHeader header = {};
  DbIndexHeader loadedHeader = {};  // as in the file
  bool headerLoaded = false;
  bool failed = false;
  bool rebuild = false;  // the running bracket writes dirty pages early
  int depth = 0;         // open brackets, the hold counting as one
  int64_t cutLength = -1;  // the length the file is to be cut to, or -1

  bool IsHeld() const { return m_held; }
  // The depth at which no operation runs: 1 while held, else 0.
  int BaseDepth() const { return m_held ? 1 : 0; }

  void SetPageSize(int pageSize);  // empties the cache when the size changes
  int CachedPages() const { return static_cast<int>(m_slots.size() - m_free.size()); }

  // The cached bytes of a page, or null; a hit counts as a use.
  const uint8_t* Find(int page);
  // A page as read from the file (clean), or as changed (dirty).
  void AddClean(int page, const uint8_t* bytes);
  void Put(int page, const uint8_t* bytes);
  // Drops the pages at or past `page` (the file is cut there).
  void DropFrom(int page);
  // Drops every page, written or not, and forgets the header.
  void Clear();

  // Room for one more page before it is added: a bracket's cache keeps at
  // most `limit` pages. A rebuild writes its oldest dirty pages out; any other
  // bracket drops clean pages only, and a held operation drops none (its
  // cache is trimmed when it commits).
  int MakeRoom(CFile& file, int limit);
  // Writes the cut, the header when changed and every dirty page; the first
  // failure stops it and is the answer (what was not written stays dirty).
  int WriteOut(CFile& file);

  // Holding (the table layer): Hold keeps the cache from now on (not while
  // an unheld operation runs); Release
  // writes it out (write = true) and forgets it either way; WriteBack writes
  // it out and keeps holding; Settle writes it out and empties it, before the
  // file is written directly (a rebuild).
  void Hold();
  int Release(CFile& file, bool write);
  int WriteBack(CFile& file);
  int Settle(CFile& file);

  // One outermost operation inside the hold.
  void BeginOperation();
  void CommitOperation(CFile& file);
  void RollbackOperation();

private:
  struct Slot {
    int32_t page = -1;
    bool dirty = false;
    int older = -1;  // use order: the list runs from the least recently used
    int newer = -1;
    std::unique_ptr<uint8_t[]> bytes;
  };
  // A page as it was before the running operation first changed it.
  struct Undo {
    int32_t page;
    bool cached;
    bool dirty;
    std::unique_ptr<uint8_t[]> bytes;
  };

  int SlotOf(int page) const;
  int NewSlot(int page);
  void DropSlot(int slot);
  void Unlink(int slot);
  void LinkNewest(int slot);
  void Remember(int page);
  int WriteSlot(CFile& file, int slot);
  int ApplyCut(CFile& file);
  int Trim(CFile& file);

  int m_pageSize = 0;
  bool m_held = false;
  bool m_inOperation = false;
  std::vector<Slot> m_slots;
  std::vector<int> m_free;
  std::unordered_map<int32_t, int> m_index;  // page -> slot
  int m_oldest = -1;
  int m_newest = -1;
  // The running held operation's savepoint.
  DbIndexHeader m_savedHeader = {};
  DbIndexHeader m_savedLoadedHeader = {};
  bool m_savedHeaderLoaded = false;
  int64_t m_savedCut = -1;
  std::vector<Undo> m_undo;
};

// An index file of an open table: the file and the pages its accessors
// share. Every CDbIndexFile over it works on these pages, so an accessor
// made for one seek sees what a held cache has not written yet.
class CDbIndexStore : public CCipherFile {
public:
  CDbIndexStore() : CCipherFile(nullptr, 0) {}
  CIndexPages pages;
};
