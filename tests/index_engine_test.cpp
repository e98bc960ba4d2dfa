// The index engine: on-disk bytes of the header and of tree pages, a random
// model check against an ordered set (with an independent walk of the file
// that checks every tree and free-list invariant), the key forms (pinyin,
// fuzzy pinyin, case and spaces, dates), the edge cases of the operations,
// and damaged index files, each of which must answer a code and not crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "byte_buffer.h"
#include "cipher_file.h"
#include "db_errors.h"
#include "index_file.h"
#include "index_format.h"
#include "temp_dir.h"

namespace {

struct KeyField {
  const char* name;
  int kind;  // field type, or minus the text size
};

int PartSize(int kind) {
  static const int kSizes[10] = {0, 1, 2, 4, 8, 4, 8, 1, 8, 4};
  return kind < 0 ? -kind : kSizes[kind];
}

DbIndexHeader MakeHeader(const std::vector<KeyField>& fields, int pageSize, int mode = 0, int options = 0) {
  DbIndexHeader h = {};
  memcpy(h.magic, kIndexMagic, 4);
  h.version = kIndexVersion;
  h.creationTime = 46000.5;
  h.keyMode = mode;
  h.keyOptions = options;
  h.pageCount = 2;
  h.rootPage = 1;
  h.pageSize = pageSize;
  h.keyFieldCount = int(fields.size());
  for (size_t i = 0; i < fields.size(); i++) {
    strcpy(h.keyFieldNames[i], fields[i].name);
    h.keyFieldTypes[i] = fields[i].kind;
    h.keySize += PartSize(fields[i].kind);
  }
  return h;
}

DbIndexDesc MakeDesc(const DbIndexHeader& h) {
  DbIndexDesc d = {};
  d.keyMode = h.keyMode;
  d.keyOptions = h.keyOptions;
  d.pageSize = h.pageSize;
  d.keySize = h.keySize;
  d.keysPerPage = IndexKeysPerPage(h.pageSize, h.keySize);
  d.halfPage = d.keysPerPage / 2;
  d.keyFieldCount = h.keyFieldCount;
  for (int i = 0; i < h.keyFieldCount && i < 8; i++) {
    d.keyFields[i] = i;
    d.keyTypes[i] = h.keyFieldTypes[i];
  }
  return d;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A new index file as the table layer creates it: header page, empty root leaf.
void CreateIndexFile(const std::string& path, const DbIndexHeader& h) {
  std::vector<uint8_t> bytes(size_t(h.pageSize) * 2, 0);
  memcpy(bytes.data(), &h, sizeof h);
  WriteAll(path, bytes);
}

// An open index: the file through CCipherFile without a password, its descriptor.
struct OpenIndex {
  CCipherFile file;
  DbIndexDesc desc = {};
  bool Open(const std::string& path, const DbIndexDesc& d) {
    desc = d;
    return file.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary) != 0;
  }
  int Insert(const void* key, int record, int build = 1) {
    CDbIndexFile index(&file, &desc);
    return index.Insert(static_cast<const uint8_t*>(key), record, build);
  }
  int Delete(const void* key, int record, int build = 1) {
    CDbIndexFile index(&file, &desc);
    return index.Delete(static_cast<const uint8_t*>(key), record, build);
  }
  int Update(const void* oldKey, const void* newKey, int record) {
    CDbIndexFile index(&file, &desc);
    return index.Update(static_cast<const uint8_t*>(oldKey), static_cast<const uint8_t*>(newKey), record);
  }
  int Seek(const void* key, int minRecord, int* record) {
    CDbIndexFile index(&file, &desc);
    return index.Seek(static_cast<const uint8_t*>(key), record, minRecord);
  }
};

// ---- An independent reader of the file: walks the tree and the free list ----

struct Entry {
  std::vector<uint8_t> key;
  int record;
};

struct TreeCheck {
  std::vector<Entry> entries;
  std::string error;
  int treePages = 0;
  int freePages = 0;
};

class FileWalker {
public:
  FileWalker(const std::vector<uint8_t>& bytes, const DbIndexDesc& desc) : bytes_(bytes), desc_(desc) {
    memcpy(&h_, bytes.data(), sizeof h_);
    n_ = IndexKeysPerPage(h_.pageSize, h_.keySize);
    es_ = h_.keySize + 4;
  }

  TreeCheck Walk() {
    TreeCheck out;
    if (bytes_.size() != size_t(h_.pageCount) * h_.pageSize) return Fail(out, "file length is not page count x page size");
    seen_.assign(h_.pageCount, 0);
    leafDepth_ = -1;
    std::vector<uint8_t> largest;
    if (!Visit(h_.rootPage, 0, true, out, largest)) return out;
    // The free list: doubly linked from the header, every other page in the tree.
    int count = 0, previous = 0;
    for (int p = h_.firstFreePage; p != 0; count++) {
      if (p < 1 || p >= h_.pageCount || seen_[p]) return Fail(out, "free list leaves the file or loops");
      seen_[p] = 1;
      const uint8_t* page = Page(p);
      IndexFreePage fp;
      memcpy(&fp, page, sizeof fp);
      if (fp.kind != INDEX_PAGE_FREE || fp.keyCount != 0) return Fail(out, "free page not marked free");
      if (count > 0 && fp.previousFree != previous) return Fail(out, "free page's previous link");
      for (int i = 12; i < h_.pageSize; i++)
        if (page[i]) return Fail(out, "free page not zero");
      previous = p;
      p = fp.nextFree;
    }
    if (count != h_.freePageCount) return Fail(out, "free page count");
    for (int p = 1; p < h_.pageCount; p++)
      if (!seen_[p]) return Fail(out, "page " + std::to_string(p) + " is neither in the tree nor free");
    out.freePages = count;
    return out;
  }

private:
  static TreeCheck& Fail(TreeCheck& out, const std::string& why) {
    out.error = why;
    return out;
  }
  const uint8_t* Page(int p) const { return bytes_.data() + size_t(p) * h_.pageSize; }
  int Ptr(const uint8_t* page, int i) const {
    int32_t v;
    memcpy(&v, page + 4 + i * es_, 4);
    return v;
  }
  const uint8_t* Key(const uint8_t* page, int i) const { return page + 8 + i * es_; }

