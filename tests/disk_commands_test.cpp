// The disk commands on drives mapped by tests/drive_mapping.sh: X: a folder
// beside the Wine prefix, Y: a folder on a tmpfs (another volume). Labels are
// set on X: only, never on C: or Z:. X:\linked holds links (ln -s) to
// X:\outside, which removing X:\linked must not reach.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_slots.h"
#include "disk_space.h"
#include "raw_files.h"
#include "value_slot.h"

namespace {
using namespace kotest::slots;

enum : int { kTotal = 134, kFree, kGetLabel, kSetLabel, kChDrive, kChDir, kCurDir, kRmDir = 142, kFileMove = 144 };

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool IsTrue(const ValueSlot& r) { return AsInt(r) == 1; }
int32_t Total(const ValueSlot& drive) { return AsInt(Call(kTotal, {drive})); }
std::string Label(const ValueSlot& drive) { return AsText(Call(kGetLabel, {drive})); }
std::string VolumeLabel(const char* root) {
  char label[500] = "";
  GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
  return label;
}
// Wine keeps a drive's label in this file at its root and reads it only once
// a session, so a label set is read back from there.
std::string StoredLabelOfX() {
  auto bytes = ReadRawFile("X:\\.windows-label");
  std::string label(bytes.begin(), bytes.end());
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  return label;
}
char CurrentDrive() { return AsText(Call(kCurDir, {}))[0]; }

// A drive letter that names no drive in the prefix.
char MissingDrive() {
  DWORD drives = GetLogicalDrives();
  for (char letter = 'W'; letter > 'D'; --letter)
    if (!(drives & (1u << (letter - 'A')))) return letter;
  return 0;
}

class MappedDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists("X:\\")) << "drive_mapping.sh maps X:";
    ASSERT_TRUE(Exists("Y:\\")) << "drive_mapping.sh maps Y:";
    saved_ = AsText(Call(kCurDir, {}));
  }
  void TearDown() override { Call(kChDir, {Text(saved_.c_str())}); }
  std::string saved_;
};

TEST_F(MappedDrives, TheDriveRule) {
  ASSERT_NE(Total(Text("X")), Total(Text("Y"))) << "the two volumes tell apart";
  ASSERT_TRUE(IsTrue(Call(kChDrive, {Text("x:\\anything")})));
  ASSERT_EQ(CurrentDrive(), 'X');

  // Named drives by their first byte; everything else is the current drive.
  struct { ValueSlot drive; char names; } cases[] = {
      {Text("x"), 'X'}, {Text("X:\\whatever"), 'X'}, {Text("y"), 'Y'}, {Text("Yes"), 'Y'},
      {Omitted(), 'X'}, {Text(""), 'X'}, {Text("1abc"), 'X'}, {Text(":"), 'X'}, {Text("\xB0\x41"), 'X'}};
  for (const auto& t : cases) {
    EXPECT_EQ(Total(t.drive), Total(Text(std::string(1, t.names).c_str()))) << t.names;
    EXPECT_EQ(Label(t.drive), VolumeLabel(t.names == 'X' ? "X:\\" : "Y:\\"));
  }

  // No letter: true, and the drive stays.
  for (ValueSlot none : {Text(""), Text("1abc"), Omitted(), Text("\xB0\x41")}) {
    EXPECT_TRUE(IsTrue(Call(kChDrive, {none})));
    EXPECT_EQ(CurrentDrive(), 'X');
  }
  EXPECT_TRUE(IsTrue(Call(kChDrive, {Text("y")})));
  EXPECT_EQ(CurrentDrive(), 'Y');
  char missing[2] = {MissingDrive(), 0};
  ASSERT_NE(missing[0], 0);
  EXPECT_FALSE(IsTrue(Call(kChDrive, {Text(missing)})));
  EXPECT_EQ(CurrentDrive(), 'Y');
}

