// The system and utility commands as compiled programs call them: by number
// through CoreCommandTable with real argument records. What depends on the
// process itself (the Windows version, the standard streams) is read in the
// probe program, through the real exports, with Wine's per-program version
// setting and with pipes of this test.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "command_slots.h"
#include "temp_dir.h"
#include "value_slot.h"

using namespace kotest::slots;

namespace {
// Calls the system, INI, bit, Unicode and memory commands by number with argument slots and
// compares the returned slots with literal answers. The commands run inside the test process
// through Call, except in the version and console tests, which start system_probe.exe and compare
// its exit code and printed text. Byte sets and text arrays are passed as blocks that open with
// two 32-bit words; Set builds such a block, while BytesOf and TextsOf take one apart. Enumerators
// without a number count on from the one before, so a new command has to go in at its numeric
// place.
enum : int {
  kSleep = 415, kGetSysBackColor = 453, kGetKeyText = 562, kSetKeyText, kGetSectionNames, kGetSysVer,
  kPstr = 579, kPbin, kWriteMem, kSHL = 638, kSHR, kMAKELONG, kMAKEWORD, kP2double = 665,
  kGetRuntimeDataType = 671, kGetSysVer2 = 674, kGetLastError, kGetKrnlLibVer = 679, kStrToUTF8, kUTF8ToStr,
  kGetIntInsideBin, kSetIntInsideBin, kReverseIntBytes, kStrToUTF16 = 686, kUTF16ToStr
};

// A type code apart from the TYPE_ constants used here. WriteMem has to write nothing for it, and
// the type query has to hand it back unchanged.
constexpr TypeCode kUserType = 0x40000001;

std::string ProbePath() { return kotest::FolderOfSelf() + "\\system_probe.exe"; }

// Also called with a null pointer, which is how the tests pass an empty text or an empty byte set.
ValueSlot Ptr(TypeCode type, const void* p) { return Of(type, p); }
// The memory commands take an address as a 32-bit integer. The cast keeps the low 32 bits, so the
// whole address survives only in a 32-bit process.
ValueSlot Address(const void* p) { return Int(static_cast<int32_t>(reinterpret_cast<uintptr_t>(p))); }

// A byte-set value built by the test: {1, length, bytes}; it lives as long
// as the object.
class Set {
public:
  // Eight bytes of header come before the data: "xyz" gives an 11-byte block holding the words 1
  // and 3 and then the three characters.
  explicit Set(const std::string& bytes) : block_(8 + bytes.size()) {
    int32_t head[2] = {1, static_cast<int32_t>(bytes.size())};
    std::memcpy(block_.data(), head, 8);
    std::memcpy(block_.data() + 8, bytes.data(), bytes.size());
  }
  // The slot points into this object's own block. A command that writes into the set therefore
  // changes what Bytes() returns, which the kSetIntInsideBin cases rely on.
  ValueSlot Slot() const { return Ptr(TYPE_BYTES, block_.data()); }
  std::string Bytes() const { return {reinterpret_cast<const char*>(block_.data() + 8), block_.size() - 8}; }

private:
  std::vector<uint8_t> block_;
};

// A null pointer and a set of length 0 both come back as "". Tests that must tell them apart look
// at the pointer itself.
std::string BytesOf(const ValueSlot& result) {
  auto* set = ValueOf<const uint8_t*>(result);
  if (!set) return "";
  int32_t length;
  // The length is the second header word, at offset 4; the data follows at offset 8.
  std::memcpy(&length, set + 4, 4);
  return {reinterpret_cast<const char*>(set + 8), static_cast<size_t>(length)};
}

// Reads an array of the form {1, count, pointers}. A null array gives an empty list just as a
// count of 0 does, and a null element counts as an empty text.
std::vector<std::string> TextsOf(const ValueSlot& result) {
  auto* array = ValueOf<const int32_t*>(result);
  std::vector<std::string> texts;
  if (!array) return texts;
  // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_EQ(array[0], 1);
  auto* elements = reinterpret_cast<char* const*>(array + 2);
  for (int i = 0; i < array[1]; ++i) texts.push_back(elements[i] ? elements[i] : "");
  return texts;
}

// ---- Windows version ------------------------------------------------------

// Wine's version setting for one program, removed again when the object goes.
class ProgramVersionSetting {
public:
  // The setting lies in the registry, outside this process, so a probe started while the object
  // lives can find it. The object has to be made before the probe starts and stay until it has
  // ended.
  ProgramVersionSetting(const char* exe, const char* version)
      : key_(std::string("Software\\Wine\\AppDefaults\\") + exe) {
    HKEY key;
    // The call opens the key if it is already there, so a key left by an earlier run is no error.
    ok_ = RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
          ERROR_SUCCESS;
    if (!ok_) return;
    // The size of a REG_SZ value includes the terminating NUL, hence the plus one.
    ok_ = RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                         static_cast<DWORD>(std::strlen(version) + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  // Runs even when ok_ is false, since the key may have been created before writing the value
  // failed. It deletes the program's whole key, not just the Version value.
  ~ProgramVersionSetting() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }
  bool ok() const { return ok_; }

private:
  std::string key_;
  bool ok_ = false;
};

// The product type is the one Wine 8 reports for each setting: it describes
// win7 as a server and win2008r2 as a workstation, so those two settings get
// each other's codes.
TEST(SystemVersion, CodesFollowTheSystemTheProgramRunsOn) {
  // The last three fields stand in the order in which the probe prints them.
  struct Case {
    const char* wineVersion;
    int code2, platform, productType;
  };
  const Case cases[] = {
      {"win10", 5, 3, VER_NT_WORKSTATION},   {"win81", 7, 3, VER_NT_WORKSTATION},
      {"win8", 9, 3, VER_NT_WORKSTATION},    {"win7", 12, 3, VER_NT_SERVER},
      {"win2008r2", 11, 3, VER_NT_WORKSTATION}, {"win2008", 13, 3, VER_NT_SERVER},
      {"vista", 14, 3, VER_NT_WORKSTATION},  {"winxp", 3, 3, VER_NT_WORKSTATION},
      {"win98", 2, 2, 0},
  };
  for (const Case& c : cases) {
    // Made inside the loop body, so the key is deleted before the next version is set, and also
    // when an ASSERT leaves the test early.
    ProgramVersionSetting setting("system_probe.exe", c.wineVersion);
    ASSERT_TRUE(setting.ok());
    kotest::ChildResult r = kotest::RunChild("\"" + ProbePath() + "\" version");
    ASSERT_EQ(r.exitCode, 0u) << c.wineVersion << ": " << r.output;
    // The whole output has to match: win10 expects "5 3 1" and win2008 "13 3 3", each with a line
    // end, as VER_NT_WORKSTATION is 1 and VER_NT_SERVER is 3.
    EXPECT_EQ(r.output, std::to_string(c.code2) + " " + std::to_string(c.platform) + " " +
                            std::to_string(c.productType) + "\n")
        << c.wineVersion;
  }
}

// ---- Console streams ------------------------------------------------------

struct PipedRun {
  // Stays at this value when a pipe or the process cannot be created, so the callers' check for
  // exit code 0 fails then too.
  DWORD exitCode = 0xFFFFFFFF;
  std::string out, err;
};

// Reads until the pipe reports its end, which happens once the last write handle is closed. The
// caller must have closed its own copy of the write end first, or the loop would wait for ever.
std::string ReadAll(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got) text.append(chunk, got);
  return text;
}

// Runs the probe with its standard input fed from input (then closed) and its
// standard output and error on pipes of their own. The outputs are small, so
// they are read after the probe ends.
PipedRun RunProbeWithPipes(const std::string& arguments, const std::string& input) {
  PipedRun run;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&inRead, &inWrite, &sa, 1 << 16) || !CreatePipe(&outRead, &outWrite, &sa, 1 << 16) ||
      !CreatePipe(&errRead, &errWrite, &sa, 1 << 16))
    return run;
  // The pipes were created inheritable, so the ends this process keeps are taken out again. If the
  // probe inherited inWrite, it would hold its own input open and never see the end of it.
  for (HANDLE own : {inWrite, outRead, errRead}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
  DWORD written = 0;
  // Nobody reads yet, so the input has to fit into the pipe's buffer or this call would block. The
  // longest input here is 3001 bytes against a requested 65536.
  WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(inWrite);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = outWrite;
  si.hStdError = errWrite;
  PROCESS_INFORMATION pi = {};
  std::string line = "\"" + ProbePath() + "\" " + arguments;
  // Handle inheritance has to be on, or the three standard handles in si would mean nothing in the
  // probe. The command line is passed as a writable buffer, as the parameter's type asks.
  BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // Closed whether or not the probe started. While this process still held outWrite or errWrite,
  // ReadAll would not see the end of the output.
  for (HANDLE child : {inRead, outWrite, errWrite}) CloseHandle(child);
  if (started) {
    // The wait comes before the exit code is read, because a running process reports STILL_ACTIVE
    // (259).
    WaitForSingleObject(pi.hProcess, 30000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    run.out = ReadAll(outRead);
    run.err = ReadAll(errRead);
  }
  CloseHandle(outRead);
  CloseHandle(errRead);
  return run;
}

// Texts, numbers, a bool and a date in argument order without separators;
// the byte set is skipped; stream 2 is standard error.
TEST(ConsoleStreams, FputsWritesEachValueToTheChosenStream) {
  PipedRun run = RunProbeWithPipes("fputs", "");
  ASSERT_EQ(run.exitCode, 0u);
  // Both streams are compared in full, so a value sent to the wrong one shows up on both sides.
  EXPECT_EQ(run.out, "文本-422.5真2000年1月1日12时");
  EXPECT_EQ(run.err, "错误7");
}

// More reads than lines are allowed: a read at the end of input answers an empty text. In the
// first case the four reads give the first line without its CR LF, the blank line, "last" without
// its two control bytes, and then the end.
TEST(ConsoleStreams, FgetsReadsLinesWithoutTheirEnds) {
  struct Case {
    const char* what;
    std::string input;
    int reads;
    std::string expected;
  };
  // The first read takes 2049 characters and the second the remaining 951, which add up to 3000,
  // so nothing is lost at the cut.
  const std::string longLine(3000, 'x');
  const Case cases[] = {
      {"line ends and control bytes", "第一行\r\n\nlast\x01\x02", 4, "[第一行]\n[]\n[last]\n[]\n"},
      {"end of input at once", "", 1, "[]\n"},
      {"a line longer than the buffer comes in two reads", longLine + "\n", 2,
       "[" + std::string(2049, 'x') + "]\n[" + std::string(951, 'x') + "]\n"},
  };
  for (const Case& c : cases) {
    PipedRun run = RunProbeWithPipes("fgets " + std::to_string(c.reads), c.input);
    ASSERT_EQ(run.exitCode, 0u) << c.what;
    EXPECT_EQ(run.out, c.expected) << c.what;
  }
}

// ---- INI files ------------------------------------------------------------

class IniFiles : public ::testing::Test {
protected:
  std::string Get(const char* section, const char* key, const ValueSlot& fallback = Omitted()) {
    return AsText(Call(kGetKeyText, {Text(file.c_str()), Text(section), Text(key), fallback}));
  }
  // Takes slots and not strings, so that a test can omit the key or the value. Inside this fixture
  // the name hides the byte-set class.
  bool Set(const ValueSlot& section, const ValueSlot& key, const ValueSlot& value) {
    return AsInt(Call(kSetKeyText, {Text(file.c_str()), section, key, value})) != 0;
  }
  std::vector<std::string> Sections() { return TextsOf(Call(kGetSectionNames, {Text(file.c_str())})); }

  // Has to be declared before file, whose initializer uses it: members are initialized in the
  // order of their declaration.
  kotest::TempDir dir;
  std::string file = dir.Path("settings.ini");
};

TEST_F(IniFiles, KeysAreWrittenReadAndRemoved) {
  ASSERT_TRUE(Set(Text("窗口"), Text("标题"), Text("主窗口")));
  ASSERT_TRUE(Set(Text("窗口"), Text("宽"), Text("640")));
  ASSERT_TRUE(Set(Text("Other"), Text("k"), Text("v")));
  EXPECT_EQ(Get("窗口", "标题"), "主窗口");
  // Blanks and control bytes in front of the names do not count.
  EXPECT_EQ(AsText(Call(kGetKeyText, {Text((" \t" + file).c_str()), Text("  窗口"), Text("\x01宽")})), "640");
  // The names are compared in the order in which the sections were first written.
  EXPECT_EQ(Sections(), (std::vector<std::string>{"窗口", "Other"}));

  // An omitted value removes the key: the default is answered.
  ASSERT_TRUE(Set(Text("窗口"), Text("宽"), Omitted()));
  EXPECT_EQ(Get("窗口", "宽", Text("默认")), "默认");
  EXPECT_EQ(Get("窗口", "宽"), "");
  // Removing one key leaves its neighbour in the same section alone.
  EXPECT_EQ(Get("窗口", "标题"), "主窗口");
  // An omitted key removes the whole section.
  ASSERT_TRUE(Set(Text("窗口"), Omitted(), Omitted()));
  EXPECT_EQ(Get("窗口", "标题", Text("没有")), "没有");
  // The section's name has to go as well, not just its keys.
  EXPECT_EQ(Sections(), (std::vector<std::string>{"Other"}));
}

// A blank file, section or key answers the empty text, never the default.
TEST_F(IniFiles, BlankNamesAnswerTheEmptyText) {
  // With a real entry in the file, the empty answers below can come neither from the stored value
  // "v" nor from the default.
  ASSERT_TRUE(Set(Text("s"), Text("k"), Text("v")));
  EXPECT_EQ(Get("", "k", Text("默认")), "");
  EXPECT_EQ(Get(" \r\n", "k", Text("默认")), "");
  EXPECT_EQ(Get("s", "  ", Text("默认")), "");
  EXPECT_EQ(AsText(Call(kGetKeyText, {Text("  "), Text("s"), Text("k"), Text("默认")})), "");
}

// Neither a default nor a value longer than the first read's buffer is cut.
TEST_F(IniFiles, LongDefaultsAndValuesComeBackWhole) {
  // No file has been written at this point, so the default is returned for a file that does not
  // exist.
  const std::string longDefault(20000, 'd');
  EXPECT_EQ(Get("s", "missing", Text(longDefault.c_str())), longDefault);
  std::string longValue;
  // The running number makes each stretch of the text different, so a lost or repeated piece would
  // show. The loop stops at the first length of 15000 bytes or more.
  for (int i = 0; longValue.size() < 15000; ++i) longValue += "值" + std::to_string(i);
  ASSERT_TRUE(Set(Text("s"), Text("long"), Text(longValue.c_str())));
  EXPECT_EQ(Get("s", "long", Text("short")), longValue);
}

TEST_F(IniFiles, NoFileOrNoSectionsAnswersAnEmptyArray) {
  ValueSlot missing = Call(kGetSectionNames, {Text(dir.Path("none.ini").c_str())});
  // Checked apart from the list, because TextsOf would turn a null array into an empty list too.
  ASSERT_NE(ValueOf<const int32_t*>(missing), nullptr);
  EXPECT_TRUE(TextsOf(missing).empty());
  // The stream is a temporary that closes at the end of this statement, so the text is in the file
  // before the command reads it.
  std::ofstream(file) << "; only a comment\r\n";
  EXPECT_TRUE(Sections().empty());
  EXPECT_EQ(Get("s", "k", Text("默认")), "默认");
}

// ---- Shifts, word packing and byte order ----------------------------------

TEST(BitCommands, ShiftsAndPacking) {
  struct Case {
    int command;
    int32_t a, b, expected;
  };
  // Shift counts are taken modulo 32: 33 shifts by 1, and -31 does too, so 5 becomes 10. The right
  // shift keeps the sign, so -8 by 1 is -4. MAKELONG uses the low 16 bits of both arguments:
  // 0x12345 and 2 give 0x2345 below and 2 above, 0x22345.
  const Case cases[] = {
      {kSHL, 1, 33, 2},          {kSHL, 1, 31, INT32_MIN},      {kSHL, 0x12345678, 4, 0x23456780},
      {kSHL, 5, -31, 10},        {kSHR, -8, 1, -4},             {kSHR, -8, 33, -4},
      {kSHR, -1, 31, -1},        {kSHR, INT32_MIN, 31, -1},     {kSHR, 0x40000000, 30, 1},
      {kMAKELONG, 0x12345, 2, 0x22345}, {kMAKELONG, -1, -1, -1}, {kMAKELONG, 0x1234, 0x10005, 0x51234},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsInt(Call(c.command, {Int(c.a), Int(c.b)})), c.expected) << c.command << " " << c.a << " " << c.b;

  // One low byte is taken from each argument: 0xFF from 0x1FF goes below and 2 above. The answer
  // is a 16-bit value and is read as one.
  EXPECT_EQ(ValueOf<int16_t>(Call(kMAKEWORD, {Int(0x1FF), Int(2)})), 0x02FF);
  EXPECT_EQ(ValueOf<int16_t>(Call(kMAKEWORD, {Int(0x80), Int(0x1FF)})), static_cast<int16_t>(0xFF80));
  EXPECT_EQ(AsInt(Call(kReverseIntBytes, {Int(0x01020304)})), 0x04030201);
  // 0x80000000 has its one set byte on top; reversed, that byte is the lowest, giving 128.
  EXPECT_EQ(AsInt(Call(kReverseIntBytes, {Int(INT32_MIN)})), 0x80);
}

TEST(BitCommands, IntsInsideByteSets) {
  const Set five("\x01\x02\x03\x04\x05");
  struct Case {
    int32_t offset;
    ValueSlot reverse;
    int32_t expected;
  };
  // An integer needs four bytes, so in a five-byte set just the offsets 0 and 1 fit; others answer
  // 0. Offset 1 reads 02 03 04 05, low byte first, as 0x05040302. INT32_MAX is there because
  // offset + 4 would overflow in a careless range check.
  const Case cases[] = {
      {0, Omitted(), 0x04030201}, {0, Bool(true), 0x01020304}, {0, Bool(false), 0x04030201},
      // Only a bool asks for the reverse order.
      {0, Int(1), 0x04030201},    {1, Omitted(), 0x05040302},  {1, Bool(true), 0x02030405},
      {-1, Omitted(), 0},         {2, Omitted(), 0},           {INT32_MAX, Omitted(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsInt(Call(kGetIntInsideBin, {five.Slot(), Int(c.offset), c.reverse})), c.expected) << c.offset;
  EXPECT_EQ(AsInt(Call(kGetIntInsideBin, {Set("\x01\x02\x03\x04").Slot(), Int(1)})), 0);
  EXPECT_EQ(AsInt(Call(kGetIntInsideBin, {Ptr(TYPE_BYTES, nullptr), Int(0)})), 0);

  struct SetCase {
    int32_t offset;
    ValueSlot reverse;
    std::string expected;
  };
  // The value 0x11223344 is stored low byte first, as 44 33 22 11, unless the reverse order is
  // asked for. An offset that does not fit leaves all five bytes as they were.
  const SetCase sets[] = {
      {1, Omitted(), "\x01\x44\x33\x22\x11"}, {1, Bool(true), "\x01\x11\x22\x33\x44"},
      {0, Omitted(), std::string("\x44\x33\x22\x11\x05")}, {-1, Omitted(), "\x01\x02\x03\x04\x05"},
      {2, Omitted(), "\x01\x02\x03\x04\x05"},
  };
  for (const SetCase& c : sets) {
    // The command changes the set in place, so each case needs a fresh one.
    Set target("\x01\x02\x03\x04\x05");
    Call(kSetIntInsideBin, {target.Slot(), Int(c.offset), Int(0x11223344), c.reverse});
    EXPECT_EQ(target.Bytes(), c.expected) << c.offset;
  }
  // There is no answer to compare; the call just has to return when it is given a null set.
  Call(kSetIntInsideBin, {Ptr(TYPE_BYTES, nullptr), Int(0), Int(1)});
}

// ---- UTF-8 and UTF-16 -----------------------------------------------------

TEST(UnicodeCommands, TextsRoundTripThroughUtf8AndUtf16) {
  struct Case {
    const char* text;
    std::string utf8, utf16;
  };
  // The UTF-16 sets end with a zero unit and the UTF-8 sets with nothing, so an empty text gives
  // two zero bytes in one and no data in the other. The lengths are written out because the
  // strings contain zeros, and "\xAD" "A" is split because the hex escape would otherwise take in
  // the A.
  const Case cases[] = {
      {"", "", std::string(2, '\0')},
      {"abc", "abc", std::string("a\0b\0c\0\0\0", 8)},
      {"中文", "\xE4\xB8\xAD\xE6\x96\x87", std::string("\x2D\x4E\x87\x65\0\0", 6)},
      {"中A", "\xE4\xB8\xAD" "A", std::string("\x2D\x4E\x41\0\0\0", 6)},
  };
  for (const Case& c : cases) {
    ValueSlot utf8 = Call(kStrToUTF8, {Text(c.text)});
    EXPECT_EQ(BytesOf(utf8), c.utf8) << c.text;
    // The set goes back exactly as the command returned it. For the empty text that is a null
    // pointer, so the null input is covered here as well.
    EXPECT_EQ(AsText(Call(kUTF8ToStr, {Of(TYPE_BYTES, ValueOf<const uint8_t*>(utf8))})), c.text);
    ValueSlot utf16 = Call(kStrToUTF16, {Text(c.text)});
    EXPECT_EQ(BytesOf(utf16), c.utf16) << c.text;
    EXPECT_EQ(AsText(Call(kUTF16ToStr, {Of(TYPE_BYTES, ValueOf<const uint8_t*>(utf16))})), c.text);
  }
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kStrToUTF8, {Text("")})), nullptr);
}

