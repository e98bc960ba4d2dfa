// The settings and registry-item commands called by number with real
// argument records, against the real registry of the Wine prefix: what they
// write is read back with RegQueryValueExA and by Wine's own reg.exe and
// regedit run as children, and what those tools write is read by the
// commands. Every key lives under a key unique to the run and goes afterwards.
// GBK fixtures hold 乗 = 81 5C, whose trail byte is a backslash.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder_names.h"
#include "child_process.h"
#include "command_slots.h"
#include "program_code.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"
#include "temp_reg_key.h"

using namespace kotest::slots;
using kotest::TempRegKey;

namespace {
// The numbers follow from the order of the names: 186 reads a text, 187 a number, 188 a byte set,
// 189 saves and 190 deletes. A name inserted or moved would make the tests below call a different
// command.
enum : int { kGetTextSetting = 186, kGetNumSetting, kGetBinSetting, kSaveSetting, kDeleteSetting };
// Again counted up from the first: 422 to 424 read, 425 saves, 426 deletes and 427 asks whether
// the item exists.
enum : int { kGetTextRegItem = 422, kGetNumRegItem, kGetBinRegItem, kSaveRegItem, kDeleteRegItem, kIsRegItemExist };
// The two root codes that most registry-item tests pass; the full mapping, including codes that
// name no root, is checked in RootCodesNameTheStandardRoots.
enum : int32_t { kRootUser = 3, kRootMachine = 4 };

// The backslash byte sits in the middle with another character after it, so code that splits or
// escapes byte by byte would damage this text visibly.
const char kGbkText[] = "\xC9\xE8\xD6\xC3\x81\x5C\xD6\xB5";  // 设置乗值
const char kGbkName[] = "\xB1\xEA\x81\x5C\xCC\xE2";          // 标乗题

// The length travels separately, so NUL bytes inside the string survive. A literal with a NUL in
// it still needs the std::string(literal, length) form, or the string ends before it gets here. An
// empty string gives a null set, as AllocByteSet returns null for length 0.
ValueSlot Set(const std::string& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}
// Copies by the stored length, not up to a NUL, so two sets compare by their full content.
std::string BytesOf(const ValueSlot& s) {
  const auto* set = ValueOf<const uint8_t*>(s);
  return std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set));
}
// Compares with exactly 1: an answer of some other nonzero value counts as not true.
bool IsTrue(const ValueSlot& s) { return AsInt(s) == 1; }

// The found flag is what tells a missing value from one stored with zero bytes, since data is
// empty for both.
struct RawValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::string data;
};