  bool Visit(int p, int depth, bool root, TreeCheck& out, std::vector<uint8_t>& largest) {
    if (p < 1 || p >= h_.pageCount || seen_[p]) return Fail(out, "child link outside the file or shared").error.empty();
    seen_[p] = 1;
    out.treePages++;
    const uint8_t* page = Page(p);
    IndexPageHead head;
    memcpy(&head, page, 4);
    int count = head.keyCount;
    if (count < 0 || count > n_) return Fail(out, "key count out of range").error.empty();
    if (!root && count < 1) return Fail(out, "empty non-root page").error.empty();
    int used = 4 + count * es_ + (head.kind == INDEX_PAGE_BRANCH ? 4 : 0);
    for (int i = used; i < h_.pageSize; i++)
      if (page[i]) return Fail(out, "bytes beyond the entries not zero on page " + std::to_string(p)).error.empty();
    if (head.kind == INDEX_PAGE_LEAF) {
      if (leafDepth_ == -1) leafDepth_ = depth;
      if (leafDepth_ != depth) return Fail(out, "leaves at different depths").error.empty();
      for (int i = 0; i < count; i++) {
        Entry e{std::vector<uint8_t>(Key(page, i), Key(page, i) + h_.keySize), Ptr(page, i)};
        if (!out.entries.empty()) {
          const Entry& last = out.entries.back();
          int c = CompareIndexKeys(last.key.data(), e.key.data(), desc_);
          if (c > 0 || (c == 0 && last.record >= e.record)) return Fail(out, "entries out of order").error.empty();
        }
        out.entries.push_back(std::move(e));
      }
      if (count) largest.assign(Key(page, count - 1), Key(page, count - 1) + h_.keySize);
      return true;
    }
    if (head.kind != INDEX_PAGE_BRANCH || count < 1) return Fail(out, "bad tree page kind").error.empty();
    for (int i = 0; i <= count; i++) {
      std::vector<uint8_t> sub;
      if (!Visit(Ptr(page, i), depth + 1, false, out, sub)) return false;
      if (i < count && memcmp(sub.data(), Key(page, i), h_.keySize) != 0)
        return Fail(out, "separator is not the largest key of its child on page " + std::to_string(p)).error.empty();
      if (i == count) largest = sub;
    }
    return true;
  }

