// The table model's files and buffers: whole tables carried through real
// files and buffers, the bytes of a saved cell block, loading a block in
// place or below the table, the wrong kind of file refused, damaged input
// answering 0 without a notice, a provider that cannot take a whole table
// never touched, and the sharing the files are opened with.
#include <gtest/gtest.h>

#include "byte_buffer.h"
#include "cell_flags.h"
#include "file.h"
#include "table_model_fixture.h"
#include "table_store_bytes.h"
#include "temp_dir.h"

using namespace kotest;
using Rows = std::vector<std::string>;

namespace {

// The provider's own serialised form without a file magic. The tests use it both as the expected
// body of a saved file and as a before-and-after snapshot, so a change to anything the provider
// stores is caught, not only changed texts.
Bytes TableBytes(CDataProvider& p) {
  return StoredBytes([&](CArchive& ar) { p.SerializeTable(ar); });
}

Bytes BufferBytes(const CByteBuffer& b) { return Bytes(b.GetData(), b.GetData() + b.GetSize()); }

// A file that cannot be opened and a file of zero length both come back empty, so an empty result
// only proves that no bytes were left under that name. Only read sharing is granted here, so a
// handle still open for writing also gives an empty result.
Bytes FileBytes(const std::string& path) {
  Bytes out;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  out.resize(GetFileSize(h, nullptr));
  DWORD read = 0;
  // An empty vector has no storage to read into, so the read is skipped.
  if (!out.empty()) ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &read, nullptr);
  CloseHandle(h);
  return out;
}

// CREATE_ALWAYS replaces whatever had the name. A fatal assertion needs a void function and leaves
// only this helper: the calling test carries on after a failed open.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Only what says the table changed (a range load commits editors first).
Notices ChangesOf(const Notices& all) {
  Notices out;
  for (const Notice& n : all)
    if (n.kind == TABLE_NOTIFY_CHANGED || n.kind == TABLE_NOTIFY_ROW) out.push_back(n);
  return out;
}

// Adds a second provider, link and model to the one the base fixture binds, so a table saved from
// one model can be loaded into another that shares nothing with it.
class ModelFiles : public ModelTest {
protected:
  // A table worth carrying: Chinese texts, a byte set, a merged pair, a
  // fixed row, sizes and print settings of its own.
  void BindRichTable() {
    Bind(3, 2);
    model.SetCellText(0, 0, "名称");
    model.SetCellText(2, 1, "第三行");
    model.SetCellKind(1, 0, 1, 1, 3);
    // The length is passed because the data starts with a NUL, and measuring it as a C string
    // would give 0 instead of 3.
    model.SetCellData(1, 0, "\0\xFF\x01", 3);
    model.MergeCells(0, 0, 1, 2);
    model.SetFixedRows(1);
    model.SetRowHeight(2, 1, 150);
    model.SetCellFontName(1, 1, 1, 1, "黑体");
    CPrintSettings settings;
    settings.scale = 80;
    model.SetPrintSettings(&settings);
    // Row 2 differs from the 0 that a successful whole-table load leaves, so the tests can tell a
    // refused load from one that went through.
    model.SetCurrentRow(2);
    // Drops the notices raised by the setup, so the next Take holds only what the tested call
    // sent.
    link.Take();
  }

  // A second model over a different table, to load into.
  void BindOther() {
    // One row by four columns against the rich table's three by two, so any shape or text that
    // survives a load shows up.
    ASSERT_EQ(otherTable.Reset(1, 4), 1);
    otherTable.SetCellText(0, 3, "旧");
    other.SetProvider(&otherTable);
    otherLink.Attach(&other);
    otherLink.Take();
  }

  TempDir dir;
  // Members are destroyed in reverse order: the model goes first, while the link and the provider
  // whose addresses were passed around still exist. Keep the provider above the model.
  CMemDataProvider otherTable;
  RecordingLink otherLink;
  CTableModel other;
};