// Reads a value with its type and raw bytes, untouched by the commands under test; a text
// therefore comes back with its stored NUL. An empty key opens the root itself and an empty name
// asks for the key's default value.
RawValue Query(HKEY root, const std::string& key, const std::string& name) {
  RawValue v;
  HKEY opened = nullptr;
  // A key that cannot be opened gives the same answer as a missing value, so found == false does
  // not say which of the two was absent.
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  // The first call passes no buffer and only learns the size; the second one fetches the bytes
  // into a buffer of that size.
  if (RegQueryValueExA(opened, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.data.resize(size);
    v.found = RegQueryValueExA(opened, name.c_str(), nullptr, &v.type, reinterpret_cast<BYTE*>(v.data.data()),
                               &size) == ERROR_SUCCESS;
    // The second call reports how many bytes it really wrote, and the string is cut to that.
    v.data.resize(size);
  }
  RegCloseKey(opened);
  return v;
}

// The four bytes as they lie in memory, which is how a REG_DWORD is stored: -7 gives F9 FF FF FF.
std::string Dword(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Any failure to open counts as absent, not only a missing key.
bool KeyExists(HKEY root, const std::string& path) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// Wine's reg.exe, and its answer in the system code page.
std::string Reg(const std::string& arguments) {
  kotest::ChildResult r = kotest::RunChild("reg.exe " + arguments);
  // These are EXPECT checks: a failing tool marks the calling test as failed, but the output is
  // still returned and the test goes on.
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << arguments << "\n" << r.output;
  return r.output;
}

// The key as regedit exports it (UTF-16), in the system code page.
std::string RegeditExport(const std::string& key) {
  // Must live until the file has been read, since the export lies inside it.
  kotest::TempDir dir;
  std::string file = dir.Path("export.reg");
  kotest::ChildResult r = kotest::RunChild("regedit.exe /e \"" + file + "\" \"" + key + "\"");
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  // Binary mode keeps newline translation away from the UTF-16 bytes.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without even the two-byte mark at the start there is no export; the caller then searches an
  // empty text and fails with it printed.
  if (bytes.size() < 2) return {};
  std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  // Two bytes for each UTF-16 unit are enough in a double-byte code page such as GBK; the count
  // returned by the conversion then trims the text.
  std::string text(wide.size() * 2, '\0');
  text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                  static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

// Imports a file of the old text format (system code page) silently.
void RegeditImport(const std::string& content) {
  kotest::TempDir dir;
  std::string file = dir.Path("import.reg");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // regedit opens the file.
  std::ofstream(file, std::ios::binary) << "REGEDIT4\r\n\r\n" << content;
  kotest::ChildResult r = kotest::RunChild("regedit.exe /s \"" + file + "\"");
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A program that binds the core library, so that numbers other than int32
// reach the runtime's conversion.
void LoadProgram() {
  ImageBuilder b = kotest::NewProgram(0);
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

// ---- Settings ---------------------------------------------------------------

struct SettingsKey {
  // A uniquely named key under Software of the current user. Its bare name is the program name
  // handed to the commands, and the tests look for a section's values in the subkey of the same
  // name.
  TempRegKey program{HKEY_CURRENT_USER, "Software\\"};
  std::string Section(const std::string& section) const { return program.Path(section); }
  ValueSlot Program() const { return Text(program.Name().c_str()); }
};

// One value of each storable kind is saved by command and then checked three ways: raw through the
// API, in the listing of reg.exe and in regedit's export.
TEST(Settings, SavedValuesReadBackThroughTheRegistryAndItsTools) {
  SettingsKey key;
  const std::string section = "\xB4\xB0\xBF\xDA";  // 窗口
  auto save = [&](const char* name, ValueSlot value) {
    return Call(kSaveSetting, {key.Program(), Text(section.c_str()), Text(name), value});
  };
  // An ASSERT, because this first save shows that the key can be written at all; without it the
  // later checks would only repeat the failure.
  ASSERT_TRUE(IsTrue(save(kGbkName, Text(kGbkText))));
  EXPECT_TRUE(IsTrue(save("count", Int(-7))));
  EXPECT_TRUE(IsTrue(save("blank", Text(""))));
  EXPECT_TRUE(IsTrue(save("bytes", Set(std::string("\x00\xFF\x5C", 3)))));
  EXPECT_TRUE(IsTrue(save("nothing", Set(""))));
  EXPECT_FALSE(IsTrue(save("flag", Bool(true))));  // no registry type for a bool

  // The expected bytes include the NUL of a text: the empty text is stored as one NUL byte, while
  // the empty byte set is stored as zero bytes and must still be found.
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  } cases[] = {{kGbkName, REG_SZ, std::string(kGbkText) + '\0'},
               {"count", REG_DWORD, Dword(-7)},
               {"blank", REG_SZ, std::string(1, '\0')},
               {"bytes", REG_BINARY, std::string("\x00\xFF\x5C", 3)},
               {"nothing", REG_BINARY, ""}};
  for (const Case& c : cases) {
    RawValue v = Query(HKEY_CURRENT_USER, key.Section(section), c.name);
    EXPECT_TRUE(v.found) << c.name;
    EXPECT_EQ(v.type, c.type) << c.name;
    EXPECT_EQ(v.data, c.data) << c.name;
  }
  // The refused save must not leave a value behind either.
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, key.Section(section), "flag").found);

  // The tool prints a REG_DWORD unsigned in hexadecimal, so -7 appears as 0xfffffff9.
  std::string listed = Reg("query \"HKCU\\" + key.Section(section) + "\"");
  EXPECT_TRUE(Contains(listed, std::string(kGbkName) + "    REG_SZ    " + kGbkText)) << listed;
  EXPECT_TRUE(Contains(listed, "count    REG_DWORD    0xfffffff9")) << listed;
  std::string exported = RegeditExport("HKEY_CURRENT_USER\\" + key.program.Path());
  // An export doubles real backslashes inside quotes. The 5C within 乗 belongs to a character and
  // must appear once, which shows that name and text were stored as whole characters.
  EXPECT_TRUE(Contains(exported, "\"" + std::string(kGbkName) + "\"=\"" + kGbkText + "\"")) << exported;
  EXPECT_TRUE(Contains(exported, "\"count\"=dword:fffffff9")) << exported;
  EXPECT_TRUE(Contains(exported, "\"bytes\"=hex:00,ff,5c")) << exported;
}

// A get does not convert between registry types: the number 42 asked for as a text gives the
// fallback, not "42", and the same holds for the other mismatched pairs below.
TEST(Settings, EachGetAcceptsOnlyItsOwnRegistryType) {
  SettingsKey key;
  // The argument order shared by the three gets: program, section, value name, fallback.
  auto args = [&](const char* name, ValueSlot fallback) {
    return std::vector<ValueSlot>{key.Program(), Text("s"), Text(name), fallback};
  };
  // The answers of these saves are not checked here; a failed one shows below, where the matching
  // get would return its fallback.
  Call(kSaveSetting, {key.Program(), Text("s"), Text("n"), Int(42)});
  Call(kSaveSetting, {key.Program(), Text("s"), Text("t"), Text(kGbkText)});
  Call(kSaveSetting, {key.Program(), Text("s"), Text("b"), Set("\x01\x02")});

  EXPECT_EQ(AsText(Call(kGetTextSetting, args("n", Text("dflt")))), "dflt");
  EXPECT_EQ(AsInt(Call(kGetNumSetting, args("n", Int(5)))), 42);
  EXPECT_EQ(BytesOf(Call(kGetBinSetting, args("n", Set("d")))), "d");
  EXPECT_EQ(AsText(Call(kGetTextSetting, args("t", Text("dflt")))), kGbkText);
  EXPECT_EQ(AsInt(Call(kGetNumSetting, args("t", Int(5)))), 5);
  EXPECT_EQ(BytesOf(Call(kGetBinSetting, args("b", Set("d")))), "\x01\x02");
  EXPECT_EQ(AsText(Call(kGetTextSetting, args("b", Text("dflt")))), "dflt");
  // Missing values, keys and defaults.
  EXPECT_EQ(AsText(Call(kGetTextSetting, args("none", Text("dflt")))), "dflt");
  // With no fallback given, a missing value reads as a null text, the number 0 or a null byte set.
  EXPECT_EQ(ValueOf<const char*>(Call(kGetTextSetting, args("none", Omitted()))), nullptr);
  EXPECT_EQ(AsInt(Call(kGetNumSetting, args("none", Omitted()))), 0);
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kGetBinSetting, args("none", Omitted()))), nullptr);
  // Here the section key itself is missing, not just the value, and the fallback still comes back.
  EXPECT_EQ(AsInt(Call(kGetNumSetting, {key.Program(), Text("other"), Text("n"), Int(9)})), 9);
}