  const std::vector<uint8_t>& bytes_;
  DbIndexDesc desc_;
  DbIndexHeader h_;
  int n_, es_;
  std::vector<uint8_t> seen_;
  int leafDepth_ = -1;
};

TreeCheck CheckFile(const std::string& path, const DbIndexDesc& desc) {
  std::vector<uint8_t> bytes = ReadAll(path);
  return FileWalker(bytes, desc).Walk();
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; i++) {
    snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

std::vector<uint8_t> IntKey(int v) {
  std::vector<uint8_t> k(4);
  memcpy(k.data(), &v, 4);
  return k;
}

class IndexEngine : public ::testing::Test {
protected:
  kotest::TempDir dir;
  std::string path = dir.Path("test.vnx");
};

// ---- Golden bytes ----

TEST_F(IndexEngine, HeaderAndLeafBytesOfASmallIndex) {
  DbIndexHeader h = MakeHeader({{"ID", 3}}, 512);
  CreateIndexFile(path, h);
  {
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
    const int keys[][2] = {{30, 0}, {10, 3}, {20, 2}, {10, 1}, {10, 3}};  // the last is already there
    for (auto& k : keys) ASSERT_EQ(0, ix.Insert(IntKey(k[0]).data(), k[1]));
  }
  std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(1024u, bytes.size());
  std::string header =
      "4B564E5800000100"  // "KVNX", version 0x10000
      "000000001076E640"  // creation time 46000.5
      "0000000000000000"  // key mode, key options
      "0200000000000000"  // page count 2, no free pages
      "0000000001000000"  // first free page 0, root page 1
      "0002000004000000"  // page size 512, key size 4
      "01000000" "494400" + std::string(14 * 2, '0') + std::string(7 * 17 * 2, '0') +  // one field "ID"
      "03000000" + std::string(7 * 8, '0') + "00000000";  // its type, int; reserved
  EXPECT_EQ(header, Hex(bytes.data(), 224));
  for (size_t i = 224; i < 512; i++) ASSERT_EQ(0, bytes[i]) << i;
  std::string leaf =
      "00000400"                  // leaf, 4 keys
      "010000000A000000"          // record 1, key 10
      "030000000A000000"          // record 3, key 10
      "0200000014000000"          // record 2, key 20
      "000000001E000000";         // record 0, key 30
  EXPECT_EQ(leaf, Hex(bytes.data() + 512, 36));
  for (size_t i = 512 + 36; i < 1024; i++) ASSERT_EQ(0, bytes[i]) << i;
}

TEST_F(IndexEngine, SeventhKeyOfAnEightyByteKeySplitsTheLeafIntoThreeAndFour) {
  DbIndexHeader h = MakeHeader({{"NAME", -80}}, 512);
  CreateIndexFile(path, h);
  OpenIndex ix;
  ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
  for (int i = 0; i < 7; i++) {
    char key[80] = {};
    key[0] = char('A' + i);
    ASSERT_EQ(0, ix.Insert(key, i));
  }
  std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(4u * 512, bytes.size());
  DbIndexHeader back;
  memcpy(&back, bytes.data(), sizeof back);
  EXPECT_EQ(4, back.pageCount);
  EXPECT_EQ(3, back.rootPage);
  // Page 1 keeps A B C, page 2 gets D E F G, page 3 is the root branch.
  EXPECT_EQ("00000300", Hex(&bytes[512], 4));
  EXPECT_EQ("00000400", Hex(&bytes[1024], 4));
  EXPECT_EQ('D', bytes[1024 + 8]);
  std::string root = "01000100" "01000000" "43" + std::string(79 * 2, '0') + "02000000";
  EXPECT_EQ(root, Hex(&bytes[1536], 4 + 84 + 4));
  TreeCheck check = CheckFile(path, ix.desc);
  EXPECT_EQ("", check.error);
  EXPECT_EQ(7u, check.entries.size());
}

// ---- Model check ----

struct ModelKey {
  int32_t value;
  int32_t record;
  bool operator<(const ModelKey& o) const { return value != o.value ? value < o.value : record < o.record; }
};

// Key: an int and a text of 24 bytes derived from it: 15 keys a page, so the
// tree grows several levels and branches split, merge and borrow often.
constexpr int kModelText = 24;
std::vector<uint8_t> ModelRawKey(int v) {
  std::vector<uint8_t> k(4 + kModelText, 0);
  memcpy(k.data(), &v, 4);
  snprintf(reinterpret_cast<char*>(k.data() + 4), kModelText, "k%d", v);
  return k;
}

void ExpectFileMatches(const std::string& path, const DbIndexDesc& desc, const std::set<ModelKey>& model) {
  TreeCheck check = CheckFile(path, desc);
  ASSERT_EQ("", check.error);
  ASSERT_EQ(model.size(), check.entries.size());
  size_t i = 0;
  for (const ModelKey& m : model) {
    const Entry& e = check.entries[i++];
    int32_t v;
    memcpy(&v, e.key.data(), 4);
    ASSERT_EQ(m.value, v) << "entry " << i - 1;
    ASSERT_EQ(m.record, e.record) << "entry " << i - 1;
    ASSERT_EQ(0, memcmp(e.key.data(), ModelRawKey(v).data(), 4 + kModelText));
  }
}

TEST_F(IndexEngine, RandomInsertsUpdatesAndDeletesMatchAnOrderedModel) {
  DbIndexHeader h = MakeHeader({{"N", 3}, {"T", -kModelText}}, 512);
  CreateIndexFile(path, h);
  std::set<ModelKey> model;
  std::mt19937 rng(20261227);
  const int kKeys = 3000, kRecords = 20000, kOps = 100000;
  auto open = std::make_unique<OpenIndex>();
  ASSERT_TRUE(open->Open(path, MakeDesc(h)));
  for (int op = 1; op <= kOps; op++) {
    // The first half grows the tree, the second shrinks it (merges, borrowing).
    int choice = int(rng() % 100);
    if (op > kOps / 2 && choice < 45) choice += 30;
    if (choice < 45 || model.empty()) {
      int v = int(rng() % kKeys), r = int(rng() % kRecords);
      ASSERT_EQ(0, open->Insert(ModelRawKey(v).data(), r)) << "op " << op;
      model.insert({v, r});
    } else {
      // An entry near a random point of the model, or now and then one that is not there.
      auto it = model.lower_bound({int(rng() % kKeys), int(rng() % kRecords)});
      if (it == model.end()) it = model.begin();
      ModelKey m = *it;
      bool missing = rng() % 10 == 0 && !model.count({m.value, m.record + 1});
      if (missing) m.record++;
      if (choice < 70) {
        int v = int(rng() % kKeys);
        ASSERT_EQ(0, open->Update(ModelRawKey(m.value).data(), ModelRawKey(v).data(), m.record)) << "op " << op;
        if (v != m.value) {  // equal raw keys change nothing
          model.erase(m);
          model.insert({v, m.record});
        }
      } else {
        int code = open->Delete(ModelRawKey(m.value).data(), m.record);
        ASSERT_EQ(missing ? DBERR_KEY_NOT_FOUND : 0, code) << "op " << op;
        model.erase(m);
      }
    }
    if (op % 25000 == 0) {
      ExpectFileMatches(path, open->desc, model);
      if (HasFatalFailure()) return;
      // Seek finds the first record of a key at or above a minimum.
      for (int probe = 0; probe < 50; probe++) {
        int v = int(rng() % kKeys), minimum = int(rng() % kRecords), got = -2;
        auto it = model.lower_bound({v, minimum});
        int want = it != model.end() && it->value == v ? it->record : -1;
        ASSERT_EQ(0, open->Seek(ModelRawKey(v).data(), minimum, &got));
        ASSERT_EQ(want, got) << "seek " << v << " from " << minimum;
      }
    }
  }
  // Close, reopen, and the file still holds the model; then empty it again.
  open = std::make_unique<OpenIndex>();
  ASSERT_TRUE(open->Open(path, MakeDesc(h)));
  ExpectFileMatches(path, open->desc, model);
  std::vector<ModelKey> rest(model.begin(), model.end());
  std::shuffle(rest.begin(), rest.end(), rng);
  for (const ModelKey& m : rest) ASSERT_EQ(0, open->Delete(ModelRawKey(m.value).data(), m.record));
  TreeCheck check = CheckFile(path, open->desc);
  EXPECT_EQ("", check.error);
  EXPECT_EQ(0u, check.entries.size());
  EXPECT_EQ(1, check.treePages);
}

// ---- Operations ----

TEST_F(IndexEngine, EqualKeysAreOrderedByRecordAndSeekHonoursTheMinimum) {
  DbIndexHeader h = MakeHeader({{"ID", 3}}, 512);
  CreateIndexFile(path, h);
  OpenIndex ix;
  ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
  for (int r : {7, 3, 5}) ASSERT_EQ(0, ix.Insert(IntKey(42).data(), r));
  ASSERT_EQ(0, ix.Insert(IntKey(43).data(), 1));
  int got = -2;
  ASSERT_EQ(0, ix.Seek(IntKey(42).data(), 0, &got));
  EXPECT_EQ(3, got);
  ASSERT_EQ(0, ix.Seek(IntKey(42).data(), 4, &got));
  EXPECT_EQ(5, got);
  ASSERT_EQ(0, ix.Seek(IntKey(42).data(), 8, &got));
  EXPECT_EQ(-1, got);  // only lower records have the key; the next key does not count
  ASSERT_EQ(0, ix.Seek(IntKey(41).data(), 0, &got));
  EXPECT_EQ(-1, got);

  EXPECT_EQ(DBERR_KEY_NOT_FOUND, ix.Delete(IntKey(42).data(), 4));
  EXPECT_EQ(DBERR_KEY_NOT_FOUND, ix.Delete(IntKey(44).data(), 1));
  // An update whose old entry is missing still inserts the new one.
  EXPECT_EQ(0, ix.Update(IntKey(99).data(), IntKey(50).data(), 9));
  ASSERT_EQ(0, ix.Seek(IntKey(50).data(), 0, &got));
  EXPECT_EQ(9, got);
  TreeCheck check = CheckFile(path, ix.desc);
  ASSERT_EQ("", check.error);
  ASSERT_EQ(5u, check.entries.size());
  EXPECT_EQ(3, check.entries[0].record);
  EXPECT_EQ(5, check.entries[1].record);
  EXPECT_EQ(7, check.entries[2].record);
}

TEST_F(IndexEngine, DeletingTheOnlyEntryLeavesAnEmptyRootLeaf) {
  DbIndexHeader h = MakeHeader({{"ID", 3}}, 512);
  CreateIndexFile(path, h);
  OpenIndex ix;
  ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
  ASSERT_EQ(0, ix.Insert(IntKey(1).data(), 0));
  ASSERT_EQ(0, ix.Delete(IntKey(1).data(), 0));
  std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(1024u, bytes.size());
  for (size_t i = 512; i < 1024; i++) ASSERT_EQ(0, bytes[i]);
}

TEST_F(IndexEngine, FreedPagesAreReusedAndTheFileShrinksFromItsEnd) {
  DbIndexHeader h = MakeHeader({{"NAME", -80}}, 512);
  CreateIndexFile(path, h);
  OpenIndex ix;
  ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
  auto key = [](int i) {
    std::vector<uint8_t> k(80, 0);
    snprintf(reinterpret_cast<char*>(k.data()), 80, "%04d", i);
    return k;
  };
  for (int i = 0; i < 60; i++) ASSERT_EQ(0, ix.Insert(key(i).data(), i));
  size_t full = ReadAll(path).size();
  // Emptying a middle range frees leaves inside the file: they go on the free list.
  for (int i = 10; i < 30; i++) ASSERT_EQ(0, ix.Delete(key(i).data(), i));
  TreeCheck check = CheckFile(path, ix.desc);
  ASSERT_EQ("", check.error);
  const int freed = check.freePages;
  ASSERT_GT(freed, 0);
  EXPECT_EQ(full, ReadAll(path).size());
  // New entries take the free pages first: the file does not grow meanwhile.
  for (int i = 10; i < 30; i++) {
    ASSERT_EQ(0, ix.Insert(key(i).data(), i));
    check = CheckFile(path, ix.desc);
    ASSERT_EQ("", check.error);
    if (check.freePages < freed) {
      EXPECT_EQ(full, ReadAll(path).size());
    }
    if (check.freePages == 0) break;
  }
  EXPECT_LT(check.freePages, freed);
  for (int i = 10; i < 30; i++) ASSERT_EQ(0, ix.Insert(key(i).data(), i));  // those already back change nothing
  // Emptying everything from the end cuts the file back, never below two pages.
  for (int i = 59; i >= 0; i--) ASSERT_EQ(0, ix.Delete(key(i).data(), i));
  check = CheckFile(path, ix.desc);
  ASSERT_EQ("", check.error);
  EXPECT_EQ(0u, check.entries.size());
  EXPECT_LT(ReadAll(path).size(), full);
  EXPECT_GE(ReadAll(path).size(), 1024u);
}

// Hand-built trees over 80-byte keys (6 keys a page, half 3) for the rare
// shapes: a branch down to one child between full siblings.
class TreeBuilder {
public:
  static constexpr int kPage = 512;
  TreeBuilder() : bytes_(kPage, 0) {}
  // A leaf of `count` entries with the next keys in order; record = key.
  int Leaf(int count) {
    std::vector<uint8_t> page(kPage, 0);
    SetHead(page, INDEX_PAGE_LEAF, count);
    for (int i = 0; i < count; i++) {
      SetPtr(page, i, next_);
      snprintf(reinterpret_cast<char*>(&page[8 + i * 84]), 80, "%04d", next_++);
    }
    return Add(page, next_ - 1);
  }
  int Branch(const std::vector<int>& children) {
    std::vector<uint8_t> page(kPage, 0);
    int count = int(children.size()) - 1;
    SetHead(page, INDEX_PAGE_BRANCH, count);
    for (int i = 0; i <= count; i++) {
      SetPtr(page, i, children[i]);
      if (i < count) snprintf(reinterpret_cast<char*>(&page[8 + i * 84]), 80, "%04d", largest_[children[i]]);
    }
    return Add(page, largest_[children.back()]);
  }
  int Leaves(int n, int each) {
    std::vector<int> pages;
    for (int i = 0; i < n; i++) pages.push_back(Leaf(each));
    return Branch(pages);
  }
  int Keys() const { return next_; }
  void Write(const std::string& path, DbIndexHeader h, int root) {
    h.pageCount = int(bytes_.size() / kPage);
    h.rootPage = root;
    memcpy(bytes_.data(), &h, sizeof h);
    WriteAll(path, bytes_);
  }

private:
  int Add(const std::vector<uint8_t>& page, int largest) {
    int n = int(bytes_.size() / kPage);
    bytes_.insert(bytes_.end(), page.begin(), page.end());
    largest_.resize(n + 1);
    largest_[n] = largest;
    return n;
  }
  static void SetHead(std::vector<uint8_t>& p, int kind, int count) {
    int16_t k = int16_t(kind), c = int16_t(count);
    memcpy(&p[0], &k, 2);
    memcpy(&p[2], &c, 2);
  }
  static void SetPtr(std::vector<uint8_t>& p, int i, int32_t v) { memcpy(&p[4 + i * 84], &v, 4); }
  std::vector<uint8_t> bytes_;
  std::vector<int> largest_;
  int next_ = 0;
};

TEST_F(IndexEngine, ABranchDownToOneChildBorrowsFromAFullSibling) {
  DbIndexHeader h = MakeHeader({{"NAME", -80}}, 512);
  auto key = [](int i) {
    std::vector<uint8_t> k(80, 0);
    snprintf(reinterpret_cast<char*>(k.data()), 80, "%04d", i);
    return k;
  };
  struct Shape {
    const char* what;
    // Builds the tree; answers the root and sets the key to delete.
    std::function<int(TreeBuilder&, int&)> build;
  };
  const Shape shapes[] = {
      {"both siblings full, last child goes",
       [](TreeBuilder& t, int& victim) {
         int l = t.Leaves(7, 1);
         int b0 = t.Leaf(1), b1 = t.Leaf(1);
         victim = t.Keys() - 1;
         int b = t.Branch({b0, b1});
         int x = t.Leaves(7, 1);
         return t.Branch({l, b, x});
       }},
      {"left sibling full, first child goes, branch is the last child",
       [](TreeBuilder& t, int& victim) {
         int l = t.Leaves(7, 1);
         victim = t.Keys();
         int b0 = t.Leaf(1), b1 = t.Leaf(2);
         return t.Branch({l, t.Branch({b0, b1})});
       }},
      {"right sibling full, last child goes",
       [](TreeBuilder& t, int& victim) {
         int b0 = t.Leaf(2), b1 = t.Leaf(1);
         victim = t.Keys() - 1;
         int b = t.Branch({b0, b1});
         return t.Branch({b, t.Leaves(7, 1)});
       }},
      {"right sibling full, first child goes, under a higher branch",
       [](TreeBuilder& t, int& victim) {
         victim = t.Keys();
         int b0 = t.Leaf(1), b1 = t.Leaf(3);
         int b = t.Branch({b0, b1});
         int r = t.Leaves(7, 2);
         int low = t.Branch({b, r});
         return t.Branch({low, t.Branch({t.Leaves(2, 1), t.Leaves(2, 1)})});
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    TreeBuilder t;
    int victim = -1;
    int root = shape.build(t, victim);
    t.Write(path, h, root);
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
    ASSERT_EQ("", CheckFile(path, ix.desc).error) << "the hand-built tree";
    ASSERT_EQ(0, ix.Delete(key(victim).data(), victim));
    TreeCheck check = CheckFile(path, ix.desc);
    ASSERT_EQ("", check.error);
    ASSERT_EQ(size_t(t.Keys() - 1), check.entries.size());
    // Every other key is still found, then all go in a scattered order.
    std::vector<int> rest;
    for (int k = 0; k < t.Keys(); k++) {
      if (k == victim) continue;
      int got = -2;
      ASSERT_EQ(0, ix.Seek(key(k).data(), 0, &got));
      ASSERT_EQ(k, got);
      rest.push_back(k);
    }
    std::mt19937 rng(7);
    std::shuffle(rest.begin(), rest.end(), rng);
    for (int k : rest) {
      ASSERT_EQ(0, ix.Delete(key(k).data(), k)) << k;
      check = CheckFile(path, ix.desc);
      ASSERT_EQ("", check.error) << "after deleting " << k;
    }
    EXPECT_EQ(0u, check.entries.size());
  }
}

TEST_F(IndexEngine, ABracketHoldsTheFileLockedAndItsCacheAcrossManyInserts) {
  DbIndexHeader h = MakeHeader({{"ID", 3}}, 512);
  CreateIndexFile(path, h);
  OpenIndex ix;
  ASSERT_TRUE(ix.Open(path, MakeDesc(h)));
  {
    CDbIndexFile index(&ix.file, &ix.desc);
    ASSERT_EQ(0, index.BeginAccess(&h));
    for (int i = 0; i < 2000; i++) ASSERT_EQ(0, index.Insert(IntKey(i * 7919 % 2000).data(), i, 1));
    // The file stays locked against other handles until the bracket ends.
    CFile other;
    ASSERT_TRUE(other.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    EXPECT_FALSE(LockFile(other.m_hFile, 0, 0, 1, 0));
    ASSERT_EQ(0, index.EndAccess());
    EXPECT_TRUE(LockFile(other.m_hFile, 0, 0, 1, 0));
    UnlockFile(other.m_hFile, 0, 0, 1, 0);
  }
  TreeCheck check = CheckFile(path, ix.desc);
  ASSERT_EQ("", check.error);
  EXPECT_EQ(2000u, check.entries.size());
}

// ---- Key forms ----

class IndexKeys : public ::testing::Test {
protected:
  std::vector<uint8_t> Build(const char* text, int mode, int options, int size = 16) {
    DbIndexHeader h = MakeHeader({{"NAME", -size}}, 512, mode, options);
    DbIndexDesc d = MakeDesc(h);
    CDbIndexFile index(nullptr, &d);
    std::vector<uint8_t> raw(size, 0);
    memcpy(raw.data(), text, std::min<size_t>(strlen(text), size));
    CByteBuffer buffer;
    const uint8_t* k = index.BuildKey(raw.data(), buffer);
    return std::vector<uint8_t>(k, k + size);
  }
  int Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int size = 16) {
    DbIndexHeader h = MakeHeader({{"NAME", -size}}, 512);
    return CompareIndexKeys(a.data(), b.data(), MakeDesc(h));
  }
};

TEST_F(IndexKeys, PinyinOrderSortsNamesBySyllableCodes) {
  // Pinyin order is the order of the syllable codes: the initial first (zh ch sh b
  // p m f d t n l g k h j q x r z c s y w), syllables without initial after them,
  // then the final. In code-page order the names run 阿 李 王 张 中 丌 廿 (the
  // level-2 hanzi 丌 and 廿 sorted by radical).
  std::vector<std::string> names = {"王五", "李四", "廿一", "丌二", "阿明", "中华", "张三"};
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return Compare(Build(a.c_str(), 1, 0), Build(b.c_str(), 1, 0)) < 0;
  });
  // zh-ang, zh-ong, n-ian, l-i, j-i, w-ang, a.
  EXPECT_EQ((std::vector<std::string>{"张三", "中华", "廿一", "李四", "丌二", "王五", "阿明"}), names);
  // Same first character: the second decides.
  EXPECT_LT(Compare(Build("张三", 1, 0), Build("张伟", 1, 0)), 0);  // s-an before w-ei

  // 中 zhong: initial 1, final 40; stored as 0x2801 + 0xB0B0, low byte first.
  std::vector<uint8_t> zhong = Build("中", 1, 0);
  EXPECT_EQ(0xB1, zhong[0]);
  EXPECT_EQ(0xD8, zhong[1]);
  EXPECT_EQ(0, zhong[2]);
  // Characters outside the pinyin table and single bytes stay as they are.
  EXPECT_EQ(Hex(Build("Ａ。x", 1, 0).data(), 16), Hex(reinterpret_cast<const uint8_t*>("Ａ。x\0\0\0\0\0\0\0\0\0\0\0"), 16));
}

TEST_F(IndexKeys, PolyphonesSortByTheFirstReadingOfThePinyinCommands) {
  // 长 chang (not zhang) sorts with 常, 行 xing with 星, 和 he with 河, 重 zhong
  // with 众, 凹 ao with 袄: the readings GetPY answers first.
  const char* pairs[][2] = {{"长", "常"}, {"行", "星"}, {"和", "河"}, {"重", "众"}, {"凹", "袄"}};
  for (auto& p : pairs) EXPECT_EQ(Build(p[0], 1, 0), Build(p[1], 1, 0)) << p[0];
  EXPECT_NE(Build("长", 1, 0), Build("张", 1, 0));
}

TEST_F(IndexKeys, FuzzyPinyinFoldsInitialsAndFinals) {
  // 张 zhang / 脏 zang, 李 li / 你 ni, 林 lin / 宁 ning, 陈 chen / 程 cheng.
  const char* pairs[][2] = {{"张", "脏"}, {"李", "你"}, {"林", "宁"}, {"陈", "程"}};
  for (auto& p : pairs) {
    EXPECT_NE(Build(p[0], 1, 0), Build(p[1], 1, 0)) << p[0];
  }
  EXPECT_EQ(Build("张", 2, 0), Build("脏", 2, 0));
  EXPECT_EQ(Build("李", 2, 0), Build("你", 2, 0));
  EXPECT_EQ(Build("林", 2, 0), Build("宁", 2, 0));
  EXPECT_EQ(Build("陈", 2, 0), Build("程", 2, 0));  // en to eng
  EXPECT_NE(Build("张", 2, 0), Build("王", 2, 0));
}

TEST_F(IndexKeys, CaseAndSpaceOptions) {
  EXPECT_EQ(Build("ABC", 0, 1), Build("abc", 0, 1));
  EXPECT_NE(Build("ABC", 0, 0), Build("abc", 0, 0));
  EXPECT_NE(Build("Ａ", 0, 1), Build("ａ", 0, 1));  // full-width letters stay different
  EXPECT_EQ(Build("a b", 0, 2), Build("ab", 0, 2));
  EXPECT_EQ(Build("a\xA1\xA1" "b", 0, 2), Build("ab", 0, 2));  // full-width space
  EXPECT_EQ(Build("中 文", 1, 3), Build("中文", 1, 3));
  // A trail byte that looks like a letter or a space is not touched.
  std::vector<uint8_t> k = Build("\x81\x61\x81\x20", 0, 3);
  EXPECT_EQ("81618120", Hex(k.data(), 4));
  // A text whose last byte is a lead byte ends with it.
  std::vector<uint8_t> last = Build("ab\xD6", 1, 0, 3);
  EXPECT_EQ("6162D6", Hex(last.data(), 3));
  // Without any option and in byte order the raw key itself is the key.
  DbIndexHeader h = MakeHeader({{"NAME", -4}}, 512);
  DbIndexDesc d = MakeDesc(h);
  CDbIndexFile index(nullptr, &d);
  uint8_t raw[4] = {'a', 'b', 0, 0};
  CByteBuffer buffer;
  EXPECT_EQ(raw, index.BuildKey(raw, buffer));
}

TEST_F(IndexKeys, FieldKindsCompareByTheirValues) {
  struct Case {
    int kind;
    std::vector<uint8_t> a, b;
    int want;
  };
  auto bytesOf = [](auto v) {
    std::vector<uint8_t> out(sizeof v);
    memcpy(out.data(), &v, sizeof v);
    return out;
  };
  const Case cases[] = {
      {1, {0x80}, {0x7F}, 1},  // unsigned byte
      {2, bytesOf(int16_t(-1)), bytesOf(int16_t(1)), -1},
      {3, bytesOf(int32_t(-5)), bytesOf(int32_t(3)), -1},
      {4, bytesOf(int64_t(1) << 40), bytesOf(int64_t(5)), 1},
      {5, bytesOf(1.5f), bytesOf(1.5f), 0},
      {6, bytesOf(-2.0), bytesOf(1.0), -1},
      {7, {2}, {1}, 0},  // any two true values are equal
      {7, {0}, {9}, -1},
      {8, bytesOf(-1.0), bytesOf(-1.25), -1},  // 1899-12-29 00:00 before 06:00
      {8, bytesOf(-1.25), bytesOf(0.0), -1},
      {9, bytesOf(uint32_t(0x80000000)), bytesOf(uint32_t(1)), 1},
  };
  for (const Case& c : cases) {
    DbIndexDesc d = {};
    d.keyFieldCount = 1;
    d.keyTypes[0] = c.kind;
    d.keySize = int(c.a.size());
    EXPECT_EQ(c.want, CompareIndexKeys(c.a.data(), c.b.data(), d)) << "kind " << c.kind;
  }
  // Text compares by characters up to the first NUL; a double-byte character is one unit.
  EXPECT_EQ(-1, Compare(Build("ab", 0, 0), Build("abc", 0, 0)));
  EXPECT_EQ(1, Compare(Build("\xB0\xA1", 0, 0), Build("z", 0, 0)));
  // Two fields: the first that differs decides.
  DbIndexDesc d = {};
  d.keyFieldCount = 2;
  d.keyTypes[0] = 1;
  d.keyTypes[1] = 3;
  d.keySize = 5;
  uint8_t a[5] = {1, 9, 0, 0, 0}, b[5] = {1, 2, 0, 0, 0};
  EXPECT_EQ(1, CompareIndexKeys(a, b, d));
}

// ---- Damaged files ----

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&, DbIndexDesc&)> apply;
  int want;
};

