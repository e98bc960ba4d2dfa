// Record lists, the window registry and its template stream, and the
// services that walk a window's records against real child windows.
#include <gtest/gtest.h>

#include "afxwin.h"
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive.h"
#include "builder_names.h"
#include "exceptions.h"
#include "mem_file.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_ids.h"
#include "window_registry.h"

namespace {
using kobuild::UnitRecordBytes;
using kobuild::MenuItemRecordBytes;

// Tests record lists and the window registry by comparing bytes. Records and whole template
// streams are built with the kobuild helpers, appended or loaded, and read back through GetAt,
// Find or a second Serialize; Stored turns an object into one value that a single comparison can
// check. The live-window tests write real window handles into the records' window object slots and
// pass ObjectIsHandle, which turns a slot back into its handle. They also share theApp, where the
// fixture installs a fake library before each test and takes it out afterwards.
Bytes ContentsOf(CMemFile& file) {
  Bytes out(file.GetLength());
  file.SeekToBegin();
  // The read is skipped for an empty file, since an empty vector need not have a buffer to point
  // at.
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

template <class T>
Bytes Stored(T& object) {
  CMemFile file;
  {
    // The archive lives in its own block because its destructor flushes what it still buffers.
    // Reading the file before that could miss the last bytes.
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
  }
  return ContentsOf(file);
}

// Loads bytes into object; the cause of the archive exception thrown, none
// when it loaded (-1 for any other exception).
template <class T>
int LoadCause(T& object, Bytes bytes) {
  try {
    // The file is laid over the by-value copy instead of taking the bytes in, so the copy has to
    // outlive both file and archive. As a parameter it does, even while an exception unwinds them.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
  } catch (CArchiveException* e) {
    // The cause is read before Delete, which frees the exception object. This handler also has to
    // stand before the CException one, because the base class handler would catch archive
    // exceptions too.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
  return CArchiveException::none;
}

// Loads bytes into object; false when the archive threw.
template <class T>
bool Load(T& object, Bytes bytes) {
  return LoadCause(object, std::move(bytes)) == CArchiveException::none;
}

// Copies instead of casting because the offsets used here need not be multiples of 4: the first
// window's record list in TwoWindows starts at byte 46. There is no bounds check, so at + 4 must
// not pass the end.
uint32_t WordOf(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutWord(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Consecutive values, so a shifted or cut copy differs from the original: Fill(3, 0x10) is 10 11
// 12 in hex. Values wrap after 0xFF.
Bytes Fill(int n, uint8_t first) {
  Bytes b(n);
  for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// A stored CRecordList is: count, buffer length, then the buffer (ids, offsets, records).
int StoredOffset(const Bytes& stored, int index) { return static_cast<int>(WordOf(stored, 8 + 4 * WordOf(stored, 0) + 4 * index)); }

// An index that GetAt refuses and a record of length 0 both come back as empty bytes, so tests
// that care about the difference must ask GetAt itself.
Bytes RecordBytes(const CRecordList& list, int index) {
  int length = -1;
  uint8_t* p = list.GetAt(index, &length);
  return p ? Bytes(p, p + length) : Bytes();
}

// The caller chooses the id here, which lets child lists name a unit before its record is added.
// Append and Insert draw ids from the application's counter instead.
void AddUnit(CUnitRecordList& list, uint32_t id, const UnitRecordSpec& spec) {
  Bytes b = UnitRecordBytes(spec);
  list.AppendWithId(id, b.data(), static_cast<int>(b.size()));
}
void AddMenuItem(CUnitRecordList& list, uint32_t id, const MenuItemSpec& spec = {}) {
  Bytes b = MenuItemRecordBytes(spec);
  list.AppendWithId(id, b.data(), static_cast<int>(b.size()));
}
}  // namespace

// ---- record lists ----

TEST(RecordList, InsertMovesLaterOffsetsAndRemoveRestoresTheBuffer) {
  CRecordList list;
  list.AppendWithId(0x06000001, Fill(3, 0x10).data(), 3);
  list.AppendWithId(0x06000002, Fill(5, 0x20).data(), 5);
  list.AppendWithId(0x06000003, Fill(1, 0x30).data(), 1);
  Bytes before = Stored(list);

  EXPECT_EQ(list.InsertWithId(1, 0x06000009, Fill(10, 0x40).data(), 10), 0x06000009u);
  Bytes after = Stored(list);
  ASSERT_EQ(list.GetCount(), 4);
  // Offsets count from the start of the record area, not of the buffer. A fourth record makes the
  // id and offset tables 8 bytes longer, and still the offset at index 1 stays as it was.
  EXPECT_EQ(StoredOffset(after, 1), StoredOffset(before, 1)) << "the new record takes the place of the old record 1";
  // A record is stored as a 4-byte length followed by its data, so 10 new bytes push the later
  // records back by 14.
  EXPECT_EQ(StoredOffset(after, 2), StoredOffset(before, 1) + 14);
  EXPECT_EQ(StoredOffset(after, 3), StoredOffset(before, 2) + 14);
  EXPECT_EQ(RecordBytes(list, 1), Fill(10, 0x40));
  EXPECT_EQ(RecordBytes(list, 2), Fill(5, 0x20));
  EXPECT_EQ(RecordBytes(list, 3), Fill(1, 0x30));
  int index = -1;
  EXPECT_NE(list.Find(0x06000003, nullptr, &index), nullptr);
  EXPECT_EQ(index, 3);

  list.RemoveAt(1);
  // Comparing the whole stored form shows that ids, offsets and data all close up again, not just
  // that the count is right.
  EXPECT_EQ(Stored(list), before);
  list.RemoveById(0x06000077);  // absent: nothing happens
  EXPECT_EQ(Stored(list), before);
  list.RemoveById(0x06000002);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(RecordBytes(list, 1), Fill(1, 0x30));
  list.RemoveAt(0);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetCount(), 0);
  // An emptied list stores as two zero words, the count and the buffer length, with nothing behind
  // them.
  EXPECT_EQ(Stored(list), Bytes(8, 0));
}

TEST(RecordList, InsertIndexIsClamped) {
  CRecordList list;
  list.InsertWithId(5, 0x06000001, "a", 1);   // past the end: appends
  list.InsertWithId(-3, 0x06000002, "b", 1);  // negative: at the front
  // Index 2 equals the count at this point, so this is a plain append and needs no clamping.
  list.InsertWithId(2, 0x06000003, "c", 1);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetIdAt(0), 0x06000002u);
  EXPECT_EQ(list.GetIdAt(1), 0x06000001u);
  EXPECT_EQ(list.GetIdAt(2), 0x06000003u);
  // Reading does not clamp the way inserting does: index 3 is one past the last record and gives
  // id 0 and a null pointer.
  EXPECT_EQ(list.GetIdAt(3), 0u);
  EXPECT_EQ(list.GetAt(3), nullptr);
}

TEST(RecordList, ByteEditsInsideARecord) {
  CRecordList list;
  list.AppendWithId(0x06000001, Fill(4, 0x10).data(), 4);
  list.AppendWithId(0x06000002, Fill(6, 0x20).data(), 6);
  list.AppendWithId(0x06000003, Fill(2, 0x30).data(), 2);

  // The position counts from the record's first data byte, so with position 2 the bytes 20 21 stay
  // in front of the new ones. The record grows from 6 to 9 bytes and the record behind it has to
  // move along.
  ASSERT_TRUE(list.InsertBytes(1, 2, "xyz", 3));
  EXPECT_EQ(RecordBytes(list, 1), (Bytes{0x20, 0x21, 'x', 'y', 'z', 0x22, 0x23, 0x24, 0x25}));
  EXPECT_EQ(RecordBytes(list, 2), Fill(2, 0x30));
  // Removes 20 21 x y, the first four of the nine bytes, and leaves five.
  ASSERT_TRUE(list.DeleteBytes(1, 0, 4));
  EXPECT_EQ(RecordBytes(list, 1), (Bytes{'z', 0x22, 0x23, 0x24, 0x25}));
  // Two bytes go and seven come in, so the record grows from 4 to 4 - 2 + 7 = 9 bytes.
  ASSERT_TRUE(list.ReplaceBytes(0, 1, 2, "ABCDEFG", 7));
  EXPECT_EQ(RecordBytes(list, 0), (Bytes{0x10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 0x13}));
  ASSERT_TRUE(list.ReplaceBytesById(0x06000003, 7, -1, "Q", 1));  // -1: the whole record, position ignored
  EXPECT_EQ(RecordBytes(list, 2), Bytes{'Q'});
  // A record's own bytes as the source, which move as the buffer grows.
  Bytes own = RecordBytes(list, 1);
  // Position 5 is the record's length at this point. Inserting exactly at the end is allowed and
  // appends, so the five bytes become ten.
  ASSERT_TRUE(list.InsertBytes(1, 5, list.GetAt(1), 5));
  own.insert(own.end(), own.begin(), own.end());
  EXPECT_EQ(RecordBytes(list, 1), own);

  // Nothing changes for a count of 0, a bad index or range, or an absent id.
  Bytes before = Stored(list);
  // A count of 0 reports success although nothing is done; only a bad index, range or id reports
  // failure.
  EXPECT_TRUE(list.InsertBytes(1, 0, "x", 0));
  EXPECT_TRUE(list.DeleteBytes(1, 0, 0));
  EXPECT_FALSE(list.InsertBytes(3, 0, "x", 1));
  // Record 0 is 9 bytes long, so 9 would be the last valid position and 10 is one too far.
  EXPECT_FALSE(list.InsertBytes(0, 10, "x", 1));
  // Record 2 holds the single byte Q. A range that passes the record's end is refused as a whole,
  // not cut to fit.
  EXPECT_FALSE(list.DeleteBytes(2, 0, 2));
  EXPECT_FALSE(list.DeleteBytes(1, -1, 1));
  EXPECT_FALSE(list.ReplaceBytesById(0x06000055, 0, -1, "x", 1));
  EXPECT_EQ(Stored(list), before);

  // The result still reads back as a well-formed list.
  CRecordList copy;
  ASSERT_TRUE(Load(copy, before));
  EXPECT_EQ(RecordBytes(copy, 0), RecordBytes(list, 0));
  EXPECT_EQ(RecordBytes(copy, 2), Bytes{'Q'});
}

TEST(RecordList, FindComparesIndexZeroFirstAndRejectsInvalidIds) {
  CRecordList list;
  list.AppendWithId(ID_KIND_RECORD, "zero", 4);  // serial 0: never found
  list.AppendWithId(0x16000004, "unit", 4);
  list.AppendWithId(0x16000004, "twin", 4);
  // The id is refused although a record with exactly this id sits at index 0: an id with serial 0
  // means no id.
  EXPECT_EQ(list.Find(ID_KIND_RECORD), nullptr);
  EXPECT_EQ(list.Find(0), nullptr);
  int length = 0, index = -1;
  uint8_t* p = list.Find(0x16000004, &length, &index);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(index, 1) << "the first of equal ids";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), length), "unit");
  EXPECT_EQ(list.Find(0x16000005), nullptr);
}

