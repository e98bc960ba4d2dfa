// Support libraries: the LibrarySpec text, binding on first use through
// real images (kotestlib.dll beside the test), the checks a library must
// pass with the messages the user sees, and the component wrappers.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "builder_names.h"
#include "library_info.h"
#include "library_spec.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "startup_entries.h"

namespace {
constexpr const char* kCoreSpec = kobuild::kCoreLibrarySpec;
const char kTestGuid[] = "4b4f544553544c494230303030303031";  // kotestlib.dll's own
const char kOtherGuid[] = "0123456789abcdef0123456789abcdef";

// The version argument holds two fields, major and minor, with their own separator, so the four
// arguments give the five fields a specification needs. Spec("a.dll", g) becomes a.dll, g, 2, 3,
// 测试支持库.
std::string Spec(const std::string& file, const std::string& guid, const std::string& name = "测试支持库",
                 const std::string& version = "2\r3") {
  return file + "\r" + guid + "\r" + version + "\r" + name;
}
// The directory is not the one the DLL lies in, so a successful binding also shows that the
// recorded directory need not be right.
std::string TestSpec() { return Spec("C:\\elsewhere\\kotestlib.dll", kTestGuid); }

// Calls a function of the test from the program's code.
void CallProbe(X86Emitter& code, void (*probe)()) {
  // The probe's address goes into the code as a 32-bit immediate, which holds because the program
  // runs inside the test's own process. The probe takes no arguments, so nothing is left on the
  // stack after the call.
  code.movImm(Reg::eax, reinterpret_cast<uint32_t>(probe));
  code.bytes({0xFF, 0xD0});  // call eax
}

// A program whose libraries are the core and the given ones; its code calls
// command 0 of library 1 with the argument 5 and stores EAX at zero[0].
ImageBuilder ProgramCallingLibrary1(std::initializer_list<std::string> libraries) {
  ImageBuilder b;
  b.setHelperSection(56);
  b.setZeroSection(64);
  // The core goes in first and takes index 0, so the first specification given becomes library 1,
  // the one the code calls.
  b.addLibrary(kCoreSpec);
  for (const std::string& spec : libraries) b.addLibrary(spec);
  b.code().callLibraryCommand(1, 0, {Slot::Int(5)});
  b.code().movStore(RelocBase::zero, 0, Reg::eax);
  b.code().ret();
  return b;
}

std::string BoxWith(const std::string& message) { return "运行时出错!\r\n\r\n错误信息：" + message + "\r\n\r\n0, 0\r\n"; }

std::string ComponentMessage(const std::string& title, const std::string& fileText, const std::string& guid) {
  return "不能载入OCX组件“" + title + "”，其" + fileText + "，数字签名为“" + guid +
         "”，请确认该组件已经被安装到Windows系统中。";
}

// The message for a test library that loaded but was refused with these details.
std::string RefusedTestLibrary() {
  // The text stops just before the site's address. Its 2.3 comes from the default version in Spec
  // and its file names from TestSpec without the directory, so changes there must be made here
  // too.
  return "您的程序缺少一个名为“测试支持库2.3版”的Orvane支持库，其文件名为“kotestlib.dll”或“kotestlib.DLL”，"
         "数字签名为“" + std::string(kTestGuid) + "”，此文件可以通过重新安装您的程序修复，或直接到Orvane网站";
}
const char kMissingTail[] = " 下载Orvane最新版安装后得到这个文件并拷贝到您的程序目录中。";

// The box of a library refused at its first call: the missing-library text
// (its site address is a setting, so only its two ends are compared) and the details.
void ExpectRefused(const kotest::FatalRun& run, const std::string& head, const std::string& details) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
  const std::string start = "运行时出错!\r\n\r\n错误信息：" + head;
  // Empty details drop the whole paragraph with its heading, not just the words after it.
  const std::string end = std::string(kMissingTail) + (details.empty() ? "" : "\r\n\r\n具体信息：" + details) +
                          "\r\n\r\n0, 0\r\n";
  const std::string& text = run.box.text;
  EXPECT_EQ(text.substr(0, start.size()), start) << text;
  // Without this stop the subtraction below would wrap for a text shorter than the end, and substr
  // would throw.
  ASSERT_GE(text.size(), end.size()) << text;
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
  EXPECT_NE(text.find("网站 http"), std::string::npos) << "the site's address follows a blank: " << text;
}
}  // namespace