TEST_F(ModelFiles, TableRoundTripsThroughFilesAndBuffers) {
  BindRichTable();
  const Bytes table = TableBytes(p);
  const std::string path = dir.Path("表格.tbl");
  ASSERT_EQ(model.SaveToFile(path.c_str()), 1);
  // A table file is these four magic bytes followed directly by the provider's serialised form,
  // with nothing between or after.
  Bytes expected = {'S', 'D', 'T', 'K'};
  expected.insert(expected.end(), table.begin(), table.end());
  EXPECT_EQ(FileBytes(path), expected);

  BindOther();
  ASSERT_EQ(other.LoadFromFile(path.c_str()), 1);
  EXPECT_EQ(TableBytes(otherTable), table);
  // Cell (1,0) holds the byte set and reads as empty text here. Its three bytes are covered by the
  // comparison above.
  EXPECT_EQ(Texts(otherTable), (Rows{"名称|0,1", "|1,1", "2,0|第三行"}));
  EXPECT_EQ(otherLink.Take(), (Notices{Changed(TABLE_CHANGE_RESET)}));

  CByteBuffer buffer;
  // Saving has to replace what the buffer holds. If it appended, these characters would stand
  // before the magic and the comparison would fail.
  buffer.AppendText("left over");
  ASSERT_EQ(model.SaveToBuffer(buffer), 1);
  EXPECT_EQ(BufferBytes(buffer), expected);
  otherTable.Reset(1, 1);
  other.SetCurrentRow(2);
  otherLink.Take();
  ASSERT_EQ(other.LoadFromMemory(buffer.GetData(), buffer.GetSize()), 1);
  EXPECT_EQ(TableBytes(otherTable), table);
  EXPECT_EQ(other.GetCurrentRow(), 0);
  EXPECT_EQ(otherLink.Take(), (Notices{Changed(TABLE_CHANGE_RESET)}));
}