TEST(RecordList, CopyFromAndSwap) {
  CRecordList a(&theApp), b;
  a.AppendWithId(0x06000001, "one", 3);
  b.AppendWithId(0x06000002, "two", 3);
  b.AppendWithId(0x06000003, "three", 5);
  a.CopyFrom(b);
  EXPECT_EQ(Stored(a), Stored(b));
  EXPECT_EQ(a.GetOwner(), &theApp) << "the owner stays";
  CRecordList c;
  c.AppendWithId(0x06000007, "x", 1);
  a.Swap(c);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(c.GetCount(), 2);
  // Swap trades the owners together with the records, unlike CopyFrom: c now has theApp, and a has
  // the null owner that c was built with.
  EXPECT_EQ(c.GetOwner(), &theApp);
  EXPECT_EQ(a.GetOwner(), nullptr);
}

TEST(UnitRecordList, AppendGivesRecordIdsAndFindMenuBlockCountsOneRun) {
  // theApp is shared by all tests in the process, so the counter may stand anywhere. The expected
  // ids are worked out from its present value.
  uint32_t serial = theApp.m_nextIdSerial;
  CUnitRecordList list(&theApp);
  uint32_t own = list.Append("x", 1, 0);
  // Index 9 is clamped to the end, so the item lands at index 1. The flag is combined into the id,
  // and that is how IsMenuItemAt can tell the two records apart.
  uint32_t item = list.Insert(9, "y", 1, ID_FLAG_MENU_ITEM);
  EXPECT_EQ(own, ID_KIND_RECORD | (serial + 1));
  EXPECT_EQ(item, ID_FLAG_MENU_ITEM | ID_KIND_RECORD | (serial + 2));
  EXPECT_TRUE(list.IsMenuItemAt(1));
  EXPECT_FALSE(list.IsMenuItemAt(0));
  EXPECT_FALSE(list.IsMenuItemAt(2));

  // Builds a list from a pattern of units and menu items. Each record is the single byte r, so a
  // menu block can be found from the ids alone.
  auto build = [](const std::vector<bool>& menu) {
    auto list = std::make_unique<CUnitRecordList>();
    for (size_t i = 0; i < menu.size(); ++i)
      list->AppendWithId((menu[i] ? MenuItemId(100 + i) : UnitId(100 + i)), "r", 1);
    return list;
  };
  std::vector<bool> units(13, false);
  // Starts at a value that is no valid answer here, so the -1 below proves that the call writes
  // its output even when it finds nothing.
  int first = 99;
  EXPECT_EQ(build(units)->FindMenuBlock(&first), 0);
  EXPECT_EQ(first, -1);
  std::vector<bool> block = units;
  for (int i = 5; i <= 9; ++i) block[i] = true;
  block[12] = true;  // after the unit at index 10: not part of the block
  // Indexes 5 to 9 make a run of five. The unit at index 10 ends the run, so the item at index 12
  // is not counted.
  EXPECT_EQ(build(block)->FindMenuBlock(&first), 5);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(CUnitRecordList().FindMenuBlock(&first), 0);
  EXPECT_EQ(first, -1);
}

