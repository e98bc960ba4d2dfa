// Picture handles and window pictures as compiled programs use them: the
// commands called by number with real argument records, the handles checked
// with the runtime's own picture requests, real windows under the display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture_peers.h"
#include "command_slots.h"
#include "picture_fixtures.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "screenshot.h"
#include "temp_dir.h"

using namespace kotest;
using namespace kotest::slots;

namespace {
// Unscoped, so the numbers pass to Call as plain integers.
enum : int { kLoadPic = 213, kUnloadPic = 214, kGetWinPic = 455 };

// The runtime's requests reach it as a bound core library's do.
class PictureHandles : public ::testing::Test {
 protected:
  void SetUp() override { RequestFunction = ko_NotifySys; }
  void TearDown() override { RequestFunction = nullptr; }
};

ValueSlot ByteSet(const std::vector<uint8_t>& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}

// An empty vector is how the tests below recognise a refused window picture.
std::vector<uint8_t> AsBytes(const ValueSlot& result) {
  const uint8_t* set = ValueOf<const uint8_t*>(result);
  return std::vector<uint8_t>(ByteSetData(set), ByteSetData(set) + ByteSetLength(set));
}

// Asks the runtime's register and compares with exactly 1. The handle goes in as a number, so a
// freed one may be asked about too.
bool IsPicture(int handle) { return ko_NotifySys(REQ_IS_PICTURE, handle, 0) == 1; }
// A handle is the address of its record. Reading through it is allowed only while the handle is
// registered, so the tests take what they need before Unload.
const Picture* Record(int handle) { return reinterpret_cast<const Picture*>(static_cast<uintptr_t>(handle)); }
void Unload(int handle) { Call(kUnloadPic, {Int(handle)}); }

// Through the system's ANSI entry, as the runtime opens files: GBK names.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // CREATE_ALWAYS replaces an older file of the same name. Nothing is shared while the file is
  // open, so it has to be closed before the runtime can load it.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that stops short counts as a failure too.
  bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // CloseHandle stands first so that it runs even when the write failed; the other way round, &&
  // would skip it and leave the file open.
  return CloseHandle(file) && ok;
}

// Runs the window picture command and parses the BMP it gives. Check ok in the answer before using
// the sizes or pixels.
ReadBmp WindowPicture(std::vector<ValueSlot> args) {
  std::vector<uint8_t> bytes = AsBytes(Call(kGetWinPic, std::move(args)));
  return ParseBmp(bytes.data(), static_cast<int>(bytes.size()));
}

// Turns a window into the integer the command expects as its argument.
int WindowHandle(HWND window) { return static_cast<int>(reinterpret_cast<uintptr_t>(window)); }
}  // namespace

// Every kind the loader reads, by file name and by bytes. A case with a
// patch byte loads a patched copy from the test's own folder: the tool
// writes its monochrome PCX as version 5, and only version 3 is monochrome.
TEST_F(PictureHandles, LoadsEachKindFromAFileAndFromBytes) {
  // patchAt is the offset of the byte to replace, with -1 for a fixture used as it is. The last
  // row puts 3 at offset 1, the version byte.
  struct Case {
    const char* fixture;
    int kind, width, height;
    int patchAt, patchByte;
  } cases[] = {
      {"t24.bmp", PIC_BMP, 37, 23, -1, 0},         {"p4.bmp", PIC_BMP, 37, 23, -1, 0},
      {"baseline.jpg", PIC_JPEG, 41, 19, -1, 0},   {"alpha.png", PIC_PNG, 37, 23, -1, 0},
      {"icons.ico", PIC_ICON, 48, 48, -1, 0},      {"cursor.cur", PIC_CURSOR, 32, 32, -1, 0},
      {"interlaced.gif", PIC_GIF, 41, 19, -1, 0},  {"pcx256.pcx", PIC_PCX256, 41, 19, -1, 0},
      {"mono.pcx", PIC_PCXMONO, 41, 19, 1, 3},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::vector<uint8_t> bytes = FixtureBytes(c.fixture);
    ASSERT_FALSE(bytes.empty());
    std::string path = PictureFixture(c.fixture);
    if (c.patchAt >= 0) {
      bytes[c.patchAt] = static_cast<uint8_t>(c.patchByte);
      // The path moves along with the bytes, so both loads below see the patched data and the
      // fixture itself stays untouched.
      path = dir.Path("patched.pcx");
      ASSERT_TRUE(WriteBytes(path, bytes));
    }
    const int fromFile = AsInt(Call(kLoadPic, {Text(path.c_str())}));
    const int fromBytes = AsInt(Call(kLoadPic, {ByteSet(bytes)}));
    ASSERT_NE(fromFile, 0);
    ASSERT_NE(fromBytes, 0);
    EXPECT_NE(fromFile, fromBytes) << "each load is a handle of its own";
    for (int handle : {fromFile, fromBytes}) {
      EXPECT_TRUE(IsPicture(handle));
      EXPECT_EQ(Record(handle)->kind, c.kind);
      EXPECT_EQ(Record(handle)->width, c.width);
      EXPECT_EQ(Record(handle)->height, c.height);
    }
    // Equal sizes are a must before the comparison, which reads that many bytes from both blocks.
    ASSERT_EQ(Record(fromFile)->size, Record(fromBytes)->size);
    // Icons and cursors keep an icon handle and no bytes, so for them there is nothing to compare.
    if (Record(fromFile)->size > 0) {
      EXPECT_EQ(std::memcmp(Record(fromFile)->data, Record(fromBytes)->data, Record(fromFile)->size), 0);
    }
    Unload(fromFile);
    // The record is gone now; the register may be asked, but Record must not be used on this
    // handle any more.
    EXPECT_FALSE(IsPicture(fromFile));
    EXPECT_TRUE(IsPicture(fromBytes)) << "freeing one handle leaves the other";
    Unload(fromBytes);
    EXPECT_FALSE(IsPicture(fromBytes));
  }
}