TEST_F(IndexEngine, DamagedFilesAnswerCodes) {
  // A three-level tree over 80-byte keys; page 1 is a leaf, the root a branch.
  DbIndexHeader h = MakeHeader({{"NAME", -80}}, 512);
  const DbIndexDesc goodDesc = MakeDesc(h);
  CreateIndexFile(path, h);
  auto key = [](int i) {
    std::vector<uint8_t> k(96, 0);  // room for a hostile key size
    snprintf(reinterpret_cast<char*>(k.data()), 80, "%04d", i);
    return k;
  };
  {
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, goodDesc));
    for (int i = 0; i < 40; i++) ASSERT_EQ(0, ix.Insert(key(i).data(), i));
  }
  const std::vector<uint8_t> good = ReadAll(path);
  DbIndexHeader gh;
  memcpy(&gh, good.data(), sizeof gh);
  const int root = gh.rootPage, ps = 512;
  ASSERT_EQ(INDEX_PAGE_BRANCH, good[size_t(root) * ps]);
  {
    int32_t c;
    memcpy(&c, &good[size_t(root) * ps + 4], 4);
    ASSERT_EQ(INDEX_PAGE_BRANCH, good[size_t(c) * ps]) << "the tree has three levels";
  }
  auto setInt = [](std::vector<uint8_t>& b, size_t at, int32_t v) { memcpy(&b[at], &v, 4); };
  auto setShort = [](std::vector<uint8_t>& b, size_t at, int16_t v) { memcpy(&b[at], &v, 2); };
  auto child0 = [&](const std::vector<uint8_t>& b) {
    int32_t v;
    memcpy(&v, &b[size_t(root) * ps + 4], 4);
    return v;
  };

  const Damage cases[] = {
      {"page count 1", [&](auto& b, auto&) { setInt(b, 24, 1); }, DBERR_NOT_INDEX},
      {"root page 0", [&](auto& b, auto&) { setInt(b, 36, 0); }, DBERR_NOT_INDEX},
      {"root page past the end", [&](auto& b, auto&) { setInt(b, 36, gh.pageCount); }, DBERR_NOT_INDEX},
      {"free page count = page count", [&](auto& b, auto&) { setInt(b, 28, gh.pageCount); }, DBERR_NOT_INDEX},
      {"first free page negative", [&](auto& b, auto&) { setInt(b, 32, -3); }, DBERR_NOT_INDEX},
      {"page size unlike the descriptor", [&](auto& b, auto&) { setInt(b, 40, 1024); }, DBERR_NOT_INDEX},
      {"pages beyond 32-bit positions", [&](auto& b, auto&) { setInt(b, 24, 0x7FFFFFF0); }, DBERR_NOT_INDEX},
      {"page count above the file", [&](auto& b, auto&) { setInt(b, 24, gh.pageCount + 5); setInt(b, 36, gh.pageCount + 4); },
       DBERR_KEY_ACCESS},
      {"header cut short", [&](auto& b, auto&) { b.resize(100); }, DBERR_KEY_ACCESS},
      {"nine key fields", [&](auto&, auto& d) { d.keyFieldCount = 9; }, DBERR_NOT_INDEX},
      {"key parts unlike the key size", [&](auto&, auto& d) { d.keyTypes[0] = -40; }, DBERR_NOT_INDEX},
      {"key kind 11", [&](auto&, auto& d) { d.keyTypes[0] = 11; }, DBERR_NOT_INDEX},
      {"key size 81", [&](auto& b, auto& d) { d.keySize = 81; setInt(b, 44, 81); }, DBERR_NOT_INDEX},
      {"page size 511", [&](auto& b, auto& d) { d.pageSize = 511; setInt(b, 40, 511); }, DBERR_NOT_INDEX},
      {"root of kind 7", [&](auto& b, auto&) { setShort(b, size_t(root) * ps, 7); }, DBERR_NOT_INDEX},
      {"root key count 32767", [&](auto& b, auto&) { setShort(b, size_t(root) * ps + 2, 32767); }, DBERR_NOT_INDEX},
      {"root key count negative", [&](auto& b, auto&) { setShort(b, size_t(root) * ps + 2, -2); }, DBERR_NOT_INDEX},
      {"branch without keys", [&](auto& b, auto&) { setShort(b, size_t(root) * ps + 2, 0); }, DBERR_NOT_INDEX},
      {"child outside the file", [&](auto& b, auto&) { setInt(b, size_t(root) * ps + 4, 0x12345678); }, DBERR_NOT_INDEX},
      {"child page 0", [&](auto& b, auto&) { setInt(b, size_t(root) * ps + 4, 0); }, DBERR_NOT_INDEX},
      {"child negative", [&](auto& b, auto&) { setInt(b, size_t(root) * ps + 4, -1); }, DBERR_NOT_INDEX},
      {"child links back to the root", [&](auto& b, auto&) { setInt(b, size_t(root) * ps + 4, root); }, DBERR_NOT_INDEX},
      {"a leaf marked free", [&](auto& b, auto&) {
         int c = child0(b);
         int32_t leaf;
         memcpy(&leaf, &b[size_t(c) * ps + 4], 4);  // child 0 of the level below
         setShort(b, size_t(leaf) * ps, 2);
       },
       DBERR_NOT_INDEX},
      {"an empty leaf below the root", [&](auto& b, auto&) {
         int c = child0(b);
         int32_t leaf;
         memcpy(&leaf, &b[size_t(c) * ps + 4], 4);
         setShort(b, size_t(leaf) * ps + 2, 0);
       },
       DBERR_NOT_INDEX},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    DbIndexDesc desc = goodDesc;
    d.apply(bytes, desc);
    WriteAll(path, bytes);
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, desc));
    // The first key lies in the leftmost leaf: every walk passes the damage.
    // A refused operation leaves the file as it was.
    int got = -2;
    EXPECT_EQ(d.want, ix.Seek(key(0).data(), 0, &got));
    EXPECT_EQ(d.want, ix.Insert(key(0).data(), 100));
    EXPECT_EQ(bytes, ReadAll(path));
    EXPECT_EQ(d.want, ix.Delete(key(0).data(), 0));
    EXPECT_EQ(bytes, ReadAll(path));
    EXPECT_EQ(d.want, ix.Update(key(0).data(), key(1).data(), 0));
    EXPECT_EQ(bytes, ReadAll(path));
  }

  // An update whose old entry goes, then whose new place is damaged: the
  // removal is not written either.
  {
    std::vector<uint8_t> bytes = good;
    const int entry = 80 + 4;
    auto lastChild = [&](int page) {
      int16_t count;
      memcpy(&count, &bytes[size_t(page) * ps + 2], 2);
      int32_t child;
      memcpy(&child, &bytes[size_t(page) * ps + 4 + size_t(count) * entry], 4);
      return child;
    };
    setShort(bytes, size_t(lastChild(lastChild(root))) * ps, 7);  // the rightmost leaf
    WriteAll(path, bytes);
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, goodDesc));
    EXPECT_EQ(DBERR_NOT_INDEX, ix.Update(key(0).data(), key(39).data(), 0));
    EXPECT_EQ(bytes, ReadAll(path));
    EXPECT_EQ(0, ix.Delete(key(0).data(), 0)) << "the old entry is still there";
  }

  // A broken free list answers when a page is allocated.
  const Damage freeCases[] = {
      {"free list head is a tree page", [&](auto& b, auto&) { setInt(b, 28, 1); setInt(b, 32, root); }, DBERR_NOT_INDEX},
      {"free page's next link outside the file", [&](auto& b, auto&) {
         int last = gh.pageCount;
         b.resize(size_t(last + 1) * ps, 0);
         setInt(b, 24, last + 1);
         setShort(b, size_t(last) * ps, 2);
         setInt(b, size_t(last) * ps + 8, 0x7FFF0000);
         setInt(b, 28, 1);
         setInt(b, 32, last);
       },
       DBERR_NOT_INDEX},
  };
  for (const Damage& d : freeCases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    DbIndexDesc desc = goodDesc;
    d.apply(bytes, desc);
    WriteAll(path, bytes);
    OpenIndex ix;
    ASSERT_TRUE(ix.Open(path, desc));
    int code = 0;
    std::vector<uint8_t> before;
    for (int i = 0; i < 20 && code == 0; i++) {
      before = ReadAll(path);
      code = ix.Insert(key(1000 + i).data(), 1000 + i);
    }
    EXPECT_EQ(d.want, code);
    EXPECT_EQ(before, ReadAll(path)) << "the refused insert split nothing";
  }
}

}  // namespace