TEST(UnitRecordList, ReplacePropertyDataKeepsOtherRecordsReadable) {
  CUnitRecordList list;
  UnitRecordSpec own, a, b;
  own.name = "窗口";
  own.children = {UnitId(2), UnitId(3)};
  a.name = "甲";
  // This unit fills the variable-length parts of its record, so a mistake in stepping over one of
  // them would show when the property data is located or replaced.
  a.children = {7, 8};
  a.cursorData = {1, 2, 3};
  a.tag = "标记";
  a.events = {{1, 0x10}, {2, 0x20}};
  a.propertyData = {1, 2, 3};
  b.name = "乙";
  b.propertyData = {9};
  AddUnit(list, WindowRecordId(1), own);
  AddUnit(list, UnitId(2), a);
  AddUnit(list, UnitId(3), b);
  MenuItemSpec item;
  item.caption = "文件";
  AddMenuItem(list, MenuItemId(4), item);
  Bytes menuBefore = RecordBytes(list, 3);

  int length = -1;
  // Without property data the answer is null with length 0. The -1 set beforehand shows that the
  // length is written in this case too.
  EXPECT_EQ(list.GetPropertyData(list.GetAt(0), &length), nullptr) << "no property data";
  EXPECT_EQ(length, 0);
  uint8_t* data = list.GetPropertyData(list.Find(UnitId(2)), &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + length), (Bytes{1, 2, 3}));
  EXPECT_EQ(data, LocatePropertyData(list.Find(UnitId(2))));

  Bytes longer = Fill(40, 0x50);
  // The data grows from 3 to 40 bytes, so the records behind it move by 37. Pointers taken before
  // this call must not be used after it, which is why the next line looks the record up again.
  list.ReplacePropertyData(UnitId(2), longer.data(), 40);
  data = list.GetPropertyData(list.Find(UnitId(2)), &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + length), longer);
  // The expected record is built anew from the same spec with only the property data changed, so
  // any change to the children, cursor data, tag or events would fail the comparison.
  EXPECT_EQ(RecordBytes(list, 1), [&] { UnitRecordSpec s = a; s.propertyData = longer; return UnitRecordBytes(s); }());
  // The moved record is reached both by index and by id, which checks the offset table as well as
  // the id search.
  for (uint8_t* rec : {list.GetAt(2), list.Find(UnitId(3))}) {
    data = list.GetPropertyData(rec, &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, data + length), Bytes{9});
    EXPECT_STREQ(list.GetRecordName(rec), "乙");
  }
  EXPECT_EQ(RecordBytes(list, 3), menuBefore);
  EXPECT_EQ(Bytes(list.Find(MenuItemId(4)), list.Find(MenuItemId(4)) + menuBefore.size()), menuBefore);
  EXPECT_TRUE(list.RecordsFitLayout());

  list.ReplacePropertyData(UnitId(2), nullptr, 0);
  EXPECT_EQ(list.GetPropertyData(list.Find(UnitId(2)), &length), nullptr);
  // Only the three data bytes are gone. The length word of the property data stays in the record
  // as 0; without it the record would be 7 bytes shorter.
  EXPECT_EQ(RecordBytes(list, 1).size(), UnitRecordBytes(a).size() - 3);
  // A menu item's id and an id that is not in the list are both ignored without an error, and the
  // item's bytes and the record count stay as they were.
  list.ReplacePropertyData(MenuItemId(4), longer.data(), 40);  // not a unit record
  list.ReplacePropertyData(UnitId(99), longer.data(), 40);
  EXPECT_EQ(RecordBytes(list, 3), menuBefore);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(CRecordList().GetRecordName(list.GetAt(2)), std::string());
}

// ---- the registry and its template stream ----

namespace {
// Two windows: the first with units, cursor data, events, property data and
// menu items; the second with two empty texts and only its own record.
Bytes TwoWindows() {
  // Other tests compute byte offsets from the values below: the text lengths, the five records and
  // the three children of the window's own record. A change here has to be carried over to
  // TextsEndAtTheirFirstNul and DamagedStreamsThrow.
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(1));
  w.value = 0x12345678;
  w.text1 = "主窗口";
  w.text2 = "说明";
  UnitRecordSpec own;
  own.name = "窗口1";
  own.secondText = "附注";
  own.unread = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  own.width = 300;
  own.height = 200;
  own.children = {UnitId(3), 0, UnitId(4)};
  own.flags = kUnitVisible;
  own.events = {{0, 0x10}, {2, kNoHandler}};
  own.unreadAfterEvents = {1, 2, 3, 4, 5};
  w.records.addUnit(WindowRecordId(2), own);
  UnitRecordSpec unit;
  unit.typeCode = LibraryTypeCode(1, 2);
  unit.name = "按钮1";
  unit.cursorData = {0xAA, 0xBB};
  unit.tag = "标记";
  unit.propertyData = {1, 2, 3, 4, 5};
  w.records.addUnit(UnitId(3), unit);
  // The spec is reused, so the second button keeps the type, cursor data and tag of the first and
  // differs in its name and its empty property data.
  unit.name = "按钮2";
  unit.propertyData.clear();
  w.records.addUnit(UnitId(4), unit);
  MenuItemSpec item;
  item.name = "菜单1";
  item.caption = "文件(&F)";
  item.shortcut = 3;
  w.records.addMenuItem(MenuItemId(5), item);
  item.caption = "-";
  item.level = 1;
  w.records.addMenuItem(MenuItemId(6), item);
  WindowTemplate& second = t.addWindow(WindowId(7));
  UnitRecordSpec own2;
  own2.name = "窗口2";
  second.records.addUnit(WindowRecordId(8), own2);
  return t.bytes();
}
}  // namespace

