// Print settings: the legal scale, the 36-byte archive inside table files,
// and the print-settings record that programs read and write, with its
// paper numbers and the limits put on what a program sets.
#include <gtest/gtest.h>

#include <cstring>

#include "helper_table.h"
#include "print_inf_record.h"
#include "print_settings.h"
#include "table_store_bytes.h"

using namespace kotest;

namespace {

// Each test builds a CPrintSettings, sends it through one conversion and compares the result with
// literal values. The archive test checks stored bytes against a fixed list, then loads stored
// bytes into a second object that was filled with other values. The record tests pass a
// PrintInfRecord between PrintSettingsToRecord and PrintRecordToSettings. The first of these gives
// the record its own copy of the file name, which the test must release with HelperFree. An
// illegal scale may stay in the field: it is brought into range when GetScale reads it or when the
// archive stores it.
TEST(PrintSettings, ScaleIsBroughtIntoItsLegalSet) {
  // Pairs of a scale in the field and GetScale's answer. 0 reads as 100, other positive values are
  // held to 20..1000, -1 and -2 stand for themselves, and anything lower reads as -2.
  const int cases[][2] = {{0, 100},     {1, 20},    {7, 20},   {19, 20},  {20, 20},  {250, 250},
                          {1000, 1000}, {1001, 1000}, {1500, 1000}, {-1, -1}, {-2, -2}, {-3, -2},
                          {-5, -2},     {INT32_MIN, -2}};
  CPrintSettings settings;
  EXPECT_EQ(settings.GetScale(), 100);
  for (const auto& c : cases) {
    settings.scale = c[0];
    EXPECT_EQ(settings.GetScale(), c[1]) << c[0];
  }
}

TEST(PrintSettings, ArchiveBytesAndWhatLoadingResets) {
  CPrintSettings settings;
  settings.marginLeft = 100;
  settings.marginTop = 200;
  settings.marginRight = 300;
  settings.marginBottom = -4;
  settings.pageNumberPos = 5;
  settings.scale = -1;
  settings.paperSize = 9;
  settings.orientation = 2;
  settings.repeatLastRow = 1;
  settings.autoGridLines = 0;
  settings.rowsPerPage = 33;
  const Bytes stored = StoredBytes([&](CArchive& ar) { settings.Serialize(ar); });
  // Low byte first: four margins of four bytes in the order left, top, right, bottom (300 is
  // 0x012C, so 2C 01 00 00; -4 is FC FF FF FF). Then come page number position, scale, paper size
  // and orientation in two bytes each, and the two flags and the rows per page in four each: 16 +
  // 8 + 12 = 36.
  const Bytes expected = {100, 0,    0,    0,    200, 0, 0, 0, 0x2C, 1, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 5, 0,
                          0xFF, 0xFF, 9, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 33, 0, 0, 0};
  ASSERT_EQ(stored.size(), 36u);
  EXPECT_EQ(stored, expected);

  // The scale has only two bytes in the archive, so the negative choices must regain their sign on
  // loading, and 1000 (0x03E8) needs both bytes.
  for (int scale : {-1, -2, 1000}) {
    SCOPED_TRACE(scale);
    settings.scale = scale;
    const Bytes bytes = StoredBytes([&](CArchive& ar) { settings.Serialize(ar); });
    CPrintSettings loaded;
    // What is chosen for each print goes back to its default.
    loaded.copies = 3;
    loaded.firstPageNumber = 9;
    loaded.printToFile = 1;
    loaded.fileName = "x.prn";
    loaded.oddEven = 2;
    loaded.rangeMode = 2;
    loaded.rangeStart = 4;
    loaded.rangeEnd = 8;
    loaded.printerName = "PDF";
    loaded.deviceMode.Append("mode", 4);
    ASSERT_EQ(LoadCause(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    EXPECT_EQ(loaded.scale, scale);
    EXPECT_EQ(loaded.marginBottom, -4);
    EXPECT_EQ(loaded.pageNumberPos, 5);
    EXPECT_EQ(loaded.paperSize, 9);
    EXPECT_EQ(loaded.orientation, 2);
    EXPECT_EQ(loaded.repeatLastRow, 1);
    EXPECT_EQ(loaded.rowsPerPage, 33);
    EXPECT_EQ(loaded.copies, 1);
    EXPECT_EQ(loaded.firstPageNumber, 1);
    EXPECT_EQ(loaded.printToFile, 0);
    EXPECT_TRUE(loaded.fileName.IsEmpty());
    EXPECT_EQ(loaded.oddEven, 0);
    EXPECT_EQ(loaded.rangeMode, 0);
    EXPECT_EQ(loaded.rangeStart, 1);
    EXPECT_EQ(loaded.rangeEnd, 0);
    EXPECT_TRUE(loaded.printerName.IsEmpty());
    EXPECT_TRUE(loaded.deviceMode.IsEmpty());
  }

  // A scale outside the legal set is stored as it reads.
  settings.scale = 70000;
  const Bytes wide = StoredBytes([&](CArchive& ar) { settings.Serialize(ar); });
  // The scale follows 16 bytes of margins and 2 of page number position. Cut to 16 bits, 70000
  // would read as 4464; limited first, it is stored as E8 03, which is 1000.
  EXPECT_EQ(wide[18] | wide[19] << 8, 1000);
}

TEST(PrintSettings, CopyFromCopiesTheDeviceModeBytes) {
  CPrintSettings source;
  source.copies = 4;
  source.printerName = "P";
  source.deviceMode.Append("abcd", 4);
  CPrintSettings copy;
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.copies, 4);
  EXPECT_EQ(copy.printerName.Compare("P"), 0);
  ASSERT_EQ(copy.deviceMode.GetSize(), 4);
  // Equal pointers would mean two objects sharing one block, so freeing or changing one would
  // spoil the other.
  EXPECT_NE(copy.deviceMode.GetData(), source.deviceMode.GetData());
  EXPECT_EQ(std::memcmp(copy.deviceMode.GetData(), "abcd", 4), 0);
  // A null source leaves the target as it was.
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.copies, 4);
  // An empty source must also clear the bytes that the earlier copy left behind.
  source.deviceMode.Free();
  copy.CopyFrom(&source);
  EXPECT_TRUE(copy.deviceMode.IsEmpty());
}

// Numbers from 1000 up carry the code directly, as number minus 999: 1009 gives code 10. Code 1
// has a low number as well, and that one wins on reading back, so 1000 returns as 9. Numbers with
// no code, such as 17, 999 and -3, give 0.
TEST(PrintInfRecord, PaperNumbers) {
  // {number given, code stored, number read back}
  const int cases[][3] = {{0, 0, 0},   {1, 8, 1},        {2, 9, 2},    {7, 93, 7},    {8, 94, 8},
                          {9, 1, 9},   {16, 14, 16},     {17, 0, 0},   {999, 0, 0},   {-3, 0, 0},
                          {1000, 1, 9}, {1009, 10, 1009}, {1255, 256, 1255}};
  CPrintSettings settings;
  PrintInfRecord record{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    PrintSettingsToRecord(settings, record);
    // The settings here have no file name, so the record's pointer is null. With a name set, it
    // would be freed here and still be read by PrintRecordToSettings below.
    HelperFree(record.fileName);
    record.paper = c[0];
    PrintRecordToSettings(record, settings);
    EXPECT_EQ(settings.paperSize, c[1]);
    PrintSettingsToRecord(settings, record);
    HelperFree(record.fileName);
    EXPECT_EQ(record.paper, c[2]);
  }
  settings.paperSize = -4;
  PrintSettingsToRecord(settings, record);
  EXPECT_EQ(record.paper, 0);
}

TEST(PrintInfRecord, FromSettings) {
  CPrintSettings settings;
  settings.orientation = 2;
  settings.copies = 3;
  settings.fileName = "out.prn";
  settings.scale = 7;
  settings.rangeEnd = 12;
  PrintInfRecord record{};
  PrintSettingsToRecord(settings, record);
  EXPECT_EQ(record.landscape, 1);
  // The default margin, which the setup dialog shows as 23.
  EXPECT_EQ(record.marginLeft, 230);
  EXPECT_EQ(record.copies, 3);
  EXPECT_EQ(record.firstPageNumber, 1);
  EXPECT_EQ(record.rangeStart, 1);
  EXPECT_EQ(record.rangeEnd, 12);
  EXPECT_EQ(record.scale, 20);  // the legal value
  ASSERT_NE(record.fileName, nullptr);
  EXPECT_STREQ(record.fileName, "out.prn");
  EXPECT_NE(record.fileName, static_cast<const char*>(settings.fileName));
  HelperFree(record.fileName);

  settings.fileName.Empty();
  settings.orientation = 7;
  PrintSettingsToRecord(settings, record);
  // An empty name becomes a null pointer, not an empty string, so there is nothing to free after
  // this call.
  EXPECT_EQ(record.fileName, nullptr);
  EXPECT_EQ(record.landscape, 0);
}

TEST(PrintInfRecord, IntoSettingsClampsEachField) {
  PrintInfRecord record{};
  record.landscape = 1;
  record.marginLeft = -1;
  record.marginTop = 5;
  record.marginRight = INT32_MIN;
  record.marginBottom = 0;
  record.pageNumberPos = 9;
  record.copies = 0;
  record.firstPageNumber = -2;
  record.printToFile = 5;
  record.fileName = nullptr;
  record.repeatLastRow = -1;
  record.autoGridLines = 2;
  record.oddEven = 7;
  record.rangeMode = -1;
  record.rangeStart = 0;
  record.rangeEnd = -4;
  record.rowsPerPage = -1;
  record.scale = 5;

  CPrintSettings settings;
  // The old name must give way to the record's null one, while the printer name and device mode
  // must survive the call.
  settings.fileName = "old";
  settings.printerName = "kept";
  settings.deviceMode.Append("dm", 2);
  PrintRecordToSettings(record, settings);
  EXPECT_EQ(settings.orientation, 2);
  EXPECT_EQ(settings.marginLeft, 0);
  EXPECT_EQ(settings.marginTop, 5);
  EXPECT_EQ(settings.marginRight, 0);
  // Positions run from 0 to 6: 9 comes down to 6 here, and -3 goes up to 0 below.
  EXPECT_EQ(settings.pageNumberPos, 6);
  EXPECT_EQ(settings.copies, 0);  // kept: the print job then prints nothing
  EXPECT_EQ(settings.firstPageNumber, 0);
  EXPECT_EQ(settings.printToFile, 1);
  EXPECT_TRUE(settings.fileName.IsEmpty());
  EXPECT_EQ(settings.repeatLastRow, 1);
  EXPECT_EQ(settings.autoGridLines, 1);
  EXPECT_EQ(settings.oddEven, 2);
  EXPECT_EQ(settings.rangeMode, 0);
  EXPECT_EQ(settings.rangeStart, 1);
  EXPECT_EQ(settings.rangeEnd, 0);
  EXPECT_EQ(settings.rowsPerPage, 0);
  EXPECT_EQ(settings.scale, 5);  // as given; read through GetScale
  EXPECT_EQ(settings.GetScale(), 20);
  EXPECT_EQ(settings.printerName.Compare("kept"), 0);
  EXPECT_EQ(settings.deviceMode.GetSize(), 2);

  record.landscape = 2;  // only 1 is landscape
  record.pageNumberPos = -3;
  record.oddEven = -1;
  record.rangeMode = 3;
  char name[] = "file.prn";
  // This name lives on the stack, so the record must not be given to HelperFree.
  record.fileName = name;
  PrintRecordToSettings(record, settings);
  EXPECT_EQ(settings.orientation, 1);
  EXPECT_EQ(settings.pageNumberPos, 0);
  EXPECT_EQ(settings.oddEven, 0);
  EXPECT_EQ(settings.rangeMode, 2);
  EXPECT_EQ(settings.fileName.Compare("file.prn"), 0);
}

}  // namespace