TEST_F(PictureHandles, WhatIsNoPictureAnswersZero) {
  std::vector<uint8_t> bmp = FixtureBytes("t24.bmp"), png = FixtureBytes("alpha.png");
  // Makes sure that the cut at 100 bytes below stays inside the file and really loses something.
  ASSERT_GT(bmp.size(), 200u);
  std::vector<uint8_t> cutBmp(bmp.begin(), bmp.begin() + 100);  // header whole, rows missing
  std::vector<uint8_t> badPng(png.begin(), png.begin() + 8);     // signature only
  // 64 bytes are well past the shortest input the loader considers, so it is the decoding that has
  // to refuse this one.
  badPng.resize(64, 0xA5);
  TempDir dir;
  ASSERT_TRUE(WriteBytes(dir.Path("cut.bmp"), cutBmp));
  // Named strings, so the pointers taken from them for the cases stay good until the loop is done.
  const std::string missing = dir.Path("没有这个文件.png"), cut = dir.Path("cut.bmp");
  // Refusal comes at different stages: data that breaks off after a good start, bytes of no known
  // kind, names that lead to no file, and arguments that are neither text nor bytes. Zero is the
  // answer to all of them.
  struct Case {
    const char* what;
    ValueSlot arg;
  } cases[] = {
      {"a cut BMP", ByteSet(cutBmp)},
      {"a cut BMP file", Text(cut.c_str())},
      {"a PNG signature and noise", ByteSet(badPng)},
      {"a JPEG start and no data", ByteSet({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0})},
      {"bytes of no kind", ByteSet({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'})},
      {"a missing file", Text(missing.c_str())},
      {"an empty text", Text("")},
      {"an empty byte set", Of(TYPE_BYTES, static_cast<const uint8_t*>(nullptr))},
      {"a number", Int(7)},
      {"nothing", Omitted()},
  };
  for (const Case& c : cases) EXPECT_EQ(AsInt(Call(kLoadPic, {c.arg})), 0) << c.what;
}

TEST_F(PictureHandles, UnloadLeavesWhatIsNotRegistered) {
  std::vector<uint8_t> bytes = FixtureBytes("t24.bmp");
  // A record the runtime never registered stays whole.
  PicturePtr own(LoadPictureData(bytes.data(), static_cast<int>(bytes.size())));
  ASSERT_TRUE(own);
  // A copy of the fields to compare with. For data it is the pointer that counts, since the block
  // must not have been freed or replaced.
  const Picture before = *own;
  // The address looks just like a handle, so only the register can tell that it isn't one. The
  // record is still owned by own, and freeing it here would free it twice.
  Unload(static_cast<int>(reinterpret_cast<uintptr_t>(own.get())));
  EXPECT_EQ(own->kind, before.kind);
  EXPECT_EQ(own->width, before.width);
  EXPECT_EQ(own->data, before.data);
  EXPECT_EQ(own->size, before.size);

  const int handle = AsInt(Call(kLoadPic, {ByteSet(bytes)}));
  ASSERT_TRUE(IsPicture(handle));
  Unload(handle);
  Unload(handle);  // a second time: no longer registered, nothing happens
  // Zero and a missing argument must pass quietly as well.
  Unload(0);
  Call(kUnloadPic, {});
  EXPECT_FALSE(IsPicture(handle));
}

// A captioned window at its own size (frame included) and scaled, probed
// well inside the red and blue halves of its client area.
TEST_F(PictureHandles, WindowPictureAtItsSizeAndScaled) {
  PaintedWindow window(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 240, 160, 160, 110);
  RECT wr, cr;
  GetWindowRect(window.hwnd(), &wr);
  GetClientRect(window.hwnd(), &cr);
  POINT origin = {0, 0};
  ClientToScreen(window.hwnd(), &origin);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // The picture starts at the corner of the frame, not of the client area. These offsets carry
  // client coordinates over into it.
  const int cx = origin.x - wr.left, cy = origin.y - wr.top;
  ASSERT_GT(cy, 0) << "the caption is above the client area";

  std::vector<uint8_t> own = AsBytes(Call(kGetWinPic, {Int(WindowHandle(window.hwnd()))}));
  ASSERT_TRUE(WriteBytes(TestOutputDir() + "/picture_handle_window.bmp", own));
  ReadBmp bmp = ParseBmp(own.data(), static_cast<int>(own.size()));
  ASSERT_TRUE(bmp.ok);
  // 14 and 40 bytes of headers with no palette between them and the pixels.
  EXPECT_EQ(bmp.offBits, 54u);
  EXPECT_EQ(bmp.fileSize, own.size());
  EXPECT_EQ(bmp.width, w);
  EXPECT_EQ(bmp.height, h);
  EXPECT_EQ(bmp.At(cx + 3, cy + 3), kCaptureGreen);

  // Zero keeps a side as it is, a positive number is pixels and a negative one a percentage. -50
  // of a width of 160 gives 80. -3 is expected to act as 10 percent, the least there is, and to
  // round: a height of 116 gives 12.
  struct Case {
    int width, height, expectW, expectH;
  } cases[] = {{0, 0, w, h}, {-50, 0, w / 2, h}, {-10, -3, w / 10, h / 10 + (h % 10 >= 5)}, {90, 60, 90, 60},
               {-200, -200, 2 * w, 2 * h}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ReadBmp scaled = WindowPicture({Int(WindowHandle(window.hwnd())), Int(c.width), Int(c.height)});
    ASSERT_TRUE(scaled.ok);
    EXPECT_EQ(scaled.width, c.expectW);
    EXPECT_EQ(scaled.height, c.expectH);
    // At 10 percent a width of 160 shrinks to 16, where a probe could fall on a blended edge.
    if (c.expectW < 30) continue;  // too small for probes inside the halves
    // Shifts a client point into the window picture, then scales it. Multiplying first keeps the
    // precision: x = 80 of 160 lands at 80 * 90 / 160 = 45 in a picture 90 wide.
    auto at = [&](int x, int y) { return scaled.At((cx + x) * c.expectW / w, (cy + y) * c.expectH / h); };
    EXPECT_EQ(at(cr.right / 4, cr.bottom * 3 / 4), kCaptureRed);
    EXPECT_EQ(at(cr.right * 3 / 4, cr.bottom * 3 / 4), kCaptureBlue);
  }
}

TEST_F(PictureHandles, NoWindowIsTheScreenAndBadInputIsEmpty) {
  // Shared by the window and the probes, because in a picture of the screen a pixel sits at its
  // screen coordinates. A popup without a frame needs no client offset.
  constexpr int kX = 1000, kY = 640;
  PaintedWindow window(WS_POPUP, kX, kY, 60, 40);
  // A missing argument and a zero handle both mean the whole screen.
  for (ValueSlot none : {Omitted(), Int(0)}) {
    ReadBmp screen = WindowPicture({none});
    ASSERT_TRUE(screen.ok);
    EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(screen.At(kX + 4, kY + 4), kCaptureGreen);
    EXPECT_EQ(screen.At(kX + 50, kY + 30), kCaptureBlue);
  }

  // Ten percent of 4 pixels is 0.4, which leaves no pixel to make a picture of.
  PaintedWindow tiny(WS_POPUP, 20, 20, 4, 4);
  // A handle that was real a moment ago, as opposed to the made-up one in the cases.
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const int live = WindowHandle(window.hwnd());
  // Bad handles, sizes that are too large and a size of nothing all give an empty answer. A
  // million percent of a window 60 wide would be 600000 pixels across.
  struct Case {
    const char* what;
    std::vector<ValueSlot> args;
  } cases[] = {
      {"a destroyed window", {Int(WindowHandle(gone))}},
      {"a made-up handle", {Int(0x7FFF1234)}},
      {"a window at 100000 x 100000", {Int(live), Int(100000), Int(100000)}},
      {"the screen at 100000 x 100000", {Int(0), Int(100000), Int(100000)}},
      // Makeable, but past what one picture may hold.
      {"a window at 5000 x 5000", {Int(live), Int(5000), Int(5000)}},
      {"a window at 1000000 percent", {Int(live), Int(-1000000), Int(-1000000)}},
      {"10 percent of a 4-pixel window", {Int(WindowHandle(tiny.hwnd())), Int(-10), Int(-10)}},
  };
  for (const Case& c : cases) EXPECT_TRUE(AsBytes(Call(kGetWinPic, c.args)).empty()) << c.what;
}