TEST(WindowRegistry, TemplateStreamRoundTripsByteForByte) {
  Bytes stream = TwoWindows();
  CWindowRegistry registry(&theApp);
  ASSERT_TRUE(Load(registry, stream));
  ASSERT_EQ(registry.GetCount(), 2);
  WindowRecord* first = nullptr;
  WindowRecord* second = nullptr;
  ASSERT_EQ(registry.GetAt(0, &first), 1);
  ASSERT_EQ(registry.GetAt(1, &second), 1);
  EXPECT_EQ(first->owner, &theApp);
  EXPECT_EQ(first->id, WindowId(1));
  EXPECT_EQ(first->value, 0x12345678u);
  EXPECT_STREQ(first->text1, "主窗口");
  EXPECT_STREQ(first->text2, "说明");
  // The window's own record, two units and two menu items share one list.
  EXPECT_EQ(first->units.GetCount(), 5);
  EXPECT_EQ(first->units.GetOwner(), &theApp);
  EXPECT_EQ(first->savedUnits.GetCount(), 0);
  EXPECT_STREQ(first->units.GetRecordName(first->units.Find(UnitId(4))), "按钮2");
  EXPECT_TRUE(second->text1.IsEmpty());
  EXPECT_TRUE(second->text2.IsEmpty());
  EXPECT_EQ(second->units.GetCount(), 1);

  // Storing writes the same layout; the pointer slots hold the records' addresses.
  Bytes expected = stream;
  // The id table takes 8 bytes a window and keeps ids and pointers apart: after the length word
  // the two ids lie at 4 and 8, and the two pointer slots at 12 and 16. The addresses differ from
  // run to run, so they are patched into the expected bytes.
  PutWord(expected, 4 + 8, reinterpret_cast<uint32_t>(first));
  PutWord(expected, 4 + 12, reinterpret_cast<uint32_t>(second));
  EXPECT_EQ(Stored(registry), expected);

  // Reading again replaces what was there.
  ASSERT_TRUE(Load(registry, stream));
  EXPECT_EQ(registry.GetCount(), 2);
}

TEST(WindowRegistry, TextsEndAtTheirFirstNul) {
  Bytes stream = TwoWindows();
  // The first window's first text: after the id table (4 + 16), the id and the value.
  size_t at = 4 + 16 + 8;
  // Makes sure that the computed offset, 28, really is the text's length word before the bytes
  // behind it are changed.
  ASSERT_EQ(WordOf(stream, at), 6u);
  // Zeroes the third of the six text bytes, so two are left. The length word still says 6 and the
  // load must step over all six, or the second text would be read from the wrong place.
  stream[at + 4 + 2] = 0;
  CWindowRegistry registry(&theApp);
  ASSERT_TRUE(Load(registry, stream));
  EXPECT_EQ(registry.RecordAt(0)->text1.GetLength(), 2);
  // A negative length is an empty text with no bytes behind it.
  TemplateWriter t;
  t.addWindow(WindowId(1));
  Bytes empty = t.bytes();
  // With one window the id table is 4 + 8 bytes, and the id and value take 8 more, so the first
  // text's length word is at 20.
  PutWord(empty, 12 + 8, 0xFFFFFFFF);
  ASSERT_TRUE(Load(registry, empty));
  EXPECT_TRUE(registry.RecordAt(0)->text1.IsEmpty());
}