TEST(UnicodeCommands, DamagedInputAnswersTheEmptyText) {
  struct Case {
    int command;
    std::string bytes, expected;
  };
  // An odd length refuses the whole set, even though "A\0B" starts with a complete unit. Damage in
  // UTF-8 costs just the part from the bad sequence on.
  const Case cases[] = {
      {kUTF16ToStr, std::string("A\0B", 3), ""},           // odd length: no whole unit at the end
      {kUTF16ToStr, std::string("A", 1), ""},
      {kUTF16ToStr, std::string("A\0\0\0B\0", 6), "A"},    // up to the first zero unit
      {kUTF16ToStr, std::string("\0\0A\0", 4), ""},
      {kUTF16ToStr, "", ""},
      {kUTF8ToStr, "\xFF", ""},                            // no UTF-8 sequence starts with 0xFF
      {kUTF8ToStr, "ok\xE4\xB8", "ok"},                    // a cut sequence keeps what came before
  };
  for (const Case& c : cases) {
    Set set(c.bytes);
    EXPECT_EQ(AsText(Call(c.command, {set.Slot()})), c.expected) << c.command << " " << c.bytes.size();
  }
}

// ---- Memory at addresses --------------------------------------------------

TEST(MemoryCommands, ReadsCopyWhatLiesAtTheAddress) {
  const char text[] = "地址ab";
  EXPECT_EQ(AsText(Call(kPstr, {Address(text)})), text);
  EXPECT_EQ(AsText(Call(kPstr, {Int(0)})), "");
  EXPECT_EQ(BytesOf(Call(kPbin, {Address(text), Int(3)})), std::string(text, 3));
  // A count of 0 or less gives a null set, not a block of length 0; BytesOf would hide the
  // difference.
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kPbin, {Address(text), Int(0)})), nullptr);
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kPbin, {Address(text), Int(-1)})), nullptr);
  const double d = -1234.5678;
  EXPECT_EQ(AsDouble(Call(kP2double, {Address(&d)})), d);
}