TEST_F(MappedDrives, SpaceAndLabels) {
  ULARGE_INTEGER available, total, totalFree;
  ASSERT_TRUE(GetDiskFreeSpaceExA("Y:\\", &available, &total, &totalFree));
  EXPECT_EQ(Total(Text("Y")), disks::KilobytesAsInt32(total.QuadPart >> 10));
  int32_t free = AsInt(Call(kFree, {Text("y")}));
  EXPECT_GE(free, 0);
  EXPECT_LE(free, Total(Text("Y")));

  char missing[2] = {MissingDrive(), 0};
  ASSERT_NE(missing[0], 0);
  EXPECT_EQ(Total(Text(missing)), -1);
  EXPECT_EQ(AsInt(Call(kFree, {Text(missing)})), -1);
  EXPECT_EQ(Label(Text(missing)), "");
  EXPECT_FALSE(IsTrue(Call(kSetLabel, {Text(missing), Text("NONE")})));

  EXPECT_TRUE(IsTrue(Call(kSetLabel, {Text("X"), Text("LABEL1")})));
  EXPECT_EQ(StoredLabelOfX(), "LABEL1");
  EXPECT_TRUE(IsTrue(Call(kSetLabel, {Text("x:\\any"), Text("LABEL2")})));
  EXPECT_EQ(StoredLabelOfX(), "LABEL2");
  EXPECT_TRUE(IsTrue(Call(kSetLabel, {Text("X"), Text("")}))) << "an empty label removes the label";
  EXPECT_EQ(StoredLabelOfX(), "");
  EXPECT_EQ(Label(Text("x")), VolumeLabel("X:\\"));
}

// Sizes beyond 2 TiB (2^31 units of 1024 bytes) are held at the largest int32.
TEST(DiskSpace, LargeDisksAreHeldAtTheLargestInt32) {
  struct { uint64_t kilobytes; int32_t answer; } cases[] = {
      {0, 0}, {1, 1}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000, 0x7FFFFFFF}, {0x100000001ull, 0x7FFFFFFF},
      {uint64_t(16) << 30, 0x7FFFFFFF}};
  for (const auto& t : cases) EXPECT_EQ(disks::KilobytesAsInt32(t.kilobytes), t.answer) << t.kilobytes;
}

TEST_F(MappedDrives, MoveBetweenVolumes) {
  const std::string src = "X:\\move-src.txt", dst = "Y:\\move-dst.txt";
  ASSERT_TRUE(WriteRawFile(src, {'a', 'b'}));
  EXPECT_TRUE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dst.c_str())})));
  EXPECT_FALSE(Exists(src));
  EXPECT_EQ(ReadRawFile(dst), (std::vector<uint8_t>{'a', 'b'}));

  // Onto an existing file the move itself fails; the copy and the delete do it.
  ASSERT_TRUE(WriteRawFile(src, {'c'}));
  ASSERT_FALSE(MoveFileA(src.c_str(), dst.c_str()));
  EXPECT_TRUE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dst.c_str())})));
  EXPECT_FALSE(Exists(src));
  EXPECT_EQ(ReadRawFile(dst), (std::vector<uint8_t>{'c'}));

  // A source that cannot be deleted after its copy: no move.
  ASSERT_TRUE(WriteRawFile(src, {'d'}));
  SetFileAttributesA(src.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text(dst.c_str())})));
  EXPECT_EQ(ReadRawFile(src), (std::vector<uint8_t>{'d'}));
  EXPECT_FALSE(IsTrue(Call(kFileMove, {Text(src.c_str()), Text("Y:\\missing\\dst.txt")})));
  EXPECT_TRUE(Exists(src));
  for (const std::string& f : {src, dst}) {
    SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(f.c_str());
  }
}

// No spelling of a root is removed, and the removal of a tree stops at its
// links: what they point to stays.
TEST_F(MappedDrives, RemovalStaysInsideItsTree) {
  const char* refused[] = {"X:", "X:\\", "x:/", "X:\\.", "X:\\ ", "X:\\. .", "X:\\..", "  X:\\", "X:\\linked\\..",
                           "X:\\linked\\inner\\..\\..", "\\\\?\\X:\\", "\\\\.\\X:\\", "\\\\?\\X:\\.",
                           "\\\\server\\share", "\\\\server\\share\\", "\\\\server", "\\\\?\\UNC\\server\\share\\",
                           "Y:\\", "C:\\", "Z:\\"};
  for (const char* path : refused) {
    EXPECT_FALSE(IsTrue(Call(kRmDir, {Text(path)}))) << path;
    ASSERT_TRUE(Exists("X:\\linked\\inner\\a.txt")) << path;
    ASSERT_TRUE(Exists("X:\\outside\\keep.txt")) << path;
  }

  ASSERT_EQ(GetFileAttributesA("X:\\linked\\link") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(IsTrue(Call(kRmDir, {Text("X:\\linked")}))) << "the links stay, so the tree does";
  EXPECT_TRUE(Exists("X:\\outside\\keep.txt"));
  EXPECT_FALSE(Exists("X:\\linked\\inner\\a.txt")) << "the tree's own files go";
  EXPECT_FALSE(IsTrue(Call(kRmDir, {Text("X:\\linked\\link")}))) << "a link is not followed either";
  EXPECT_TRUE(Exists("X:\\outside\\keep.txt"));
}
}  // namespace