TEST(WindowRegistry, DamagedStreamsThrow) {
  const Bytes good = TwoWindows();
  // Offsets into the stream of the first window's record list.
  const size_t list = 4 + 16 + 8 + (4 + 6) + (4 + 4);  // id table, id and value, the two texts
  ASSERT_EQ(WordOf(good, list), 5u);
  const size_t buffer = list + 8;
  // The buffer starts at 54 and holds five 4-byte ids, then five 4-byte offsets, then the records.
  // That puts the offsets at 74 and record 0's length word at 94.
  const size_t offsets = buffer + 4 * 5;
  const size_t records = buffer + 8 * 5;
  const size_t ownRecord = records + 4;  // behind record 0's length word

  // Sizes past the stream's end are endOfFile: they are refused before any
  // block is asked for (a block the heap refused would be genericException).
  constexpr int kAny = -2;
  constexpr int kEnd = CArchiveException::endOfFile;
  // Byte 28. Behind the length word there are size - text1 - 4 bytes left, so the length size -
  // text1 - 3 used below is the smallest one that passes the end.
  const size_t text1 = 4 + 16 + 8;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    // Cases that leave this out accept any exception. The value -2 cannot be confused with
    // LoadCause's -1, which stands for an exception of another kind.
    int cause = kAny;
  } cases[] = {
      {"id table not a multiple of 8", [](Bytes& b) { PutWord(b, 0, 12); }},
      {"id table longer than the stream", [](Bytes& b) { PutWord(b, 0, 0x7FFFFFF0); }, kEnd},
      {"id table of 2 GB less a little", [](Bytes& b) { PutWord(b, 0, 0x7FFFFF80); }, kEnd},
      {"id table of 256 MB", [](Bytes& b) { PutWord(b, 0, 0x10000000); }, kEnd},
      {"window text longer than the stream", [&](Bytes& b) { PutWord(b, text1, 0x7FFFFFF0); }, kEnd},
      {"window text one byte past the stream", [&](Bytes& b) { PutWord(b, text1, static_cast<uint32_t>(b.size() - text1 - 3)); }, kEnd},
      {"record buffer of 2 GB", [&](Bytes& b) { PutWord(b, list + 4, 0x7FFFFFF8); }, kEnd},
      {"negative record count", [&](Bytes& b) { PutWord(b, list, 0xFFFFFFFF); }},
      {"more records than the buffer holds", [&](Bytes& b) { PutWord(b, list, 1000); }},
      {"fewer records than the buffer holds", [&](Bytes& b) { PutWord(b, list, 4); }},
      {"buffer longer than the stream", [&](Bytes& b) { PutWord(b, list + 4, WordOf(b, list + 4) + 100); }},
      {"offset past the buffer", [&](Bytes& b) { PutWord(b, offsets + 4, 0x10000); }},
      {"negative offset", [&](Bytes& b) { PutWord(b, offsets + 8, 0xFFFFFFF0); }},
      {"overlapping records", [&](Bytes& b) { PutWord(b, offsets + 8, WordOf(b, offsets + 4)); }},
      {"record length past the buffer", [&](Bytes& b) { PutWord(b, records, 0x7FFFFFFF); }},
      {"negative record length", [&](Bytes& b) { PutWord(b, records, 0x80000000); }},
      {"unit name without its NUL", [&](Bytes& b) {
         // Overwrites everything behind the 24-byte head up to the record's end, so a search for
         // the name's NUL finds none within the record.
         size_t length = WordOf(b, records);
         std::memset(b.data() + ownRecord + 24, 'x', length - 24);
       }},
      {"child count past the record", [&](Bytes& b) {
         // Record 0: head, "窗口1", "附注", then the block; its child count at B+28.
         PutWord(b, ownRecord + 24 + 6 + 5 + 28, 0x00FFFFFF);
       }},
      {"event count past the record", [&](Bytes& b) {
         // The sum starts with the 24-byte head, the two names with their NULs (5 + 1 and 4 + 1),
         // the 32-byte block that ends with the child count, and three children of 4 bytes. The
         // check on the next line catches a wrong sum before the count is overwritten.
         size_t events = ownRecord + 24 + 6 + 5 + 32 + 12 + 4 + 1 + 12;
         EXPECT_EQ(WordOf(b, events), 2u);
         PutWord(b, events, 1000);
       }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy and loads it into a new registry, so one case cannot hide or
    // cause the failure of another.
    Bytes damaged = good;
    c.damage(damaged);
    CWindowRegistry registry(&theApp);
    int cause = LoadCause(registry, damaged);
    EXPECT_NE(cause, CArchiveException::none) << c.what;
    if (c.cause != kAny) {
      EXPECT_EQ(cause, c.cause) << c.what;
    }
  }
  // A menu item must end exactly with its run-time slots.
  {
    TemplateWriter t;
    WindowTemplate& w = t.addWindow(WindowId(1));
    w.records.addUnit(WindowRecordId(2), UnitRecordSpec{});
    Bytes item = MenuItemRecordBytes(MenuItemSpec{});
    // One byte short is enough for refusal. The window's own record in front of it is well formed,
    // so the item is what makes the load fail.
    item.pop_back();
    w.records.add(MenuItemId(3), item);
    CWindowRegistry registry(&theApp);
    EXPECT_FALSE(Load(registry, t.bytes())) << "short menu item";
  }
  // Every cut of a good stream.
  for (size_t n = 0; n < good.size(); ++n) {
    CWindowRegistry registry(&theApp);
    // The loop starts with the empty stream, where even the id table's length word is missing, and
    // ends one byte short of the whole.
    EXPECT_FALSE(Load(registry, Bytes(good.begin(), good.begin() + n))) << "cut at " << n;
  }
  CWindowRegistry registry(&theApp);
  // The uncut stream loads, so the failures above come from the cuts and not from the data.
  EXPECT_TRUE(Load(registry, good));
}

TEST(WindowRegistry, LookUpsAndRanges) {
  TemplateWriter t;
  t.addWindow(ID_KIND_WINDOW);  // serial 0: never found
  t.addWindow(WindowId(3));
  t.addWindow(WindowId(4));
  CWindowRegistry registry(&theApp);
  ASSERT_TRUE(Load(registry, t.bytes()));
  WindowRecord* record = nullptr;
  int index = -1;
  EXPECT_EQ(registry.Find(ID_KIND_WINDOW, &record, &index), 0);
  EXPECT_EQ(registry.Find(WindowId(9), &record, &index), 0);
  ASSERT_EQ(registry.Find(WindowId(4), &record, &index), 1);
  // The window with serial 0 cannot be found but still takes index 0, so the third window added is
  // at index 2.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(record, registry.RecordAt(2));
  EXPECT_EQ(registry.FindId(record), WindowId(4));
  EXPECT_EQ(registry.FindId(nullptr), 0u);
  EXPECT_EQ(registry.GetAt(3, &record), 0);
  EXPECT_EQ(CWindowRegistry(&theApp).Find(WindowId(4), &record, &index), 0);

  CWindowRegistry other(&theApp);
  // The position -5 becomes 0, and the count of 99 is cut to the two windows from index 1 on.
  other.InsertRange(-5, registry, 1, 99);  // cut to the two that exist
  ASSERT_EQ(other.GetCount(), 2);
  EXPECT_EQ(other.Ids()[0], WindowId(3));
  // A range carries record pointers and not copies: both registries now hold the same
  // WindowRecord. That is why other lets go of its records with Release at the end of the test.
  EXPECT_EQ(other.RecordAt(1), registry.RecordAt(2));
  other.InsertRange(99, registry, 0, 1);
  other.InsertRange(0, registry, 3, 1);  // start past the end: nothing
  ASSERT_EQ(other.GetCount(), 3);
  EXPECT_EQ(other.Ids()[2], ID_KIND_WINDOW);
  // The count is cut here too, so everything from index 1 on goes and only the window with serial
  // 3 is left.
  other.RemoveRange(1, 99);
  ASSERT_EQ(other.GetCount(), 1);
  EXPECT_EQ(other.RecordAt(0), registry.RecordAt(1));
  other.Release();  // the records stay registry's
}

// ---- live windows ----

namespace {
// Data types of a fake support library, installed as library 1.
enum FakeType : uint32_t { kForm = 1, kPlain, kCombo, kRadio, kCheck, kWindowless, kNoFocus, kTab, kHost, kFakeTypes = kHost };

// Passed wherever the services take a function that turns a record's window object into a window
// handle. The tests store the handle itself in that slot, so a cast is enough and no window
// objects have to be made.
HWND ObjectIsHandle(uint32_t object) { return reinterpret_cast<HWND>(object); }
uint32_t ObjectOf(HWND h) { return reinterpret_cast<uint32_t>(h); }

// Stands in for a real tab control. The selection it reports is whatever the test has put into the
// window's user data.
LRESULT CALLBACK TabProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == 0x130B) return GetWindowLongPtrA(h, GWLP_USERDATA);  // the current selection
  return DefWindowProcA(h, message, w, l);
}