// What regedit and reg.exe write, data the commands would not write among
// it: a text stored without its NUL, a 2-byte REG_DWORD, an empty REG_SZ, a
// REG_MULTI_SZ, a REG_EXPAND_SZ whose variables the reader expands.
TEST(Settings, ReadsWhatTheRegistryToolsWrite) {
  SettingsKey key;
  std::string section = key.Section("imported");
  // In this format hex(1) writes raw bytes as REG_SZ, hex(4) as REG_DWORD and hex(7) as
  // REG_MULTI_SZ. That is how "nonul" gets the three bytes of abc and no terminator, and "short" a
  // two-byte number.
  RegeditImport("[HKEY_CURRENT_USER\\" + section + "]\r\n" +
                "\"nonul\"=hex(1):61,62,63\r\n"
                "\"gbk\"=\"" + kGbkText + "\"\r\n"
                "\"short\"=hex(4):07,00\r\n"
                "\"dword\"=dword:0000002a\r\n"
                "\"empty\"=hex(1):\r\n"
                "\"multi\"=hex(7):61,00,00\r\n"
                "\"bin\"=hex:01,5c,ff\r\n\r\n");
  // Set in this process because the get command expands the variable here; the stored text keeps
  // the variable's name.
  SetEnvironmentVariableA("KOVERT_REG_TEST", "C:\\\xB4\xB0\xBF\xDA");
  Reg("add \"HKCU\\" + section + "\" /v expand /t REG_EXPAND_SZ /d %KOVERT_REG_TEST%\\x /f");
  // Makes sure that regedit kept the odd length. Had it padded the value to four bytes, the
  // "short" case below would test an ordinary number.
  ASSERT_EQ(Query(HKEY_CURRENT_USER, section, "short").data.size(), 2u);

  struct Case {
    int command;
    const char* name;
    // Numbers are written as text here and parsed in the loop, so that one table serves the three
    // commands.
    std::string answer;  // "dflt" for the default
  } cases[] = {{kGetTextSetting, "nonul", "abc"},
               {kGetTextSetting, "gbk", kGbkText},
               {kGetTextSetting, "expand", "C:\\\xB4\xB0\xBF\xDA\\x"},
               {kGetTextSetting, "empty", "dflt"},
               {kGetTextSetting, "multi", "dflt"},
               {kGetTextSetting, "dword", "dflt"},
               {kGetNumSetting, "dword", "42"},
               {kGetNumSetting, "short", "dflt"},
               {kGetNumSetting, "bin", "dflt"},
               {kGetBinSetting, "bin", "\x01\x5C\xFF"},
               {kGetBinSetting, "gbk", "dflt"}};
  for (const Case& c : cases) {
    std::vector<ValueSlot> args{key.Program(), Text("imported"), Text(c.name)};
    if (c.command == kGetTextSetting) {
      args.push_back(Text("dflt"));
      EXPECT_EQ(AsText(Call(c.command, args)), c.answer) << c.name;
    } else if (c.command == kGetNumSetting) {
      // The default is -1, which none of the stored numbers equals: "short" read carelessly would
      // give 7, not -1.
      args.push_back(Int(-1));
      int32_t answer = AsInt(Call(c.command, args));
      EXPECT_EQ(answer, c.answer == "dflt" ? -1 : std::stoi(c.answer)) << c.name;
    } else {
      // The fallback set holds the same four letters as the marker in the table, so the answer
      // compares directly, with no translation as for numbers.
      args.push_back(Set("dflt"));
      EXPECT_EQ(BytesOf(Call(c.command, args)), c.answer) << c.name;
    }
  }
  // The environment belongs to the whole process, so the variable is taken out again for the tests
  // that follow.
  SetEnvironmentVariableA("KOVERT_REG_TEST", nullptr);
}