TEST(LibrarySpec, FieldsTitleAndFileName) {
  // The directory and a .dll extension are cut off, while other extensions and leading @ signs
  // stay. An empty file field is still accepted.
  struct Case {
    const char* text;
    const char* file;
  } files[] = {
      {"C:\\libs\\v1.2\\kotest.dll\rG\r5\r7\r名", "kotest"},  // a point in the directory is not an extension
      {"D:\\pkg\\Tools.OPK\rG\r5\r7\r名", "Tools.OPK"},
      {"C:\\pkg\\types.npk\rG\r5\r7\r名", "types.npk"},
      {"@@stdole2.tlb\rG\r5\r7\r名", "@@stdole2.tlb"},
      {"@grid.ocx\rG\r5\r7\r名", "@grid.ocx"},
      {"noext\rG\r5\r7\r名", "noext"},
      {"\rG\r5\r7\r名", ""},
  };
  for (const Case& c : files) {
    CString file;
    EXPECT_EQ(ParseLibrarySpec(c.text, &file, nullptr, nullptr, nullptr, nullptr, nullptr), 1) << c.text;
    EXPECT_STREQ(file, c.file) << c.text;
  }

  // extra holds text beforehand so that the check for an empty one shows the parser cleared it.
  CString file, guid, title, extra = "left over";
  int major = 0, minor = 0;
  // The minor version is read as the number 7, but the title is joined from the texts, so 07 stays
  // 07 in it.
  ASSERT_EQ(ParseLibrarySpec("lib.dll\rABC\r5\r07\r数据库", &file, &guid, &major, &minor, &title, &extra), 1);
  EXPECT_STREQ(guid, "ABC");
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 7);
  EXPECT_STREQ(title, "数据库5.07版") << "the version texts as written";
  EXPECT_STREQ(extra, "") << "five fields: no extra text";

  ASSERT_EQ(ParseLibrarySpec("lib\rG\r1\r0\r名\r额外\r第七", nullptr, nullptr, nullptr, nullptr, nullptr, &extra), 1);
  EXPECT_STREQ(extra, "额外") << "fields after the sixth are not read";
  EXPECT_EQ(ParseLibrarySpec("lib\rG\r1\r0", &file, &guid, &major, &minor, &title, &extra), 0);
  EXPECT_EQ(ParseLibrarySpec("", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

  CString field;
  // The answer is the offset of the next field: the separator in the text is at 2, so the next
  // field starts at 3. The last field answers -1, which can end a loop over the text.
  EXPECT_EQ(NextSpecField("ab\rcd", '\r', &field), 3);
  EXPECT_STREQ(field, "ab");
  EXPECT_EQ(NextSpecField("cd", '\r', &field), -1);
  EXPECT_STREQ(field, "cd");
}

TEST(LibrarySpec, VersionsAndLanguages) {
  // 1 means equal, 2 that the first version is newer, 3 that it is older. The major number decides
  // first: 5.7 against 4.9 gives 2 although 7 is below 9.
  EXPECT_EQ(CompareVersions(5, 7, 5, 7), 1);
  EXPECT_EQ(CompareVersions(5, 7, 5, 8), 3);
  EXPECT_EQ(CompareVersions(5, 7, 4, 9), 2);
  EXPECT_EQ(CompareVersions(5, 7, 6, 0), 3);
  EXPECT_EQ(CompareVersions(5, 7, 5, 6), 2);

  // The index is the language number; 0 and 5 lie on either side of the known 1 to 4 and share the
  // unknown name.
  const char* names[] = {"未知语言", "中文(大陆)", "英文", "中文(港台)", "日文", "未知语言"};
  for (int language = 0; language <= 5; ++language) {
    CString name;
    LanguageName(language, &name);
    EXPECT_STREQ(name, names[language]) << language;
  }

  LibraryInfo info = {};
  info.name = "某库";
  CString message = "unchanged";
  for (int ok : {1, 2}) {
    info.language = ok;
    EXPECT_EQ(CheckLibraryLanguage(&info, &message), 1);
  }
  EXPECT_STREQ(message, "unchanged");
  info.language = 4;
  // A caller that wants no text may pass null and still gets the refusal.
  EXPECT_EQ(CheckLibraryLanguage(&info, nullptr), 0);
  EXPECT_EQ(CheckLibraryLanguage(&info, &message), 0);
  EXPECT_STREQ(message, "指定支持库“某库”所使用的语言为“日文”，而当前运行环境仅支持“中文(大陆)”语言。");
}

namespace {
// Both start as 1 rather than null: a null found afterwards then proves that the probe ran and saw
// nothing bound.
HMODULE g_moduleBeforeCall = reinterpret_cast<HMODULE>(1);
LibraryInfo* g_infoBeforeCall = reinterpret_cast<LibraryInfo*>(1);
void RecordBeforeCall() {
  g_moduleBeforeCall = GetModuleHandleA("kotestlib.dll");
  g_infoBeforeCall = theApp.m_libInfos[1];
}
}  // namespace

// Library 1 is bound by its first command call, not at load; library 2 is
// never used, so its missing file does no harm.
SCENARIO(LibraryBinding, BoundAtTheFirstCommandCallOnly) {
  const std::string absent = Spec("kotest_absent.dll", kOtherGuid, "缺席库");
  ImageBuilder b;
  b.setHelperSection(56);
  b.setZeroSection(64);
  b.addLibrary(kCoreSpec);
  b.addLibrary(TestSpec());
  b.addLibrary(absent);
  X86Emitter& code = b.code();
  // The probe has to come before the first library command, as that command binds the library.
  CallProbe(code, &RecordBeforeCall);
  code.callLibraryCommand(1, 0, {Slot::Int(5)});
  code.movStore(RelocBase::zero, 0, Reg::eax);
  // Command 1 answers with the request function the library was given, so the word at offset 4
  // shows whether the binding passed it on.
  code.callLibraryCommand(1, 1, {});
  code.movStore(RelocBase::zero, 4, Reg::eax);
  code.ret();
  uint32_t* zero = RunForZeroSection(b.build());

  EXPECT_EQ(g_moduleBeforeCall, nullptr) << "not loaded with the image";
  EXPECT_EQ(g_infoBeforeCall, nullptr);
  EXPECT_EQ(zero[0], 11u) << "the library's command ran";
  EXPECT_EQ(zero[1], reinterpret_cast<uint32_t>(&ko_NotifySys)) << "the library received the request function";

  HMODULE module = GetModuleHandleA("kotestlib.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(theApp.m_libModules[1], module);
  ASSERT_NE(theApp.m_libInfos[1], nullptr);
  EXPECT_STREQ(theApp.m_libInfos[1]->guid, kTestGuid);
  EXPECT_EQ(theApp.m_libCommandTables[1], theApp.m_libInfos[1]->commandTable);
  EXPECT_EQ(LibraryCommandTables[1], theApp.m_libCommandTables[1]);
  EXPECT_EQ(theApp.m_libWrapperData[1], 0u);
  // A bound library's specification is emptied, while an unbound one keeps its text, which its
  // binding still needs.
  EXPECT_TRUE(theApp.m_libSpecs[1].IsEmpty());

  EXPECT_EQ(theApp.m_libInfos[2], nullptr);
  EXPECT_EQ(theApp.m_libModules[2], nullptr);
  EXPECT_STREQ(theApp.m_libSpecs[2], absent.c_str()) << "kept for a later binding";
}

// Type code with library part 3 and type part 2: the second type of library 2,
// bound by the look-up; library 1 (missing) is never touched.
SCENARIO(LibraryBinding, DataTypeLookUpBindsItsLibrary) {
  ImageBuilder b;
  b.addLibrary(kCoreSpec);
  b.addLibrary(Spec("kotest_absent.dll", kOtherGuid));
  b.addLibrary(TestSpec());
  b.code().ret();
  ko_Init(Place(b.build()));
  ASSERT_EQ(theApp.m_libInfos.size(), 3u);
  ASSERT_EQ(theApp.m_libInfos[2], nullptr);

  // Starts non-null so that the first refused look-up has to clear it.
  LibraryInfo* library = reinterpret_cast<LibraryInfo*>(1);
  // In order: library index 3 where only 0 to 2 exist, no library part, no type part, a built-in
  // type, and a library part far beyond the last.
  for (TypeCode none : {TypeCode(0x00040001), TypeCode(0x00000001), TypeCode(0x00030000), TYPE_INT, TypeCode(0x40000001)}) {
    EXPECT_EQ(theApp.GetDataTypeInfo(none, &library), nullptr) << std::hex << none;
    EXPECT_EQ(library, nullptr);
  }
  EXPECT_EQ(theApp.m_libInfos[2], nullptr) << "nothing above bound the library";

  // The upper word 3 less 1 gives library 2, and the lower word 2 less 1 gives types[1].
  DataTypeInfo* type = theApp.GetDataTypeInfo(0x00030002, &library);
  ASSERT_NE(theApp.m_libInfos[2], nullptr);
  EXPECT_EQ(library, theApp.m_libInfos[2]);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, theApp.m_libInfos[2]->types + 1);
  EXPECT_STREQ(type->name, "测试乙");
  EXPECT_EQ(theApp.GetDataTypeInfo(0x00030003, &library), nullptr) << "past the library's last type";
  EXPECT_EQ(theApp.m_libInfos[1], nullptr);
}

// With the core library at 5.7, libraries needing 5.7 or 4.9 bind (5.8: below).
SCENARIO(LibraryBinding, CoreVersionAtLeastTheNeededOneBinds) {
  ImageBuilder b;
  b.addLibrary(kCoreSpec);
  b.code().ret();
  ko_Init(Place(b.build()));
  LibraryInfo* core = theApp.GetCoreLibraryInfo();
  ASSERT_NE(core, nullptr);
  core->versionMajor = 5;
  core->versionMinor = 7;
  for (const char* need : {"5.7", "4.9", "0.0"}) {
    // The test DLL takes the core version it asks for from this variable, so one file serves all
    // the cases.
    SetEnvironmentVariableA("KOTESTLIB_NEED_CORE", need);
    EXPECT_EQ(theApp.BindLibrary(TestSpec().c_str(), -1, 1), 1) << need;  // outside the arrays: nothing is stored
  }
}

FATAL_SCENARIO(LibraryBinding, AFourFieldSpecificationEndsTheLoad, true, [](const kotest::FatalRun& run) {
  // This block judges the run after it has ended; the block below is the program that must end.
  // The image's code is a bare ret, so the refusal comes from the load and not from a command
  // call.
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.text, BoxWith("无效的支持库指定!"));
}) {
  ImageBuilder b;
  b.addLibrary(kCoreSpec);
  b.addLibrary("kotestlib.dll\r4b4f544553544c494230303030303031\r2\r3");  // checked even though it would wait
  b.code().ret();
  ko_Init(Place(b.build()));
}