class LiveWindows : public ::testing::Test {
protected:
  void SetUp() override {
    for (DataTypeInfo& type : types_) type = DataTypeInfo{};
    // Type numbers start at 1 and the array at 0, hence the - 1. Types not named here, such as
    // kForm and kPlain, keep a state without flags.
    types_[kCombo - 1].state = DTF_HAS_CHILD_WINDOWS;
    types_[kRadio - 1].state = DTF_RADIO;
    types_[kCheck - 1].state = DTF_CHECK_BUTTON;
    types_[kWindowless - 1].state = DTF_WINDOWLESS;
    types_[kNoFocus - 1].state = DTF_NO_FOCUS;
    types_[kTab - 1].state = DTF_PAGE_CONTAINER;
    types_[kHost - 1].state = DTF_HOSTS_WINDOWS;
    library_ = LibraryInfo{};
    library_.typeCount = kFakeTypes;
    library_.types = types_;
    // theApp holds a pointer to this fixture's member, so TearDown has to clear the list before
    // the fixture is destroyed.
    theApp.m_libInfos.assign(1, &library_);
    ASSERT_NE(top_, nullptr);
  }
  // Destroys whatever children a test left under the shared window. GW_CHILD gives the first
  // remaining child each time, so the loop ends when none is left.
  void TearDown() override {
    while (HWND child = GetWindow(top_, GW_CHILD)) DestroyWindow(child);
    theApp.m_libInfos.clear();
  }
  // One shown top-level window for all: showing and destroying one costs Wine a while.
  static void SetUpTestSuite() {
    top_ = CreateWindowExA(0, "STATIC", "top", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(top_, SW_SHOWNA);
  }
  static void TearDownTestSuite() { DestroyWindow(top_); }

  // Without a parent the child goes directly under the shared top window.
  HWND Child(const char* cls, DWORD style, HWND parent = nullptr) {
    return CreateWindowExA(0, cls, "", WS_CHILD | style, 10, 10, 50, 20, parent ? parent : top_, nullptr, nullptr, nullptr);
  }
  static UnitRecordSpec Spec(FakeType type, HWND window, int flags = kUnitVisible, int tabOrder = 0) {
    UnitRecordSpec s;
    s.typeCode = LibraryTypeCode(1, type);
    s.windowObject = ObjectOf(window);
    s.flags = flags;
    s.tabOrder = tabOrder;
    return s;
  }
  // Reads the window's own style bit. IsWindowVisible would also depend on the parents being
  // shown, which is not what these tests ask.
  static bool Shown(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0; }

  DataTypeInfo types_[kFakeTypes];
  LibraryInfo library_;
  static inline HWND top_ = nullptr;
};
}  // namespace

TEST_F(LiveWindows, FindUnitByHwnd) {
  // A CBS_DROPDOWN combo box creates an Edit window inside itself. That inner window belongs to no
  // record, so it can only be found by way of the combo box.
  HWND combo = Child("COMBOBOX", WS_VISIBLE | CBS_DROPDOWN);
  HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  HWND panel = Child("STATIC", WS_VISIBLE);
  HWND inner = Child("STATIC", WS_VISIBLE, panel);
  HWND host = Child("STATIC", WS_VISIBLE);
  // Two levels below the host, so looking only at the direct parent would not reach the host.
  HWND hosted = Child("STATIC", WS_VISIBLE, Child("STATIC", WS_VISIBLE, host));
  HWND stranger = Child("STATIC", WS_VISIBLE);

  WindowRecord window(&theApp);
  // The answers below are indexes in this list, not ids: form 0, menu item 1, the unit without a
  // window 2, combo box 3, panel 4, host 5.
  AddUnit(window.units, WindowRecordId(1), Spec(kForm, top_));
  AddMenuItem(window.units, MenuItemId(2));
  AddUnit(window.units, UnitId(3), Spec(kPlain, nullptr));  // no window yet
  AddUnit(window.units, UnitId(4), Spec(kCombo, combo));
  AddUnit(window.units, UnitId(5), Spec(kPlain, panel));
  AddUnit(window.units, UnitId(6), Spec(kHost, host));

  EXPECT_EQ(window.FindUnitByHwnd(top_, true, ObjectIsHandle), -1) << "the window itself";
  EXPECT_EQ(window.FindUnitByHwnd(combo, false, ObjectIsHandle), 3);
  EXPECT_EQ(window.FindUnitByHwnd(edit, false, ObjectIsHandle), 3) << "inside a combo box";
  EXPECT_EQ(window.FindUnitByHwnd(hosted, false, ObjectIsHandle), 5) << "deep inside a hosting unit";
  // The panel's type has no flag for inner windows, so its child is not taken for the panel unless
  // the second argument allows a look at the parent, as in the next check.
  EXPECT_EQ(window.FindUnitByHwnd(inner, false, ObjectIsHandle), -1);
  EXPECT_EQ(window.FindUnitByHwnd(inner, true, ObjectIsHandle), 4) << "found through its parent";
  EXPECT_EQ(window.FindUnitByHwnd(stranger, true, ObjectIsHandle), -1) << "its parent is the window: -1";
  EXPECT_EQ(window.FindUnitByHwnd(nullptr, true, ObjectIsHandle), -1);
  EXPECT_EQ(window.FindUnitByHwnd(combo, true), -1) << "no window objects exist yet";
}