TEST(Settings, DeleteTakesAValueASectionOrTheProgram) {
  SettingsKey key;
  // Two sections with two values each, so that every deletion below has a neighbour that must
  // survive it or is itself the last one.
  for (const char* section : {"a", "b"})
    for (const char* name : {"v1", "v2"}) Call(kSaveSetting, {key.Program(), Text(section), Text(name), Int(1)});

  EXPECT_TRUE(IsTrue(Call(kDeleteSetting, {key.Program(), Text("a"), Text("v1")})));
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, key.Section("a"), "v1").found);
  EXPECT_TRUE(Query(HKEY_CURRENT_USER, key.Section("a"), "v2").found);
  // Deleting the same value again answers false; it does not fall through to deleting the section,
  // whose v2 is still needed below.
  EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {key.Program(), Text("a"), Text("v1")})));
  // An empty value name counts as not given: the section goes.
  EXPECT_TRUE(IsTrue(Call(kDeleteSetting, {key.Program(), Text("b"), Text("")})));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key.Section("b")));
  // A program key with a section left is not deleted.
  EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {key.Program()})));
  // Section a still holds v2, yet it goes: values do not keep a key from being deleted, subkeys
  // do. Now the program key has no section left and the next call can succeed.
  EXPECT_TRUE(IsTrue(Call(kDeleteSetting, {key.Program(), Text("a")})));
  // Omitted arguments count the same as arguments not passed, so this names the program key
  // itself.
  EXPECT_TRUE(IsTrue(Call(kDeleteSetting, {key.Program(), Omitted(), Omitted()})));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key.program.Path()));
}