TEST(MemoryCommands, WriteMemStoresTheValuesBytes) {
  // The shift binds tighter than the OR, so the word is 0x00080709 and lies in memory as 09 07 08
  // 00. The size of 3 leaves the last zero out.
  const int32_t byteArray[] = {1, 3, 0x0807 << 8 | 0x09};  // {dimensions, size, bytes 09 07 08}
  const int32_t intArray[] = {1, 1, 0x11223344};
  const Set xyz("xyz");
  struct Case {
    const char* what;
    ValueSlot value;
    ValueSlot length;
    std::string written;
  };
  // A length shortens the write only when it is from 0 up to the value's own size; a negative or
  // larger one writes the value whole. A text's size includes its NUL.
  const Case cases[] = {
      {"text with its NUL", Text("ab"), Omitted(), std::string("ab\0", 3)},
      {"text cut to 1", Text("ab"), Int(1), "a"},
      {"length 0", Text("ab"), Int(0), ""},
      {"longer length: whole", Text("ab"), Int(9), std::string("ab\0", 3)},
      {"negative length: whole", Text("ab"), Int(-2), std::string("ab\0", 3)},
      {"empty text: its NUL", Ptr(TYPE_TEXT, nullptr), Omitted(), std::string(1, '\0')},
      {"int", Int(0x11223344), Omitted(), "\x44\x33\x22\x11"},
      {"byte set: its data", xyz.Slot(), Omitted(), "xyz"},
      {"empty byte set", Ptr(TYPE_BYTES, nullptr), Omitted(), ""},
      {"byte array", Ptr(TYPE_BYTE | TYPE_ARRAY_FLAG, byteArray), Omitted(), "\x09\x07\x08"},
      {"int array: nothing", Ptr(TYPE_INT | TYPE_ARRAY_FLAG, intArray), Omitted(), ""},
      {"user type: nothing", Of(kUserType, 0x11223344), Omitted(), ""},
  };
  for (const Case& c : cases) {
    char target[8];
    std::memset(target, '#', sizeof target);
    Call(kWriteMem, {c.value, Address(target), c.length});
    // The filler shows bytes written beyond the value as well as bytes left out: "ab" cut to 1 has
    // to leave "a#######".
    EXPECT_EQ(std::string(target, sizeof target), c.written + std::string(sizeof target - c.written.size(), '#'))
        << c.what;
  }
}