FATAL_SCENARIO(LibraryBinding, AMissingFileNamesTheLibraryAndItsFiles, true, [](const kotest::FatalRun& run) {
  ExpectRefused(run,
                "您的程序缺少一个名为“缺席库3.1版”的Orvane支持库，其文件名为“kotest_absent.dll”或“kotest_absent.DLL”，"
                "数字签名为“0123456789abcdef0123456789abcdef”，此文件可以通过重新安装您的程序修复，或直接到Orvane网站",
                "");
}) {
  ko_Init(Place(ProgramCallingLibrary1({Spec("D:\\gone\\kotest_absent.dll", kOtherGuid, "缺席库", "3\r1")}).build()));
}

FATAL_SCENARIO(LibraryBinding, AnotherSignatureIsRefused, true, [](const kotest::FatalRun& run) {
  // The signature shown is the one the program recorded, not the DLL's own, so RefusedTestLibrary
  // does not fit here.
  ExpectRefused(run,
                "您的程序缺少一个名为“测试支持库2.3版”的Orvane支持库，其文件名为“kotestlib.dll”或“kotestlib.DLL”，"
                "数字签名为“0123456789abcdef0123456789abcdef”，此文件可以通过重新安装您的程序修复，或直接到Orvane网站",
                "支持库数字签名与程序的记录不同");
}) {
  ko_Init(Place(ProgramCallingLibrary1({Spec("kotestlib.dll", kOtherGuid)}).build()));
}