// With an empty program name the settings would sit on, and deletions take,
// "Software" itself; a name of backslashes only names the key above it.
TEST(Settings, ProgramNamesThatNameNoProgramAreRefused) {
  SettingsKey key;
  // The run's own key serves as the section name. If an empty program name were accepted, Software
  // plus this section would lead to the test's own key and not to somebody's real settings.
  std::string bait = key.program.Name();
  ASSERT_TRUE(IsTrue(Call(kSaveSetting, {key.Program(), Text("s"), Text("v"), Int(3)})));
  for (const char* program : {"", "\\", "\\\\"}) {
    EXPECT_EQ(AsInt(Call(kGetNumSetting, {Text(program), Text(bait.c_str()), Text("v"), Int(-1)})), -1) << program;
    EXPECT_FALSE(IsTrue(Call(kSaveSetting, {Text(program), Text(bait.c_str()), Text("w"), Int(1)}))) << program;
    EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {Text(program), Text(bait.c_str())}))) << program;
    // With no section either, an accepted name would aim the deletion at Software itself.
    EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {Text(program)}))) << program;
  }
  EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {Omitted()})));
  // The same rule for the section: a lone backslash names no section, and the program key must not
  // be taken in its place.
  EXPECT_FALSE(IsTrue(Call(kDeleteSetting, {key.Program(), Text("\\")})));
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, key.program.Path(), "w").found);
  // The value saved at the start is the witness that none of the refused deletions reached the
  // program's section.
  EXPECT_TRUE(Query(HKEY_CURRENT_USER, key.Section("s"), "v").found);
}

// Numbers of other types go through the runtime's conversion to int32.
SCENARIO(Settings, NumbersAreStoredAsInt32TruncatedTowardZero) {
  // Has to come before the saves, since the cases below need the runtime's number conversion.
  LoadProgram();
  SettingsKey key;
  // Fractions are dropped toward zero, so -2.7 gives -2 and not -3. The byte 200 stays positive,
  // and the 64-bit 0x100000005 keeps only its low 32 bits, which are 5.
  struct Case {
    ValueSlot value;
    int32_t stored;
  } cases[] = {{Double(2.7), 2}, {Double(-2.7), -2}, {Of(TYPE_BYTE, uint8_t{200}), 200},
               {Of(TYPE_SHORT, int16_t{-300}), -300}, {Of(TYPE_INT64, int64_t{0x100000005}), 5},
               {Of(TYPE_FLOAT, 9.9f), 9}};
  // Each case overwrites the same value, so the query sees the latest save.
  for (const Case& c : cases) {
    ASSERT_TRUE(IsTrue(Call(kSaveSetting, {key.Program(), Text("s"), Text("n"), c.value}))) << std::hex << c.value.type;
    RawValue v = Query(HKEY_CURRENT_USER, key.Section("s"), "n");
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(v.data, Dword(c.stored)) << std::hex << c.value.type;
  }
}