// Overlapping source and destination: the move is overlap-safe.
TEST(MemoryCommands, WriteMemMovesOverlappingBytes) {
  char buffer[] = "abcdef";
  // The four bytes "abcd" move two places up. A plain forward copy would read bytes it had already
  // overwritten and give "ababab".
  Call(kWriteMem, {Text(buffer), Address(buffer + 2), Int(4)});
  EXPECT_STREQ(buffer, "ababcd");
}

TEST(MemoryCommands, RuntimeDataTypeIsTheArgumentsTypeCode) {
  // The value is 0 throughout, so for the text and array types the answer has to come from the
  // type code without following the pointer.
  for (TypeCode type : {TYPE_TEXT, TYPE_INT | TYPE_ARRAY_FLAG, TYPE_DOUBLE, kUserType, TYPE_BYTES | TYPE_ARRAY_FLAG})
    EXPECT_EQ(static_cast<TypeCode>(AsInt(Call(kGetRuntimeDataType, {Of(type, 0)}))), type);
  EXPECT_EQ(AsInt(Call(kGetRuntimeDataType, {})), 0);
}

// ---- The system and the runtime -------------------------------------------

TEST(SystemInfo, ErrorColourVersionAndSleep) {
  // Nothing else may come between this and the query, since other system calls can change the
  // thread's last error.
  SetLastError(1234);
  EXPECT_EQ(AsInt(Call(kGetLastError, {})), 1234);
  EXPECT_EQ(static_cast<DWORD>(AsInt(Call(kGetSysBackColor, {}))), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(AsDouble(Call(kGetKrnlLibVer, {})), 5.7);
  // The platform code of this process agrees with its version code's family.
  EXPECT_EQ(AsInt(Call(kGetSysVer, {})), 3);
  // The exact code depends on the system. In the version table above, the codes that go with
  // platform 3 start at 3, while 2 belongs to win98.
  EXPECT_GE(AsInt(Call(kGetSysVer2, {})), 3);

  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  // A negative time has to return at once. Taken as an unsigned number of milliseconds, -5 would
  // be a sleep of about 49 days.
  Call(kSleep, {Int(-5)});
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  start = Clock::now();
  Call(kSleep, {Int(60)});
  // The bound is 10 ms below the time asked for, because Sleep can end up to one timer tick early.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace
