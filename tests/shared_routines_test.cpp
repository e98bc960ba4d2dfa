// Routines several subsystems share: run modules, file and directory
// helpers, console programs, key codes, the mouse-pointer table, index lists
// and units of length.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "drawing_support.h"
#include "exceptions.h"
#include "file.h"
#include "file_routines.h"
#include "input_codes.h"
#include "int_arrays.h"
#include "length_units.h"
#include "run_module.h"
#include "runtime_app.h"
#include "unit_picture_bytes.h"
#include "unit_window_classes.h"
#include "temp_dir.h"

// Calls the shared helpers directly and checks both their return values and what they leave behind
// in files, strings, handles and device contexts. The tests work on real system objects, such as
// temporary directories, child processes, a copied library and registered window classes, and
// clean up the files and handles they make. They pass no data to one another. Many checks aim at
// the edges: null or empty input, counts of zero or less, and values outside a table.
TEST(RunModule, AMissingModuleIsTriedOnce) {
  CRunModule module;
  // Only builds the path, from the program's directory, the name and ".run". Nothing is loaded
  // until a procedure is looked up.
  module.SetPath(GetModuleHandleA(nullptr), "no_such_module");
  CString expected;
  // The directory ends in a separator, since the file name is appended to it directly.
  GetModuleDirectory(GetModuleHandleA(nullptr), expected);
  EXPECT_STREQ(module.Path(), expected + "no_such_module.run");
  EXPECT_EQ(module.GetProc("CreatePlayer"), nullptr);
  EXPECT_TRUE(module.Path().IsEmpty()) << "a failed load is not tried again";
  // The path is empty by now, so this look-up has nothing left to load and answers null again.
  EXPECT_EQ(module.GetProc("CreatePlayer"), nullptr);
}

TEST(RunModule, LoadsOnFirstLookUp) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  // Any library will do: copy one under a .run name beside this test.
  CString dir;
  GetModuleDirectory(GetModuleHandleA(nullptr), dir);
  CString target = dir + "kotest_probe.run";
  // FALSE allows overwriting, so a copy left by an interrupted run does not fail the test.
  ASSERT_TRUE(CopyFileA(CString(system) + "\\version.dll", target, FALSE));
  {
    // The inner scope ends the module's life before the file is deleted, because Windows refuses
    // to delete a library that is still loaded.
    CRunModule module;
    module.SetPath(GetModuleHandleA(nullptr), "kotest_probe");
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_NE(module.GetProc("GetFileVersionInfoSizeA"), nullptr);
    EXPECT_TRUE(module.IsLoaded());
    // A missing export in a loaded library gives null, just like a missing library.
    EXPECT_EQ(module.GetProc("NoSuchExport"), nullptr);
  }
  DeleteFileA(target);
}