TEST_F(LiveWindows, UncheckRadioButtons) {
  HWND radio1 = Child("BUTTON", WS_VISIBLE | BS_RADIOBUTTON);
  HWND radio2 = Child("BUTTON", WS_VISIBLE | BS_RADIOBUTTON);
  HWND unchecked = Child("BUTTON", WS_VISIBLE | BS_RADIOBUTTON);
  HWND notUnit = Child("BUTTON", WS_VISIBLE | BS_RADIOBUTTON);
  HWND check = Child("BUTTON", WS_VISIBLE | BS_CHECKBOX);
  HWND panel = Child("STATIC", WS_VISIBLE);
  HWND nested = Child("BUTTON", WS_VISIBLE | BS_RADIOBUTTON, panel);  // not a direct child
  // BS_RADIOBUTTON, unlike BS_AUTORADIOBUTTON, does not clear its neighbours, so several can be
  // checked at once. The button named unchecked is left out to show that clearing does no harm to
  // it.
  for (HWND h : {radio1, radio2, notUnit, check, nested}) SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);

  WindowRecord window(&theApp);
  AddUnit(window.units, WindowRecordId(1), Spec(kForm, top_));
  AddUnit(window.units, UnitId(2), Spec(kRadio, radio1));
  AddUnit(window.units, UnitId(3), Spec(kRadio, radio2));
  AddUnit(window.units, UnitId(4), Spec(kRadio, unchecked));
  AddUnit(window.units, UnitId(5), Spec(kCheck, check));
  AddUnit(window.units, UnitId(6), Spec(kPlain, panel));
  AddUnit(window.units, UnitId(7), Spec(kRadio, nested));

  // A null parent clears nothing, not even buttons that a call with the real parent would clear.
  window.UncheckRadioButtons(nullptr, ObjectIsHandle);
  EXPECT_EQ(SendMessageA(radio1, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Only a direct child of the given parent that belongs to a unit of a radio type is cleared.
  // Each of the three buttons that stay checked misses exactly one of these conditions.
  window.UncheckRadioButtons(top_, ObjectIsHandle);
  EXPECT_EQ(SendMessageA(radio1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(radio2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(unchecked, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(notUnit, BM_GETCHECK, 0, 0), BST_CHECKED) << "not a unit";
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED) << "not a radio type";
  EXPECT_EQ(SendMessageA(nested, BM_GETCHECK, 0, 0), BST_CHECKED) << "not a direct child";
}

namespace {
// A tab unit whose child list is {A, B, 0, C, 0, D}.
struct TabFixture {
  // The zeros in the child list separate the pages: page 0 is A and B, page 1 is C, page 2 is D.
  HWND tab, a, b, c, d;
  CUnitRecordList units;
  // Looks the record up on every call, because adding records can move the buffer and leave an
  // older pointer behind.
  uint8_t* Tab() { return units.Find(UnitId(2)); }
};
}  // namespace

TEST_F(LiveWindows, ShowTabPageShowsOnePageAndHidesTheOthers) {
  struct Case {
    // page and honour are passed to ShowTabPage; cFlags goes into C's record and says whether its
    // template wants it visible.
    int page, honour, cFlags;
    bool a, b, c, d;  // shown afterwards
  } cases[] = {
      {1, 0, 0, false, false, true, false},             // without honour C shows whatever its flag
      {1, 1, kUnitVisible, false, false, true, false},
      {1, 2, 0, false, false, false, false},            // honoured: C's template says hidden
      {7, 0, kUnitVisible, false, false, false, false}, // no such page: all hidden
      {0, 0, kUnitVisible, true, true, false, false},
      {-4, 0, kUnitVisible, true, true, false, false},  // a negative page is page 0
  };
  for (const Case& k : cases) {
    // Windows and records are made anew for each case, since the call under test changes which
    // windows are shown.
    TabFixture f;
    f.tab = Child("STATIC", WS_VISIBLE);
    f.a = Child("STATIC", WS_VISIBLE);
    f.b = Child("BUTTON", WS_VISIBLE);
    // C starts hidden and the others start shown, so page 1 has to both show and hide to pass.
    f.c = Child("STATIC", 0);
    f.d = Child("BUTTON", WS_VISIBLE);
    UnitRecordSpec tab = Spec(kTab, f.tab);
    tab.children = {UnitId(3), UnitId(4), 0, UnitId(5), 0, UnitId(6)};
    AddUnit(f.units, WindowRecordId(1), Spec(kForm, top_));
    AddUnit(f.units, UnitId(2), tab);
    AddUnit(f.units, UnitId(3), Spec(kPlain, f.a));
    AddUnit(f.units, UnitId(4), Spec(kPlain, f.b));
    AddUnit(f.units, UnitId(5), Spec(kPlain, f.c, k.cFlags));
    AddUnit(f.units, UnitId(6), Spec(kPlain, f.d));
    // The result is 1 even for page 7, which does not exist: it tells that the tab has a window,
    // not that the page was found.
    EXPECT_EQ(f.units.ShowTabPage(f.Tab(), k.honour, k.page, ObjectIsHandle), 1);
    EXPECT_EQ(Shown(f.a), k.a) << "page " << k.page << " honour " << k.honour;
    EXPECT_EQ(Shown(f.b), k.b) << "page " << k.page << " honour " << k.honour;
    EXPECT_EQ(Shown(f.c), k.c) << "page " << k.page << " honour " << k.honour;
    EXPECT_EQ(Shown(f.d), k.d) << "page " << k.page << " honour " << k.honour;
    for (HWND h : {f.tab, f.a, f.b, f.c, f.d}) DestroyWindow(h);
  }
}

TEST_F(LiveWindows, ShowTabPageSkipsUntypedAndWindowlessUnitsAndWithoutAWindowDoesNothing) {
  HWND tabWindow = Child("STATIC", WS_VISIBLE);
  HWND untyped = Child("STATIC", 0);
  HWND windowless = Child("STATIC", 0);
  HWND plain = Child("STATIC", 0);
  CUnitRecordList units;
  UnitRecordSpec tab = Spec(kTab, tabWindow);
  // The leading 0 makes page 0 empty, so everything after it is page 1, including an id that is in
  // no record and a menu item. Neither may stop the walk before or after the plain unit is shown.
  tab.children = {0, UnitId(3), UnitId(4), UnitId(99), UnitId(5), MenuItemId(6)};
  AddUnit(units, WindowRecordId(1), Spec(kForm, top_));
  AddUnit(units, UnitId(2), tab);
  UnitRecordSpec noType = Spec(kPlain, untyped);
  // The fake library has nine types, so number 77 leads to no data type.
  noType.typeCode = LibraryTypeCode(1, 77);
  AddUnit(units, UnitId(3), noType);
  AddUnit(units, UnitId(4), Spec(kWindowless, windowless));
  AddUnit(units, UnitId(5), Spec(kPlain, plain));
  AddMenuItem(units, MenuItemId(6));

  ASSERT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 1, 1, ObjectIsHandle), 1);
  EXPECT_FALSE(Shown(untyped));
  EXPECT_FALSE(Shown(windowless));
  EXPECT_TRUE(Shown(plain));
  ASSERT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 0, 1, ObjectIsHandle), 1);
  EXPECT_FALSE(Shown(untyped)) << "a unit without a data type is left alone";
  EXPECT_TRUE(Shown(windowless)) << "without honour a windowless type shows";

  EXPECT_EQ(units.ShowTabPage(nullptr, 0, 1, ObjectIsHandle), 0);
  EXPECT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 0, 0), 0) << "no window objects exist yet";
  DestroyWindow(tabWindow);
  // Hidden again so that a call that wrongly went on without the tab's window would be noticed by
  // showing it.
  ShowWindow(plain, SW_HIDE);
  EXPECT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 0, 1, ObjectIsHandle), 0) << "the tab's window is gone";
  EXPECT_FALSE(Shown(plain));
}