// ---- Registry items ---------------------------------------------------------

ValueSlot Path(const std::string& path) {
  static std::vector<std::string> kept;  // the slots borrow the texts
  kept.push_back(path);
  return Text(kept.back().c_str());
}

// Codes 0 and 99 name no root of their own and fall back to the current user.
TEST(RegItems, RootCodesNameTheStandardRoots) {
  struct Case {
    int32_t code;
    HKEY root;
    // Where the temporary key goes below that root; under HKEY_USERS it lies inside the .DEFAULT
    // user's part.
    const char* parent;
  } cases[] = {{1, HKEY_CLASSES_ROOT, ""},      {3, HKEY_CURRENT_USER, "Software\\"},
               {4, HKEY_LOCAL_MACHINE, "Software\\"}, {5, HKEY_USERS, ".DEFAULT\\Software\\"},
               {99, HKEY_CURRENT_USER, "Software\\"}, {0, HKEY_CURRENT_USER, "Software\\"}};
  for (const Case& c : cases) {
    TempRegKey key(c.root, c.parent);
    ValueSlot item = Path(key.Path("sub\\n"));
    // The code itself is the stored number. Reading it back directly from the expected root shows
    // both that the save went there and that this case wrote it. The save also creates the key
    // "sub" on the way.
    ASSERT_TRUE(IsTrue(Call(kSaveRegItem, {Int(c.code), item, Int(c.code)}))) << c.code;
    EXPECT_EQ(Query(c.root, key.Path("sub"), "n").data, Dword(c.code)) << c.code;
    EXPECT_TRUE(IsTrue(Call(kIsRegItemExist, {Int(c.code), item}))) << c.code;
    // Called without a fallback, so a value that was not found would read as 0.
    EXPECT_EQ(AsInt(Call(kGetNumRegItem, {Int(c.code), item})), c.code);
    EXPECT_TRUE(IsTrue(Call(kDeleteRegItem, {Int(c.code), item}))) << c.code;
    EXPECT_FALSE(IsTrue(Call(kIsRegItemExist, {Int(c.code), item}))) << c.code;
  }
}

TEST(RegItems, TheLastBackslashOfThePathStartsTheValueName) {
  TempRegKey key(HKEY_CURRENT_USER, "Software\\");
  // The trail byte of 乗 is no separator.
  std::string gbkItem = key.Path(kGbkName);
  // A byte-wise search from the right would stop at the 5C inside 乗, giving a key name that ends
  // in the stray byte 81 and a value named by CC E2 alone.
  ASSERT_TRUE(IsTrue(Call(kSaveRegItem, {Int(kRootUser), Path(gbkItem), Text(kGbkText)})));
  EXPECT_EQ(Query(HKEY_CURRENT_USER, key.Path(), kGbkName).data, std::string(kGbkText) + '\0');
  EXPECT_EQ(AsText(Call(kGetTextRegItem, {Int(kRootUser), Path(gbkItem), Text("dflt")})), kGbkText);
  // A path ending in a backslash names the key's default value.
  ASSERT_TRUE(IsTrue(Call(kSaveRegItem, {Int(kRootUser), Path(key.Path("k") + "\\"), Text("default")})));
  // The /ve switch asks reg.exe for the default value, the one with the empty name.
  EXPECT_TRUE(Contains(Reg("query \"HKCU\\" + key.Path("k") + "\" /ve"), "REG_SZ    default"));
  EXPECT_TRUE(IsTrue(Call(kIsRegItemExist, {Int(kRootUser), Path(key.Path("k") + "\\")})));
  // Keys are not items.
  EXPECT_FALSE(IsTrue(Call(kIsRegItemExist, {Int(kRootUser), Path(key.Path("k"))})));
}