TEST(FileRoutines, ZeroFillWritesInPieces) {
  kotest::TempDir dir;
  CFile file(dir.Path("zeros.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  // A null source means zero bytes: 1500 of them here.
  EXPECT_EQ(WriteOrZeroFill(file, nullptr, 1500), 1);
  EXPECT_EQ(WriteOrZeroFill(file, "ab", 2), 1);
  // A negative count succeeds and writes nothing, so the length is 1500 + 2 = 1502.
  EXPECT_EQ(WriteOrZeroFill(file, nullptr, -3), 1);
  EXPECT_EQ(file.GetLength(), 1502u);
  // Writing left the position at the end, so it must go back before the bytes can be read.
  file.SeekToBegin();
  std::vector<char> back(1502);
  EXPECT_EQ(ReadExact(file, back.data(), 1502), 1);
  EXPECT_EQ(std::string(back.begin(), back.begin() + 1500), std::string(1500, '\0'));
  EXPECT_EQ(back[1500], 'a');
  // The whole file has been read, so even one more byte is a short read. Asking for zero bytes
  // still succeeds at the end of the file.
  EXPECT_EQ(ReadExact(file, back.data(), 1), 0) << "a short read fails";
  EXPECT_EQ(ReadExact(file, back.data(), 0), 1);
}

TEST(FileRoutines, DirectoriesAndTheirRemoval) {
  kotest::TempDir dir;
  std::string tree = dir.Path("tree");
  CreateDirectoryA(tree.c_str(), nullptr);
  CreateDirectoryA((tree + "\\inner").c_str(), nullptr);
  for (const char* f : {"\\a.txt", "\\inner\\b.txt"}) {
    HANDLE h = CreateFileA((tree + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // The handle must be closed, or the open file would block the removal of the tree further
    // down.
    CloseHandle(h);
  }
  std::vector<CString> paths;
  std::vector<uint8_t> kinds;
  // Fills two parallel lists and stays on one level: a.txt and inner are listed, while b.txt
  // inside inner is not, nor are the dot entries.
  ListDirectory(paths, kinds, tree.c_str());
  ASSERT_EQ(paths.size(), 2u);
  // Looks at the name instead of the position, so the order of the listing does not matter. Kind 1
  // is a directory, 0 a file.
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(kinds[i], std::string(paths[i]).find("inner") != std::string::npos ? 1 : 0) << paths[i];
  // The check accepts a wildcard pattern, and a directory counts as existing too.
  EXPECT_EQ(FileExists((tree + "\\*.txt").c_str()), 1);
  EXPECT_EQ(FileExists((tree + "\\inner").c_str()), 1);

  // Blank paths and bare drives are refused, also behind leading spaces, so a bad argument cannot
  // empty a whole drive.
  for (const char* refused : {"C:", "C:\\", "   ", "", "  D:\\"}) EXPECT_EQ(RemoveDirectoryTree(refused), 0) << refused;
  // Leading spaces are skipped for a real path, and the nested directory and files go with it.
  EXPECT_NE(RemoveDirectoryTree(("  " + tree).c_str()), 0);
  EXPECT_EQ(FileExists(tree.c_str()), 0);
}

TEST(FileRoutines, WaveDataAndShareConflicts) {
  // The length is passed separately because the text holds zero bytes. RIFF must stand at bytes 0
  // to 3 and WAVE at bytes 8 to 11, so 12 bytes are enough and 11 are not. The zero size field
  // between them is not held against the data.
  EXPECT_EQ(IsWaveData("RIFF\0\0\0\0WAVEfmt ", 16), 1);
  EXPECT_EQ(IsWaveData("RIFF\0\0\0\0WAVE", 12), 1);
  EXPECT_EQ(IsWaveData("RIFF\0\0\0\0WAV", 11), 0);
  EXPECT_EQ(IsWaveData("RIFX\0\0\0\0WAVEfmt ", 16), 0);
  CFileException sharing, lock, missing;
  sharing.m_cause = CFileException::sharingViolation;
  lock.m_cause = CFileException::lockViolation;
  missing.m_cause = CFileException::fileNotFound;
  EXPECT_EQ(IsShareConflict(&sharing), 1);
  EXPECT_EQ(IsShareConflict(&lock), 1);
  EXPECT_EQ(IsShareConflict(&missing), 0);
}

TEST(ConsoleProgram, CapturesOutputErrorsAndExitCode) {
  CString out, err;
  int code = 0;
  // The command writes one word to each stream and exits with 3, so the three results can be told
  // apart.
  ASSERT_EQ(RunConsoleProgram("cmd /c echo hello& echo oops 1>&2& exit 3", &out, &err, &code), 1);
  EXPECT_NE(std::string(out).find("hello"), std::string::npos) << out;
  EXPECT_NE(std::string(err).find("oops"), std::string::npos) << err;
  EXPECT_EQ(code, 3);

  CString both;
  // Giving the same string for output and errors merges the two streams in the order they were
  // written, with line ends kept as CR LF.
  ASSERT_EQ(RunConsoleProgram("cmd /c echo out& echo err 1>&2", &both, &both, nullptr), 1);
  std::string b(both);
  size_t o = b.find("out"), e = b.find("err");
  ASSERT_NE(o, std::string::npos);
  ASSERT_NE(e, std::string::npos);
  EXPECT_LT(o, e);
  EXPECT_NE(b.find("\r\n", o), std::string::npos);

  // The old text must disappear even though the program writes no errors. The output has no string
  // to go to and is dropped.
  CString errorsOnly = "stale";
  ASSERT_EQ(RunConsoleProgram("cmd /c echo quiet", nullptr, &errorsOnly, &code), 1);
  EXPECT_TRUE(errorsOnly.IsEmpty());
  code = 7;
  // An empty command fails without leaving old results: the exit code becomes -1 and the output,
  // still holding the earlier text, is emptied.
  EXPECT_EQ(RunConsoleProgram("", &out, nullptr, &code), 0);
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(RunConsoleProgram("no_such_program_here.exe", nullptr, nullptr, nullptr), 0);
}

TEST(InputCodes, KeyCodesCarryModifiers) {
  auto key = [](UINT message, WPARAM vk) {
    MSG m = {};
    m.message = message;
    m.wParam = vk;
    return m;
  };
  // The three flags add 0x2000, 0x4000 and 0x8000 in that order, but a modifier key leaves out its
  // own bit: VK_CONTROL with the first two flags gives 0x4000 + 0x11 = 0x4011, and VK_MENU stays
  // plain. Keypad keys become their main-keyboard codes, so VK_NUMPAD5 is 0x35 and with the first
  // flag 0x2035. Messages other than key-down give 0.
  struct Case { UINT message; WPARAM vk; KeyModifiers mods; uint32_t code; } cases[] = {
      {WM_KEYDOWN, VK_NUMPAD5, {true, false, false}, 0x2035},
      {WM_KEYDOWN, VK_CONTROL, {true, true, false}, 0x4011},
      {WM_KEYDOWN, VK_SUBTRACT, {false, false, false}, 189},
      {WM_KEYDOWN, VK_DECIMAL, {false, false, false}, 190},
      {WM_SYSKEYDOWN, 'X', {false, false, true}, 0x8000 | 'X'},
      {WM_SYSKEYDOWN, VK_MENU, {false, false, true}, VK_MENU},
      {WM_KEYUP, 'A', {true, true, true}, 0},
      {WM_CHAR, 'A', {false, false, false}, 0},
  };
  for (auto c : cases) EXPECT_EQ(KeyMessageToCode(key(c.message, c.vk), c.mods), c.code) << std::hex << c.vk;
}

TEST(InputCodes, MousePointerTableBothWays) {
  EXPECT_EQ(CursorIdOfIndex(0), 0);
  EXPECT_EQ(CursorIdOfIndex(1), 32512);
  EXPECT_EQ(CursorIdOfIndex(14), 32649);
  // The table ends at 14. Values outside it pass through unchanged in both directions, so a caller
  // cannot tell an unknown one by the result.
  EXPECT_EQ(CursorIdOfIndex(15), 15);
  EXPECT_EQ(CursorIdOfIndex(-1), -1);
  EXPECT_EQ(CursorIndexOfId(32644), 12);
  EXPECT_EQ(CursorIndexOfId(12345), 12345);
}

TEST(IntArrays, ShiftAddAndFind) {
  int32_t a[] = {1, 5, 3, 8};
  // Adds 10 to the entries above 4, so 5 and 8 become 15 and 18. The result is the length of the
  // array, not the two entries changed; a shift of 0 answers 0.
  EXPECT_EQ(ShiftIndexes(a, 4, 4, 10), 4);
  EXPECT_EQ(std::vector<int32_t>(a, a + 4), (std::vector<int32_t>{1, 15, 3, 18}));
  EXPECT_EQ(ShiftIndexes(a, 4, 0, 0), 0);
  EXPECT_EQ(AddToAll(a, 4, -1), 4);
  EXPECT_EQ(std::vector<int32_t>(a, a + 4), (std::vector<int32_t>{0, 14, 2, 17}));
  EXPECT_EQ(AddToAll(a, 0, 5), 0);
  EXPECT_EQ(FindFirstAtMost(a, 4, 2), 0);
  // The search covers 14, 2, 17, and the index counts from the pointer passed in, so the 2 is at 1
  // and not 2.
  EXPECT_EQ(FindFirstAtMost(a + 1, 3, 2), 1);
  EXPECT_EQ(FindFirstAtMost(a, 4, -5), -1);
  EXPECT_EQ(FindFirstAtMost(a, 0, 100), -1);
}

TEST(LengthUnits, PointsPixelsAndFontHeights) {
  int dpi = ScreenDpiY();
  ASSERT_GT(dpi, 0);
  // 72 points are one inch, which is as many pixels as the screen's dots per inch.
  EXPECT_EQ(PointsToPixels(72), dpi);
  EXPECT_EQ(PointsToPixels(-72), -dpi);
  // Going back to points drops the sign, while going to pixels keeps it.
  EXPECT_EQ(PixelsToPoints(-dpi), 72);
  LONG height = 0;
  PointsToFontHeight(&height, -9);
  // At 96 dots per inch this is -(9 * 96 / 72) = -12, and 12 pixels convert back to 9 points. A
  // negative font height means character height without internal leading.
  EXPECT_EQ(height, -MulDiv(9, dpi, 72));
  LOGFONTA font = {};
  font.lfHeight = height;
  EXPECT_EQ(FontHeightToPoints(font), 9);
}

TEST(WindowClasses, TheTableIsRegisteredWithItsStylesAndCursors) {
  RegisterRuntimeWindowClasses();
  RegisterRuntimeWindowClasses();  // a second time changes nothing
  struct Case { const char* name; UINT style; bool hand; } cases[] = {
      {"_OV_ColourPopup", 0x843, false}, {"_OV_Label", 0xB, false}, {"_OV_HyperLinker", 0xB, true},
      {"_OV_Timer", 0x8, false},         {"_OV_Grid", 0x3, false},  {"_OV_HideOwner", 0, false}};
  for (auto c : cases) {
    WNDCLASSA wc;
    // Classes are looked up per module, so the query has to name the runtime module.
    ASSERT_TRUE(GetClassInfoA(RuntimeModule(), c.name, &wc)) << c.name;
    EXPECT_EQ(wc.style, c.style) << c.name;
    if (c.hand) {
      EXPECT_EQ(wc.hCursor, RuntimeHandCursor()) << c.name;
    }
  }
  EXPECT_NE(RuntimeHandCursor(), nullptr) << "the runtime carries its own hand cursor";
  WNDCLASSA error, label;
  ASSERT_TRUE(GetClassInfoA(RuntimeModule(), "_OV_ErrorControl", &error));
  ASSERT_TRUE(GetClassInfoA(RuntimeModule(), "_OV_Label", &label));
  // Stock brushes are shared handles, so comparing handles is enough. With the null brush, default
  // erasing paints nothing behind a label.
  EXPECT_EQ(error.hbrBackground, GetStockObject(WHITE_BRUSH)) << "the error control's notice is drawn on white";
  EXPECT_EQ(label.hbrBackground, GetStockObject(NULL_BRUSH));
}

TEST(WindowClasses, MousePointerValues) {
  // A single byte is taken as a table index. Four bytes may hold either an index or a system
  // cursor number.
  uint8_t handIndex = 14;
  EXPECT_EQ(LoadMousePointer(&handIndex, 1), RuntimeHandCursor());
  int32_t arrow = 32512, index3 = 3, none = 0, stranger = 5555;
  // System cursors are shared, so loading the same one twice gives the same handle and the two can
  // be compared.
  EXPECT_EQ(LoadMousePointer(&arrow, 4), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  EXPECT_EQ(LoadMousePointer(&index3, 4), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_IBEAM)));
  EXPECT_EQ(LoadMousePointer(&none, 4), nullptr);
  EXPECT_EQ(LoadMousePointer(&stranger, 4), nullptr);
  EXPECT_EQ(LoadMousePointer(&arrow, 0), nullptr);

  // Cursor-file bytes, whole or after a -1 word.
  std::vector<uint8_t> file = kotest::SolidIcon(32, RGB(255, 0, 0));
  // An icon file and a cursor file share their header layout. The type word at offset 2 is 1 for
  // icons and 2 for cursors.
  file[2] = 2;  // the directory's type: a cursor
  HCURSOR whole = LoadMousePointer(file.data(), static_cast<int>(file.size()));
  EXPECT_NE(whole, nullptr);
  std::vector<uint8_t> marked = {0xFF, 0xFF, 0xFF, 0xFF};
  marked.insert(marked.end(), file.begin(), file.end());
  HCURSOR afterMark = LoadMousePointer(marked.data(), static_cast<int>(marked.size()));
  EXPECT_NE(afterMark, nullptr);
  EXPECT_EQ(LoadMousePointer(marked.data(), 4), nullptr) << "-1 without bytes after it";
  // These cursors were built from bytes for this test, so it destroys them. The shared ones above
  // must be left alone.
  if (whole) DestroyCursor(whole);
  if (afterMark) DestroyCursor(afterMark);
}

TEST(DrawingSupport, ScaleModesKeepTheScaleAndTurnYDown) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case { int mode; int metric; } cases[] = {{1, MM_LOMETRIC}, {2, MM_HIMETRIC}, {3, MM_LOENGLISH}, {4, MM_HIENGLISH}, {5, MM_TWIPS}};
  for (auto c : cases) {
    // Selecting the metric mode first makes Windows set the extents that the scale is then
    // compared with.
    SetMapMode(dc, c.metric);
    SIZE metric;
    GetWindowExtEx(dc, &metric);
    // An origin away from zero shows that applying the mode resets it.
    SetViewportOrgEx(dc, 5, 7, nullptr);
    ApplyScaleMode(dc, c.mode);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC) << c.mode;
    SIZE extent;
    GetWindowExtEx(dc, &extent);
    EXPECT_EQ(extent.cx, metric.cx) << c.mode;
    // Metric modes count y upwards, so negating the window's vertical extent turns y down at the
    // same scale.
    EXPECT_EQ(extent.cy, -metric.cy) << c.mode;
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // The combined value is 0 only when both coordinates are 0.
    EXPECT_EQ(origin.x | origin.y, 0) << c.mode;
  }
  ApplyScaleMode(dc, 0);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  DeleteDC(dc);
  int stretch = DefaultStretchMode();
  EXPECT_TRUE(stretch == HALFTONE || stretch == COLORONCOLOR);
}

TEST(DrawingSupport, ComboListsAndProgramIcons) {
  HWND combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // The list ends at the double zero, so the text after it must not become a fourth entry.
  AddComboStrings(combo, "甲\0乙\0丙\0\0不加");
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  char text[16] = {};
  // The box has no sort style, so index 2 is the third string as given.
  SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "丙");
  DestroyWindow(combo);
  // The false non-null handles show that a failed load clears both outputs instead of leaving them
  // as they were.
  HICON large = reinterpret_cast<HICON>(1), small = reinterpret_cast<HICON>(1);
  LoadIconPair(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(0x81), &large, &small);
  EXPECT_EQ(large, nullptr) << "a program without the icon resource has none";
  EXPECT_EQ(small, nullptr);
}