TEST_F(ModelFiles, SavedCellBlockBytes) {
  Bind(2, 3);
  model.SetCellText(1, 1, "甲");
  model.SetCellText(1, 2, "ab");
  model.SetCellFlagsMasked(1, 1, 1, 1, CELL_BOLD, 0);
  model.SetCellFontName(1, 2, 1, 1, "Arial");
  // RGB puts red in the lowest byte, giving 0x00332211. Stored low byte first, that is 0x11, 0x22,
  // 0x33, 0 in the expected bytes.
  model.SetCellBackground(1, 2, 1, 1, RGB(0x11, 0x22, 0x33));
  link.Take();
  const Bytes golden = {
      'T',  'S',  'T', 'K', 1,    0,    0,    0,    2,    0,    0,    0,     // magic, 1 row, 2 columns
      0x01, 0x08, 0,   0,   0,    0,    0,    0,    0,    0,    0,    0xFF,  // bold; black on the grid's own
      0x28, 0,    9,   0,   0,    0,    0,    0,                             // size 40, inset 9, default face
      3,    0,    0,   0,   0xBC, 0xD7, 0,                                   // "甲" in GBK with its NUL
      0x01, 0,    0,   0,   0,    0,    0,    0,    0x11, 0x22, 0x33, 0,     // a background of its own
      0x28, 0,    9,   0,   5,    0,    0,    0,    'A',  'r',  'i',  'a',  'l',
      3,    0,    0,   0,   'a',  'b',  0,
  };
  CByteBuffer buffer;
  // The table has two rows and three columns, so five by five starting at (1,1) shrinks to one row
  // and two columns. The file save below asks for exactly that and must give the same bytes.
  ASSERT_EQ(model.SaveRangeToBuffer(buffer, 1, 1, 5, 5), 1);  // clamped to the table
  EXPECT_EQ(BufferBytes(buffer), golden);
  const std::string path = dir.Path("块.blk");
  ASSERT_EQ(model.SaveRangeToFile(path.c_str(), 1, 1, 1, 2), 1);
  EXPECT_EQ(FileBytes(path), golden);
  // A start outside the table is not clamped but refused: row 2 of two rows here, column 3 of
  // three next. The refused file save must leave no bytes behind.
  EXPECT_EQ(model.SaveRangeToBuffer(buffer, 2, 0, 1, 1), 0);
  EXPECT_EQ(model.SaveRangeToFile(dir.Path("none.blk").c_str(), 0, 3, 1, 1), 0);
  EXPECT_TRUE(FileBytes(dir.Path("none.blk")).empty());
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(ModelFiles, LoadingABlockInPlaceOrBelowTheTable) {
  Bind(2, 2);
  CByteBuffer block;
  ASSERT_EQ(model.SaveRangeToBuffer(block, 0, 0, 2, 2), 1);

  // A reshaped value of -1 means the output was never written, since the loop starts it at -1. A
  // successful load writes 0 or 1.
  struct Case {
    const char* what;
    int row, col, allowGrow, answer;
    Rows texts;
    int reshaped;
    Notices told;
  };
  // The block's own texts are its source positions, so at (1,1) its "0,0" lands in the middle
  // cell. Row 3 equals the row count and may be appended, leaving the uncovered third column
  // empty; row 4 would leave a gap. A refusal for lack of growth comes after editors are
  // committed, the one past the end before, hence their different notices.
  const Case cases[] = {
      {"in place", 1, 1, 0, 1, {"0,0|0,1|0,2", "1,0|0,0|0,1", "2,0|1,0|1,1"}, 0,
       {Commit(), Changed(TABLE_CHANGE_CELLS, {1, 1, 2, 2})}},
      {"below the table", 3, 0, 1, 1, {"0,0|0,1|0,2", "1,0|1,1|1,2", "2,0|2,1|2,2", "0,0|0,1|", "1,0|1,1|"}, 1,
       {Commit(), Changed(TABLE_CHANGE_RESET)}},
      {"below the table, not allowed to grow", 3, 0, 0, 0, {"0,0|0,1|0,2", "1,0|1,1|1,2", "2,0|2,1|2,2"}, -1,
       {Commit()}},
      {"past the end", 4, 0, 1, 0, {"0,0|0,1|0,2", "1,0|1,1|1,2", "2,0|2,1|2,2"}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh three by three table, because the earlier ones change cells or
    // add rows.
    Bind(3, 3);
    model.SetCurrentRow(2);
    link.Take();
    int rows = -1, cols = -1, reshaped = -1;
    EXPECT_EQ(model.LoadRangeFromMemory(block.GetData(), block.GetSize(), c.row, c.col, c.allowGrow, &rows, &cols,
                                        &reshaped, 0),
              c.answer);
    EXPECT_EQ(Texts(p), c.texts);
    EXPECT_EQ(reshaped, c.reshaped);
    if (c.answer) {
      EXPECT_EQ(rows, 2);
      EXPECT_EQ(cols, 2);
      // Loading in place keeps the current row; growing the table resets it to 0.
      EXPECT_EQ(model.GetCurrentRow(), c.reshaped ? 0 : 2);
    }
    EXPECT_EQ(link.Take(), c.told);
  }

  // From a file, with read-only targets kept.
  const std::string path = dir.Path("粘贴.blk");
  // The block is written with the plain helper, so this part tests loading without relying on the
  // model's own file save.
  WriteBytes(path, BufferBytes(block));
  Bind(2, 2);
  model.SetCellText(0, 1, "保留");
  model.SetCellText(1, 1, "新");
  model.SetCellFlagsMasked(0, 1, 1, 1, CELL_READONLY, CELL_READONLY);
  // The final 1 keeps read-only targets: (0,1) stays as it was, while the writable (1,1) takes the
  // block's "1,1". Null is accepted for the three outputs.
  ASSERT_EQ(model.LoadRangeFromFile(path.c_str(), 0, 0, 0, nullptr, nullptr, nullptr, 1), 1);
  EXPECT_EQ(Texts(p), (Rows{"0,0|保留", "1,0|1,1"}));
}

TEST_F(ModelFiles, TheWrongKindOfFileIsRefusedUntouched) {
  BindRichTable();
  const std::string tableFile = dir.Path("table.tbl"), blockFile = dir.Path("block.blk");
  ASSERT_EQ(model.SaveToFile(tableFile.c_str()), 1);
  ASSERT_EQ(model.SaveRangeToFile(blockFile.c_str(), 0, 0, 2, 2), 1);
  CByteBuffer blockBytes;
  ASSERT_EQ(model.SaveRangeToBuffer(blockBytes, 0, 0, 2, 2), 1);
  const Bytes before = TableBytes(p);
  link.Take();

  EXPECT_EQ(model.LoadFromFile(blockFile.c_str()), 0);
  EXPECT_EQ(model.LoadFromMemory(blockBytes.GetData(), blockBytes.GetSize()), 0);
  EXPECT_EQ(model.LoadRangeFromFile(tableFile.c_str(), 0, 0, 1, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(model.LoadFromFile(dir.Path("missing.tbl").c_str()), 0);
  EXPECT_EQ(model.LoadFromFile(""), 0);
  EXPECT_EQ(model.LoadFromFile(nullptr), 0);
  EXPECT_EQ(model.SaveToFile(""), 0);
  // A valid pointer with size 0 is refused like a wrong magic, for whole tables and for blocks.
  EXPECT_EQ(model.LoadFromMemory(blockBytes.GetData(), 0), 0);
  EXPECT_EQ(model.LoadRangeFromMemory(blockBytes.GetData(), 0, 0, 0, 1, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(TableBytes(p), before);
  EXPECT_EQ(model.GetCurrentRow(), 2);
  // Even the commit notice is absent, so a block load with the wrong magic is turned away before
  // editors are committed.
  EXPECT_TRUE(link.Take().empty());

  // A model with no provider has nothing to save or load into: it answers 0 and leaves no bytes in
  // the named file.
  CTableModel unbound;
  CByteBuffer buffer;
  EXPECT_EQ(unbound.SaveToFile(dir.Path("nothing.tbl").c_str()), 0);
  EXPECT_EQ(unbound.SaveToBuffer(buffer), 0);
  EXPECT_EQ(unbound.LoadFromFile(tableFile.c_str()), 0);
  EXPECT_TRUE(FileBytes(dir.Path("nothing.tbl")).empty());
}

TEST_F(ModelFiles, DamagedInputAnswersZeroWithoutANotice) {
  BindRichTable();
  CByteBuffer saved, savedBlock;
  ASSERT_EQ(model.SaveToBuffer(saved), 1);
  ASSERT_EQ(model.SaveRangeToBuffer(savedBlock, 0, 0, 3, 2), 1);
  const Bytes good = BufferBytes(saved), goodBlock = BufferBytes(savedBlock);
  // Keeps the first bytes only; keep must not exceed the size.
  auto cut = [](const Bytes& b, size_t keep) { return Bytes(b.begin(), b.begin() + keep); };
  // Builds a header with chosen counts and 64 zero bytes after it. The counts can therefore be
  // read in full, and the refusal has to come from their values rather than from a short input.
  auto withCounts = [](uint32_t magic, std::initializer_list<int32_t> counts) {
    Bytes b;
    Append32(b, static_cast<int32_t>(magic));
    for (int32_t v : counts) Append32(b, v);
    b.resize(b.size() + 64);
    return b;
  };
  struct Damage {
    const char* what;
    Bytes bytes;
    bool unchanged;  // refused before the table changed
  };
  // 5000 by 5000 claims 25 million cells in an input of 84 bytes, which must be noticed before the
  // table is resized. The two later cuts have believable counts, so the damage is met only after
  // the table has begun to change.
  const Damage tables[] = {
      {"three bytes", cut(good, 3), true},
      {"the magic alone", cut(good, 4), true},
      {"negative rows", withCounts(kTableFileMagic, {-1, 2, 0, 0}), true},
      {"more cells than bytes", withCounts(kTableFileMagic, {5000, 5000, 0, 0}), true},
      {"cut inside the cells", cut(good, good.size() / 2), false},
      {"cut inside the print settings", cut(good, good.size() - 1), false},
  };
  for (const Damage& d : tables) {
    SCOPED_TRACE(d.what);
    // Bound afresh each time, since a load that fails halfway may leave the table altered.
    BindRichTable();
    const Bytes before = TableBytes(p);
    EXPECT_EQ(model.LoadFromMemory(d.bytes.data(), static_cast<int>(d.bytes.size())), 0);
    EXPECT_TRUE(link.Take().empty());
    if (d.unchanged) {
      EXPECT_EQ(TableBytes(p), before);
    }
    // The current row holds even where the table's contents were already altered.
    EXPECT_EQ(model.GetCurrentRow(), 2);
  }

  const Damage blocks[] = {
      {"the magic alone", cut(goodBlock, 4), true},
      {"negative columns", withCounts(kCellBlockFileMagic, {1, -1}), true},
      {"rows the bytes cannot hold, growth allowed", withCounts(kCellBlockFileMagic, {100000, 1}), true},
      {"cut inside the cells", cut(goodBlock, goodBlock.size() - 2), false},
  };
  for (const Damage& d : blocks) {
    SCOPED_TRACE(d.what);
    BindRichTable();
    const Bytes before = TableBytes(p);
    int rows = 99, cols = 99, reshaped = 99;
    // Row 3 is directly below the three rows and growth is allowed, so the position is valid and
    // only the damaged bytes can cause the refusal.
    EXPECT_EQ(model.LoadRangeFromMemory(d.bytes.data(), static_cast<int>(d.bytes.size()), 3, 0, 1, &rows, &cols,
                                        &reshaped, 0),
              0);
    EXPECT_TRUE(ChangesOf(link.Take()).empty());
    // Outputs are written on success only; a failed load leaves the caller's 99 in place.
    EXPECT_EQ(rows, 99);
    EXPECT_EQ(reshaped, 99);
    if (d.unchanged) {
      EXPECT_EQ(TableBytes(p), before);
    }
  }
}

// A source that would have to delete its records before a whole table could
// be stored into it.
class NoTableLoads : public CMemDataProvider {
public:
  bool AcceptsTableLoad() override { return false; }
  int Reset(int rows, int cols) override {
    ++resets;
    return CMemDataProvider::Reset(rows, cols);
  }
  // Counts calls through the override, including the one the test makes itself, so 1 at the end
  // means the model made none.
  int resets = 0;
};

TEST_F(ModelFiles, AProviderThatCannotTakeATableIsNotTouched) {
  BindRichTable();
  const std::string path = dir.Path("table.tbl");
  ASSERT_EQ(model.SaveToFile(path.c_str()), 1);
  CByteBuffer buffer;
  ASSERT_EQ(model.SaveToBuffer(buffer), 1);

  NoTableLoads remote;
  ASSERT_EQ(remote.Reset(2, 2), 1);
  remote.SetCellText(1, 1, "远程");
  model.SetProvider(&remote);
  link.Take();
  const Bytes before = TableBytes(remote);
  EXPECT_EQ(model.LoadFromFile(path.c_str()), 0);
  EXPECT_EQ(model.LoadFromMemory(buffer.GetData(), buffer.GetSize()), 0);
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  EXPECT_EQ(model.Load(file), 0);
  EXPECT_EQ(file.GetPosition(), 0u);  // not even the magic was read
  EXPECT_EQ(remote.resets, 1);
  EXPECT_EQ(TableBytes(remote), before);
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(ModelFiles, FilesAreWrittenWholeAloneAndReadWithoutWriters) {
  BindRichTable();
  const std::string path = dir.Path("共享.tbl");
  // A long old file of one repeated byte: any part of it that outlived the save would show up in
  // the comparison below.
  WriteBytes(path, Bytes(5000, 0x55));
  ASSERT_EQ(model.SaveToFile(path.c_str()), 1);
  CByteBuffer saved;
  model.SaveToBuffer(saved);
  EXPECT_EQ(FileBytes(path), BufferBytes(saved));  // truncated, not overwritten in place

  // Opens the existing file without changing it, so the handle's access and sharing are the only
  // things that vary.
  auto holding = [&](DWORD access, DWORD share) {
    return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  // Written alone: anyone else holding the file, even sharing it fully, stops the save.
  HANDLE reader = holding(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The load that follows also shows that the refused save did not truncate the file.
  EXPECT_EQ(model.SaveToFile(path.c_str()), 0);
  // Read beside other readers.
  EXPECT_EQ(model.LoadFromFile(path.c_str()), 1);
  CloseHandle(reader);
  // Not read while someone may write it.
  HANDLE writer = holding(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // The writer itself shares reading, so the refusal comes from the load not tolerating a writer.
  // Once that handle is closed, the same load succeeds.
  EXPECT_EQ(model.LoadFromFile(path.c_str()), 0);
  CloseHandle(writer);
  EXPECT_EQ(model.LoadFromFile(path.c_str()), 1);
}

}  // namespace