TEST(RegItems, APathWithoutBackslashIsAValueOfTheRootItself) {
  TempRegKey key(HKEY_CURRENT_USER, "");  // names the value; no key is made
  ValueSlot item = Path(key.Name());
  ASSERT_TRUE(IsTrue(Call(kSaveRegItem, {Int(kRootUser), item, Set("\x05")})));
  // The empty key path makes Query read from the root itself.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "", key.Name()).data, "\x05");
  EXPECT_TRUE(Contains(Reg("query HKCU /v " + key.Name()), key.Name() + "    REG_BINARY    05"));
  EXPECT_EQ(BytesOf(Call(kGetBinRegItem, {Int(kRootUser), item})), "\x05");
  // The value sits directly in the root and not below a temporary key, so this deletion is also
  // what cleans up after the test.
  EXPECT_TRUE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), item})));
  EXPECT_FALSE(Query(HKEY_CURRENT_USER, "", key.Name()).found);
}

TEST(RegItems, ExpandedTextUnderTheLocalMachine) {
  TempRegKey key(HKEY_LOCAL_MACHINE, "Software\\");
  SetEnvironmentVariableA("KOVERT_REG_TEST", "\xB4\xB0\xBF\xDA");
  // The variable appears twice with a dash between, so the 35 stored characters expand to 9 bytes:
  // the answer's length is not that of the stored text.
  Reg("add \"HKLM\\" + key.Path() + "\" /v where /t REG_EXPAND_SZ /d %KOVERT_REG_TEST%-%KOVERT_REG_TEST% /f");
  EXPECT_EQ(AsText(Call(kGetTextRegItem, {Int(kRootMachine), Path(key.Path("where"))})),
            "\xB4\xB0\xBF\xDA-\xB4\xB0\xBF\xDA");
  SetEnvironmentVariableA("KOVERT_REG_TEST", nullptr);
}

TEST(RegItems, DeleteFallsBackToAKeyWithoutSubkeys) {
  TempRegKey key(HKEY_CURRENT_USER, "Software\\");
  // Without /v the tool creates just the key, so no value named "leaf" exists in the parent and
  // the delete command has to turn to the key.
  Reg("add \"HKCU\\" + key.Path("leaf") + "\" /f");
  Reg("add \"HKCU\\" + key.Path("branch\\twig") + "\" /f");
  EXPECT_TRUE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), Path(key.Path("leaf"))})));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key.Path("leaf")));
  // A key with a subkey is refused whole: neither "branch" nor "twig" may go.
  EXPECT_FALSE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), Path(key.Path("branch"))})));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key.Path("branch\\twig")));
  // Neither a value nor a key has this name, so there is nothing to fall back to.
  EXPECT_FALSE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), Path(key.Path("missing"))})));
}

// An empty path would make the root itself the key a deletion falls back to.
TEST(RegItems, PathsThatNameNoItemAreRefused) {
  // An empty text and an omitted argument must behave alike in each of the commands called here:
  // gets give their fallback and the others answer false.
  for (ValueSlot path : {Text(""), Omitted()}) {
    EXPECT_FALSE(IsTrue(Call(kSaveRegItem, {Int(kRootUser), path, Int(1)})));
    EXPECT_EQ(AsText(Call(kGetTextRegItem, {Int(kRootUser), path, Text("dflt")})), "dflt");
    EXPECT_EQ(AsInt(Call(kGetNumRegItem, {Int(kRootUser), path, Int(-1)})), -1);
    EXPECT_FALSE(IsTrue(Call(kIsRegItemExist, {Int(kRootUser), path})));
    EXPECT_FALSE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), path})));
  }
  // A lone backslash splits into an empty key and an empty value name, which again leaves only the
  // root to delete.
  EXPECT_FALSE(IsTrue(Call(kDeleteRegItem, {Int(kRootUser), Text("\\")})));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software"));
}
}  // namespace