FATAL_SCENARIO(LibraryBinding, ALanguageOtherThanChineseOrEnglishIsRefused, true, [](const kotest::FatalRun& run) {
  ExpectRefused(run, RefusedTestLibrary(),
                "指定支持库“测试支持库”所使用的语言为“中文(港台)”，而当前运行环境仅支持“中文(大陆)”语言。");
}) {
  SetEnvironmentVariableA("KOTESTLIB_LANGUAGE", "3");
  ko_Init(Place(ProgramCallingLibrary1({TestSpec()}).build()));
}

FATAL_SCENARIO(LibraryBinding, ANewerCoreThanOursIsRefused, true, [](const kotest::FatalRun& run) {
  ExpectRefused(run, RefusedTestLibrary(), "支持库需要版本为 5.8 或以上的系统核心支持库的支持");
}) {
  SetEnvironmentVariableA("KOTESTLIB_NEED_CORE", "5.8");
  Image img = ProgramCallingLibrary1({TestSpec()}).build();
  uint8_t* image = Place(img);
  // Loading without running leaves library 1 unbound, which gives time to set the core to 5.7
  // before the binding compares it with the 5.8 asked for.
  theApp.LoadImage(image, 0, nullptr);
  theApp.GetCoreLibraryInfo()->versionMajor = 5;
  theApp.GetCoreLibraryInfo()->versionMinor = 7;
  theApp.EnsureLibraryBound(1);
}