TEST_F(LiveWindows, ShowTabPageOfTheCurrentSelectionFocusesTheLowestTabOrder) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TabProc;
  wc.lpszClassName = "RegistryTestTab";
  RegisterClassA(&wc);
  HWND tabWindow = Child("RegistryTestTab", WS_VISIBLE);
  // Selects page 1, which TabProc will report as the current selection.
  SetWindowLongPtrA(tabWindow, GWLP_USERDATA, 1);
  HWND first = Child("BUTTON", WS_VISIBLE);
  HWND later = Child("BUTTON", 0);
  HWND twin = Child("BUTTON", 0);
  HWND disabled = Child("BUTTON", WS_DISABLED);
  HWND noFocus = Child("BUTTON", 0);
  HWND hiddenUnit = Child("BUTTON", 0);
  CUnitRecordList units;
  UnitRecordSpec tab = Spec(kTab, tabWindow);
  // Page 0 holds only the first button; the other five are on page 1.
  tab.children = {UnitId(3), 0, UnitId(4), UnitId(5), UnitId(6), UnitId(7), UnitId(8)};
  AddUnit(units, WindowRecordId(1), Spec(kForm, top_));
  AddUnit(units, UnitId(2), tab);
  AddUnit(units, UnitId(3), Spec(kPlain, first, kUnitVisible, 0));
  // On page 1 the tab orders are 5, 2, 1, 1 and 2. Both units with 1 drop out, one disabled and
  // one of a type that takes no focus, and the last unit with 2 is hidden by its flags, so the
  // focus goes to twin.
  AddUnit(units, UnitId(4), Spec(kPlain, later, kUnitVisible, 5));
  AddUnit(units, UnitId(5), Spec(kPlain, twin, kUnitVisible, 2));
  AddUnit(units, UnitId(6), Spec(kPlain, disabled, kUnitVisible, 1));
  AddUnit(units, UnitId(7), Spec(kNoFocus, noFocus, kUnitVisible, 1));
  AddUnit(units, UnitId(8), Spec(kPlain, hiddenUnit, 0, 2));
  SetFocus(first);

  // The page 0x7FFFFFFF means the tab's current selection, which is asked from the tab window.
  // Only this form of the call moves the focus.
  ASSERT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 1, 0x7FFFFFFF, ObjectIsHandle), 1);
  EXPECT_FALSE(Shown(first));
  EXPECT_TRUE(Shown(later));
  EXPECT_TRUE(Shown(twin));
  EXPECT_FALSE(Shown(hiddenUnit));
  EXPECT_EQ(GetFocus(), twin) << "the lowest tab order of the enabled, focusable units; the first of equals";

  // The focus is put on another button of the same page, so it would visibly jump to twin if the
  // call moved it.
  SetFocus(later);
  ASSERT_EQ(units.ShowTabPage(units.Find(UnitId(2)), 1, 1, ObjectIsHandle), 1);
  EXPECT_EQ(GetFocus(), later) << "a page given by number moves no focus";
}

TEST_F(LiveWindows, GetWindowObjectAnswersOnlyWhileTheWindowExists) {
  // A window of its own and not the shared one, because the test destroys it halfway through.
  HWND form = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  TemplateWriter t;
  t.addWindow(WindowId(1)).records.addUnit(WindowRecordId(2), Spec(kForm, form));
  t.addWindow(WindowId(3)).records.addUnit(WindowRecordId(4), Spec(kForm, nullptr));
  // This window has no records at all, not even its own, so there is no slot to read.
  t.addWindow(WindowId(5));
  CWindowRegistry registry(&theApp);
  ASSERT_TRUE(Load(registry, t.bytes()));
  EXPECT_EQ(registry.GetWindowObject(0, ObjectIsHandle), ObjectOf(form));
  EXPECT_EQ(registry.GetWindowObject(0), 0u) << "no window objects exist yet";
  EXPECT_EQ(registry.GetWindowObject(1, ObjectIsHandle), 0u);
  EXPECT_EQ(registry.GetWindowObject(2, ObjectIsHandle), 0u) << "no records";
  EXPECT_EQ(registry.GetWindowObject(3, ObjectIsHandle), 0u);
  DestroyWindow(form);
  // The record still holds the old handle, so the answer has to come from asking whether the
  // window exists at the time of the call.
  EXPECT_EQ(registry.GetWindowObject(0, ObjectIsHandle), 0u);
}

namespace {
bool g_objectDeleted = false;
// The base destructor is virtual, so deleting the object through a CWnd pointer also runs this one
// and sets the flag.
struct ProbeWnd : CWnd {
  ~ProbeWnd() override { g_objectDeleted = true; }
};
}  // namespace

TEST(UnitRecordList, DestroyingAListReleasesTheCursorsAndObjectsOfLiveUnits) {
  // A 32 by 32 mask has one bit for each pixel, which makes 32 rows of 4 bytes, or 128. An AND
  // mask of ones with an XOR mask of zeros gives a cursor that leaves the screen unchanged.
  BYTE andMask[128], xorMask[128];
  std::memset(andMask, 0xFF, sizeof andMask);
  std::memset(xorMask, 0, sizeof xorMask);
  HCURSOR live = CreateCursor(nullptr, 0, 0, 32, 32, andMask, xorMask);
  HCURSOR idle = CreateCursor(nullptr, 0, 0, 32, 32, andMask, xorMask);
  ASSERT_NE(live, nullptr);
  {
    // The list is destroyed at the end of this block, and the checks behind it look at what its
    // destructor released.
    CUnitRecordList units;
    UnitRecordSpec own;
    AddUnit(units, WindowRecordId(1), own);
    UnitRecordSpec unit;
    unit.windowObject = reinterpret_cast<uint32_t>(new ProbeWnd);  // a window object of the moment
    unit.cursor = reinterpret_cast<uint32_t>(live);
    AddUnit(units, UnitId(2), unit);
    unit.windowObject = 0;  // no window: its slots are not the list's to release
    unit.cursor = reinterpret_cast<uint32_t>(idle);
    AddUnit(units, UnitId(3), unit);
    AddMenuItem(units, MenuItemId(4));
    // Five bytes cannot hold even the 24-byte head of a unit record, so the destructor must
    // recognise this before it reads any slot.
    units.AppendWithId(UnitId(5), "short", 5);  // does not fit the layout: skipped
  }
  EXPECT_FALSE(DestroyCursor(live)) << "already destroyed";
  // Succeeds only if the list left this cursor alone, and frees it at the same time.
  EXPECT_TRUE(DestroyCursor(idle));
  EXPECT_TRUE(g_objectDeleted) << "the list deletes the window objects it holds";
}