FATAL_SCENARIO(LibraryBinding, NoSelfDescriptionIsAnInvalidLibrary, true, [](const kotest::FatalRun& run) {
  ExpectRefused(run, RefusedTestLibrary(), "无效的支持库");
}) {
  SetEnvironmentVariableA("KOTESTLIB_NO_INFO", "1");
  ko_Init(Place(ProgramCallingLibrary1({TestSpec()}).build()));
}

namespace {
int __stdcall ReportAndCheckModule(int code, const char* text) {
  // GetModuleHandleA neither loads the module nor adds a reference, so asking does not change the
  // answer.
  std::printf("module loaded: %d\n[%s]\n", GetModuleHandleA("kotestlib.dll") != nullptr, text);
  // The process ends soon after, and text still in the buffer could be lost.
  std::fflush(stdout);
  return 1;
}
}  // namespace

// The refused library's module is already gone when the error is reported.
FATAL_SCENARIO(LibraryBinding, ALibraryWithoutRunTimeCodeIsFreedBeforeTheReport, false, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.window, nullptr);
  EXPECT_NE(run.result.output.find("module loaded: 0"), std::string::npos) << run.result.output;
  // stdout may add CRs to the text's line ends.
  EXPECT_NE(run.result.output.find("具体信息：该支持库未提供运行支持代码\r"), std::string::npos) << run.result.output;
}) {
  SetEnvironmentVariableA("KOTESTLIB_STATE", "4");
  // The handler must be in place before ko_Init, since the refusal happens inside it. It takes the
  // place of the box, hence the null window expected above.
  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&ReportAndCheckModule);
  ko_Init(Place(ProgramCallingLibrary1({TestSpec()}).build()));
}

// Controls and type libraries go through the wrappers; their answer is the detail.
FATAL_SCENARIO(LibraryBinding, ATypeLibraryTheWrapperCannotServe, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  // The signature appears twice: as its 32 digits and, for Windows, split 8-4-4-4-12 in braces.
  // The @@ of the file field is not shown.
  EXPECT_EQ(run.box.text,
            BoxWith(ComponentMessage("类型库1.0版", "组件或类型库文件名为“kotest.tlb”", kOtherGuid) +
                    "\r\n\r\n具体信息：OCX组件初始化错误：类型库“{01234567-89ab-cdef-0123-456789abcdef}”未在Windows系统中注册"));
}) {
  ko_Init(Place(ProgramCallingLibrary1({Spec("@@kotest.tlb", kOtherGuid, "类型库", "1\r0")}).build()));
}

FATAL_SCENARIO(LibraryBinding, AControlWrapperNamesItsPackageFile, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.text,
            BoxWith(ComponentMessage("表格1.0版", "包装支持库文件名为“Grid.OPK”（运行时不需要）", kOtherGuid) +
                    "\r\n\r\n具体信息：OCX组件初始化错误：组件“{01234567-89ab-cdef-0123-456789abcdef}”未在Windows系统中注册"));
}) {
  // The sixth field is appended by hand, as Spec writes five. Its text does not show in the
  // message.
  ko_Init(Place(ProgramCallingLibrary1({Spec("C:\\pkg\\Grid.OPK", kOtherGuid, "表格", "1\r0") + "\r{extra}"}).build()));
}
