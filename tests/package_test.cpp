// Packages: real .ovk files from the image builder, loaded by name, by the
// commands and implicitly by an imported sub-program's first call; unloading
// with the re-numbering of later packages, the shared support library, a
// package unloading itself from its own handler, and damaged packages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder_names.h"
#include "core_data_types.h"
#include "packages.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"

namespace {
// The first field is the library's file name, the same name that is later passed to
// GetModuleHandleA to see whether the library is still in memory.
constexpr char kTestLibSpec[] = "kotestlib.dll\r4b4f544553544c494230303030303031\r2\r3\r测试支持库";
constexpr uint32_t kPackageWindow = WindowId(2);

// Counts how often the entry code of test packages ran. Nothing sets it back, and tests compare it
// with fixed totals, so they need it to start at 0.
int g_entryRuns = 0;
void __stdcall CountEntryRun() { ++g_entryRuns; }

// Calls a function of the test from compiled code (its arguments pushed before).
void CallProbe(X86Emitter& code, const void* probe) {
  // The address of a function in this process is written into the package as a plain number. A
  // package run by a child process therefore works only if the test program lies at the same
  // address there.
  code.movImm(Reg::eax, reinterpret_cast<uint32_t>(probe));
  code.bytes({0xFF, 0xD0});  // call eax
}

// What a test package holds; the fields a test sets are named at the call
// (With(...) below).
struct PackageSpec {
  int32_t answer = 41;        // what its exported "Answer" answers
  int imports = 0;            // never called; named "<importPrefix>.s<i>"
  std::string importPrefix = "IMP";
  // The commands after the first are GetTickCount and are not called; they take up numbers so that
  // a later package's numbers have something to move by.
  int dllCommands = 0;        // command 0 is GetCurrentProcessId, its export "Pid" calls it
  bool library = false;       // lists kotestlib and calls it from its entry code
  int32_t zeroBytes = 0;      // a zero-filled section of this size, none when 0
  std::string caption;        // a window with this caption, none when empty
  // Has an effect only together with a caption, since the button sits on that window. It must be
  // the name the package is loaded under.
  std::string unloadOnClick;  // the window's button unloads this package
};

// Starts from the defaults and lets the callback change just the fields a test cares about.
template <typename Set>
PackageSpec With(Set set) {
  PackageSpec spec;
  set(spec);
  return spec;
}

// The value -1 means that the click handler has not run, which differs from both answers, 0 and 1.
int32_t g_unloadAnswer = -1, g_loadedDuringUnload = -1;
// Called by the handler right after the unload command, so it sees whether the package is still
// listed while its own code is running.
void __stdcall SawUnload(int32_t answer) {
  g_unloadAnswer = answer;
  g_loadedDuringUnload = IsOVKLoaded("SELF");
}

// A package as the compiler writes one: its numbers listed for re-numbering,
// its sub-programs exported.
Image BuildPackage(const PackageSpec& p) {
  ImageBuilder b = kotest::NewProgram();
  if (p.library) b.addLibrary(kTestLibSpec);
  if (p.zeroBytes) b.setZeroSection(p.zeroBytes);
  b.reloc1();
  X86Emitter& code = b.code();
  // The entry code counts its run and, if asked, calls a library command, which binds the library
  // while the package is being loaded.
  Label entry = code.bindNew();
  CallProbe(code, reinterpret_cast<const void*>(&CountEntryRun));
  // The emitter answers where the library number stands in the code. Listing that place lets the
  // loader add the package's library base to it; an unlisted number would point into another
  // image's libraries.
  if (p.library) b.reloc1().libraries.push_back(code.callLibraryCommand(1, 0, {Slot::Int(5)}));
  code.ret();
  b.setEntry(entry);

  Label answer = code.bindNew();
  code.movImm(Reg::eax, static_cast<uint32_t>(p.answer));
  code.ret();
  // The export is a position in the code section, found from the label's offset; the loader turns
  // it into an address.
  b.exports().add("Answer", CodeAt(code.offsetOf(answer)));

  // These calls stand after a ret and are not reached. They exist for the number inside each call,
  // which the loader shifts by the import base and shifts again when an earlier package goes.
  for (int i = 0; i < p.imports; ++i) {
    b.imports().words.push_back(CodeAt(code.callPackageSub(i)));
    b.imports().names.push_back(p.importPrefix + ".s" + std::to_string(i));
  }
  for (int i = 0; i < p.dllCommands; ++i) b.addDllCommand("kernel32.dll", i == 0 ? "GetCurrentProcessId" : "GetTickCount");
  if (p.dllCommands > 0) {
    Label pid = code.bindNew();
    // The command number is listed for the same reason as the library number above: as command 0
    // of this package it may be command 2 of the whole program.
    b.reloc1().dllCommands.push_back(code.callDllCommand(0));
    code.ret();
    b.exports().add("Pid", CodeAt(code.offsetOf(pid)));
  }

  if (!p.caption.empty()) {
    TemplateWriter t;
    WindowTemplate& w = t.addWindow(kPackageWindow);
    w.records.addUnit(WindowRecordId(3), kotest::FormRecord(p.caption, 30, 30, 300, 200));
    if (!p.unloadOnClick.empty()) {
      // The handler's offset is taken before its first instruction is emitted, because the
      // button's event record needs the place where the handler starts.
      auto click = static_cast<int32_t>(code.offset());
      code.callCoreCommand(660, {Slot::Text(b.addConstText(p.unloadOnClick))});
      // The command's answer in eax becomes the argument of SawUnload. That function is __stdcall
      // and removes the argument itself, so no stack correction follows the call.
      code.push(Reg::eax);
      CallProbe(code, reinterpret_cast<const void*>(&SawUnload));
      code.handlerReturn(false);
      UnitRecordSpec button;
      button.typeCode = CORE_BUTTON;
      button.name = "卸载";
      button.left = button.top = 10;
      button.width = 100;
      button.height = 30;
      button.flags = kUnitVisible;
      // Event 0 is the button's click.
      button.events = {{0, click}};
      w.records.addUnit(UnitId(4), button);
    }
    b.setTemplates(t.bytes());
  }
  return b.build();
}

void WriteFile(const std::string& path, const Bytes& bytes) { kobuild::WriteImageFile(path, bytes); }

// A program whose code at the answered address calls the imported
// sub-program and answers what it answered.
uint32_t LoadProgramCalling(const std::string& imported, int32_t programType = 0) {
  ImageBuilder b = kotest::NewProgram();
  b.programType = programType;
  X86Emitter& code = b.code();
  // The entry returns at once and the calling code is a separate routine. Loading the program
  // therefore does not touch the import, and the test decides when the first call happens.
  code.ret();
  Label caller = code.bindNew();
  b.imports().words.push_back(CodeAt(code.callPackageSub(0)));
  b.imports().names.push_back(imported);
  code.ret();
  Image img = b.build();
  uint8_t* image = Place(img);
  ko_Init(image);
  // Turns the routine's offset within the code section into its address in the placed image, ready
  // for CallCompiledRoutine.
  return reinterpret_cast<uint32_t>(image + img.layout.code.data + b.code().offsetOf(caller));
}

// Packages are loaded beside a program. This one brings no imports, exports, DLL commands or
// windows, so the bases and counts in the tests come from the packages alone; the program itself
// still counts as one image.
void LoadEmptyProgram() {
  ImageBuilder b = kotest::NewProgram();
  b.code().ret();
  ko_Init(Place(b.build()));
}

// Compares exactly, and loaded packages carry their names in capitals, so callers pass "SELF" for
// a package loaded as "Self". IsOVKLoaded ignores case instead.
LoadedImage* Package(const char* name) {
  for (auto& image : theApp.m_images)
    if (image->packageName == name) return image.get();
  return nullptr;
}

// A word of a loaded package's copy, by image offset.
uint32_t WordOf(const LoadedImage& image, uint32_t imageOffset) { return ReadDwordAt(image.imageBase + imageOffset); }
}  // namespace

// Index 0 is the program itself. A quote begins a new token even without a blank before it, so
// pkg"next" gives pkg and then next. An opening quote without an end takes the rest of the line.
TEST(Packages, CommandLineTokens) {
  struct Case {
    const char* line;
    int index;
    const char* token;  // null: no such token
  } cases[] = {
      {"prog.exe pkg.ovk", 1, "pkg.ovk"},
      {"\"C:\\my dir\\prog.exe\"   \"D:\\a b\\pkg.ovk\" more", 1, "D:\\a b\\pkg.ovk"},
      {"\"C:\\my dir\\prog.exe\"   \"D:\\a b\\pkg.ovk\" more", 2, "more"},
      {"prog \"unended quote", 1, "unended quote"},
      {"prog\tpkg\"next\"", 1, "pkg"},
      {"prog\tpkg\"next\"", 2, "next"},
      {"prog 包\"x", 1, "包"},   // a two-byte character is taken whole
      {"prog \x81", 1, "\x81"},  // a lead byte at the end stands alone
      {"prog", 1, nullptr},
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    CString token = "unchanged";
    EXPECT_EQ(CommandLineToken(c.line, c.index, &token), c.token != nullptr) << c.line << " #" << c.index;
    if (c.token) {
      EXPECT_STREQ(token, c.token) << c.line << " #" << c.index;
    }
  }
}

SCENARIO(Packages, FilesNamesAndLoadingOnce) {
  kotest::TempDir dir;
  LoadEmptyProgram();
  Image good = BuildPackage({});
  WriteFile(dir.Path("Pkg.ovk"), good.bytes);
  CreateDirectoryA(dir.Path("a.b").c_str(), nullptr);
  WriteFile(dir.Path("a.b\\Deep.OVK"), good.bytes);
  // A file of exactly kMinPackageBytes bytes is the largest that is refused for its length alone.
  // Its header is genuine, so the content gives no other early hint.
  WriteFile(dir.Path("exact.ovk"), Bytes(good.bytes.begin(), good.bytes.begin() + kMinPackageBytes));

  EXPECT_EQ(LoadOVKFile(dir.Path("exact").c_str(), nullptr), 0) << "a file of 88 bytes is refused";
  // Pkg.ovk is there, but Pkg.x already has an extension and nothing is appended, so the file is
  // not found.
  EXPECT_EQ(LoadOVKFile(dir.Path("Pkg.x").c_str(), nullptr), 0) << "a path with a point is read unchanged";
  EXPECT_EQ(LoadOVKFile(dir.Path("absent").c_str(), nullptr), 0);
  // The one image is the empty program, and none of the refused files got as far as running entry
  // code.
  EXPECT_TRUE(theApp.m_images.size() == 1 && g_entryRuns == 0);

  EXPECT_EQ(LoadOVKFile(("  " + dir.Path("Pkg") + " ").c_str(), nullptr), 1) << "trimmed, \".OVK\" appended";
  EXPECT_EQ(IsOVKLoaded("pkg"), 1) << "named by its file name, compared without case";
  // An empty package name is treated like null: the name is taken from the file, without folder
  // and extension.
  EXPECT_EQ(LoadOVKFile(dir.Path("a.b\\Deep").c_str(), ""), 1) << "a point in the directory is no extension";
  EXPECT_EQ(IsOVKLoaded("DEEP"), 1);
  EXPECT_EQ(g_entryRuns, 2);

  // Loading under a name that is already in use answers 1 without loading, whether the data comes
  // from memory or from a file and however the name is written.
  EXPECT_EQ(LoadOVKData("PKG", good.bytes.data(), static_cast<int>(good.bytes.size())), 1);
  EXPECT_EQ(LoadOVKFile(dir.Path("Pkg.ovk").c_str(), "pKg"), 1);
  EXPECT_EQ(g_entryRuns, 2) << "a package of that name is loaded once";
  // The program, PKG and DEEP.
  EXPECT_EQ(theApp.m_images.size(), 3u);
  EXPECT_EQ(theApp.m_exports.count("PKG.Answer"), 1u);
  EXPECT_EQ(theApp.m_exports.count("DEEP.Answer"), 1u);

  EXPECT_EQ(UnloadOVK("nothing"), 0);
  EXPECT_EQ(UnloadOVK(""), 0);
  EXPECT_EQ(IsOVKLoaded("nothing"), 0);
  EXPECT_EQ(UnloadOVK("Deep"), 1);
  EXPECT_EQ(IsOVKLoaded("DEEP"), 0);
  EXPECT_EQ(theApp.m_exports.count("DEEP.Answer"), 0u);
}

// The commands, from a program's code: load from a file, from bytes (an
// empty byte set is refused), ask, unload.
SCENARIO(Packages, CommandsFromProgramCode) {
  kotest::TempDir dir;
  Image package = BuildPackage({});
  WriteFile(dir.Path("Cmd.ovk"), package.bytes);
  ImageBuilder b = kotest::NewProgram();
  uint32_t path = b.addConstText(dir.Path("Cmd"));
  uint32_t cmd = b.addConstText("cmd");
  uint32_t other = b.addConstText("Other");
  // A byte set is stored as the number 1, the length as four bytes with the lowest first, and then
  // the data. The loop writes the length by shifts of 0, 8, 16 and 24 bits.
  Bytes set = {1, 0, 0, 0};
  for (int shift = 0; shift < 32; shift += 8) set.push_back(static_cast<uint8_t>(package.bytes.size() >> shift));
  set.insert(set.end(), package.bytes.begin(), package.bytes.end());
  uint32_t bytes = b.addConstBytes(set);
  // The same layout with length 0, so it is a valid byte set that holds no package.
  uint32_t empty = b.addConstBytes(Bytes{1, 0, 0, 0, 0, 0, 0, 0});
  X86Emitter& code = b.code();
  int slot = 0;
  // Keeps each answer in the next four bytes of the zero-filled section, since the following
  // command overwrites eax. The final slot count also tells the check below how many answers to
  // read.
  auto store = [&] { code.movStore(RelocBase::zero, 4 * slot++, Reg::eax); };
  // Command 658 loads a file, 659 loads bytes, 660 unloads and 661 asks whether a package is
  // loaded.
  code.callCoreCommand(658, {Slot::Text(path)}); store();
  code.callCoreCommand(661, {Slot::Text(cmd)}); store();
  code.callCoreCommand(659, {Slot::Text(other), Slot::ByteSet(empty)}); store();
  code.callCoreCommand(659, {Slot::Text(other), Slot::ByteSet(bytes)}); store();
  code.callCoreCommand(660, {Slot::Text(cmd)}); store();
  code.callCoreCommand(661, {Slot::Text(cmd)}); store();
  code.callCoreCommand(660, {Slot::Text(cmd)}); store();
  code.ret();
  uint32_t* seen = RunForZeroSection(b.build());
  // The file loads and is found; the empty set is refused and the real one loads; the first
  // package unloads, is no longer found, and a second unload answers 0. The package loaded from
  // bytes is left and is checked last.
  const uint32_t expected[] = {1, 1, 0, 1, 1, 0, 0};
  for (int i = 0; i < slot; ++i) EXPECT_EQ(seen[i], expected[i]) << "step " << i;
  EXPECT_EQ(IsOVKLoaded("OTHER"), 1);
}

// The first call loads the package (the program's folder first, then the
// runtime's) and caches the address; the unload clears the cache and the next
// call loads it again.
SCENARIO(Packages, ImportedSubLoadsItsPackage) {
  kotest::TempDir exe, runtime;
  // Only the program is loaded here. The folders are set afterwards but before the first call,
  // which is when the package is looked for.
  uint32_t caller = LoadProgramCalling("PKG.Answer");
  // Both folders are temporary here, so that the test writes only its own files.
  theApp.m_exeDir = exe.Path().c_str();
  // The runtime's folder ends in a backslash and the program's folder does not.
  theApp.m_runtimeDir = (runtime.Path() + "\\").c_str();
  // The answer tells which file was used: 42 stands for the runtime's folder, 41 for the
  // program's.
  WriteFile(runtime.Path("PKG.ovk"), BuildPackage(With([](PackageSpec& p) { p.answer = 42; })).bytes);

  EXPECT_EQ(CallCompiledRoutine(caller), 42u) << "from the runtime's folder";
  EXPECT_EQ(IsOVKLoaded("Pkg"), 1);
  EXPECT_EQ(theApp.m_importAddresses[0], theApp.m_exports.at("PKG.Answer"));
  // This file is in the folder that is searched first, yet the next call still gives 42, because a
  // cached address is used without a new search.
  WriteFile(exe.Path("PKG.ovk"), BuildPackage(With([](PackageSpec& p) { p.answer = 41; })).bytes);
  EXPECT_EQ(CallCompiledRoutine(caller), 42u) << "the cached address";
  EXPECT_EQ(g_entryRuns, 1);

  EXPECT_EQ(UnloadOVK("pkg"), 1);
  EXPECT_EQ(theApp.m_importAddresses[0], 0u) << "the cache is cleared";
  EXPECT_EQ(CallCompiledRoutine(caller), 41u) << "loaded again, the program's folder first";
  // The reloaded package is a new image, so its entry code runs again.
  EXPECT_EQ(g_entryRuns, 2);
}

// The callback checks the finished run: it must have ended in a fatal box that names the import as
// the program wrote it.
FATAL_SCENARIO(Packages, UnresolvableImportIsFatal, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "无法找到所输入的子程序\"NOPE.Sub\"");
}) {
  kotest::TempDir exe;
  uint32_t caller = LoadProgramCalling("NOPE.Sub");
  theApp.m_exeDir = exe.Path().c_str();
  theApp.m_runtimeDir = (exe.Path() + "\\").c_str();
  // Both folders are empty, so the package cannot be found, and the run is expected to end inside
  // this call.
  CallCompiledRoutine(caller);
}

// P2, loaded after P1, keeps working when P1 goes: its import and DLL-command
// numbers drop by P1's three and two, its window moves down and goes with it.
SCENARIO(Packages, UnloadRenumbersLaterPackages) {
  LoadEmptyProgram();
  Image p1 = BuildPackage(With([](PackageSpec& p) {
    p.imports = 3;
    p.importPrefix = "X";
    p.dllCommands = 2;
    p.caption = "甲包";
  }));
  Image p2 = BuildPackage(With([](PackageSpec& p) {
    p.imports = 1;
    p.importPrefix = "Y";
    p.dllCommands = 1;
    p.caption = "乙包";
  }));
  ASSERT_EQ(LoadOVKData("P1", p1.bytes.data(), static_cast<int>(p1.bytes.size())), 1);
  ASSERT_EQ(LoadOVKData("P2", p2.bytes.data(), static_cast<int>(p2.bytes.size())), 1);
  LoadedImage* second = Package("P2");
  ASSERT_NE(second, nullptr);
  // The first word of "import" and of list 2 of "@reloc1" (list 1 is empty).
  const uint32_t importWord = Get32(p2.bytes.data() + p2.layout.imports.data + 4);
  // In this section each list is a count followed by its words. List 1 is an empty list of 4 bytes
  // and list 2's count is at +4, so its first word is at +8. The words are offsets within the
  // code, which codeWord turns into image offsets.
  const uint32_t dllWord = p2.layout.codeWord(Get32(p2.bytes.data() + p2.layout.reloc1.data + 8));
  // P2's bases are what P1 brought before it: three imports, two DLL commands and one window. P2's
  // own numbers all begin at 0, so the words in its loaded code equal the bases.
  ASSERT_EQ(second->importBase, 3);
  ASSERT_EQ(second->dllCommandBase, 2);
  ASSERT_EQ(second->windowBase, 1);
  EXPECT_EQ(WordOf(*second, importWord), 3u);
  EXPECT_EQ(WordOf(*second, dllWord), 2u);

  // The tables close up over P1's entries, so P2's bases and the numbers in its code have to drop
  // together. If only one changed, P2 would call by wrong numbers.
  ASSERT_EQ(UnloadOVK("p1"), 1);
  EXPECT_EQ(second->importBase, 0);
  EXPECT_EQ(second->dllCommandBase, 0);
  EXPECT_EQ(second->windowBase, 0);
  EXPECT_EQ(WordOf(*second, importWord), 0u);
  EXPECT_EQ(WordOf(*second, dllWord), 0u);
  ASSERT_EQ(theApp.m_importNames.size(), 1u);
  EXPECT_STREQ(theApp.m_importNames[0], "Y.s0");
  EXPECT_EQ(theApp.m_dllFuncNames.size(), 1u);
  EXPECT_EQ(theApp.m_exports.count("P1.Answer"), 0u);
  // Runs the changed code. Command 0 is now P2's GetCurrentProcessId, so a number left at 2 would
  // miss it.
  EXPECT_EQ(CallCompiledRoutine(theApp.m_exports.at("P2.Pid")), GetCurrentProcessId())
      << "its DLL command is command 0 now";

  ASSERT_EQ(theApp.m_windows.GetCount(), 1);
  // The window is created after the move, through P2's new base, which shows that the base still
  // leads to P2's own template.
  ASSERT_EQ(theApp.CreateWindowAndUnits(theApp.m_windows.RecordAt(second->windowBase), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "乙包");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(UnloadOVK("P2"), 1);
  EXPECT_FALSE(IsWindow(form)) << "its window goes with it";
  EXPECT_EQ(theApp.m_windows.GetCount(), 0);
  EXPECT_EQ(theApp.m_images.size(), 1u);
  // The program brought nothing of its own, so once both packages are gone the shared tables must
  // be empty again.
  EXPECT_TRUE(theApp.m_importNames.empty() && theApp.m_dllFileNames.empty() && theApp.m_exports.empty());
}

// Two packages bind the same library: only the last unload tells it.
SCENARIO(Packages, SharedLibraryToldAtTheLastUnload) {
  kotest::TempDir dir;
  const std::string log = dir.Path("lib.log");
  // The library writes its log to the file named by this variable, so it is set before a package
  // can bind the library.
  SetEnvironmentVariableA("KOTESTLIB_LOG", log.c_str());
  // Reads the whole log anew at each call. A file that does not exist yet gives an empty text.
  auto logged = [&] {
    std::string text;
    if (FILE* f = std::fopen(log.c_str(), "rb")) {
      char chunk[256];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
      std::fclose(f);
    }
    return text;
  };
  LoadEmptyProgram();
  Image p = BuildPackage(With([](PackageSpec& p) { p.library = true; }));
  ASSERT_EQ(LoadOVKData("L1", p.bytes.data(), static_cast<int>(p.bytes.size())), 1);
  ASSERT_EQ(LoadOVKData("L2", p.bytes.data(), static_cast<int>(p.bytes.size())), 1);
  ASSERT_NE(Package("L2"), nullptr);
  // The entry code calls library number 1 of its own package; adding the package's base gives the
  // slot in the program-wide table.
  const int slot2 = Package("L2")->libraryBase + 1;
  ASSERT_NE(theApp.m_libModules[slot2], nullptr) << "bound by the entry code";

  EXPECT_EQ(UnloadOVK("L1"), 1);
  // L2 still uses the library, so it must neither be told to unload nor leave memory.
  EXPECT_EQ(logged().find("unload"), std::string::npos);
  EXPECT_NE(GetModuleHandleA("kotestlib.dll"), nullptr);
  EXPECT_EQ(theApp.m_libModules.size(), 5u) << "slots are emptied, not removed";
  EXPECT_EQ(UnloadOVK("L2"), 1);
  EXPECT_NE(logged().find("unload"), std::string::npos);
  EXPECT_EQ(theApp.m_libModules[slot2], nullptr);
  // After the last user is gone the library is told first and then freed, so Windows no longer
  // knows the module.
  EXPECT_EQ(GetModuleHandleA("kotestlib.dll"), nullptr);
}

// A package unloading itself from its own click handler: the command answers
// 1 at once, the release waits until the handler has returned.
SCENARIO(Packages, UnloadFromItsOwnHandler) {
  LoadEmptyProgram();
  Image p = BuildPackage(With([](PackageSpec& p) {
    p.caption = "自卸包";
    p.unloadOnClick = "self";
  }));
  ASSERT_EQ(LoadOVKData("Self", p.bytes.data(), static_cast<int>(p.bytes.size())), 1);
  // Loading a package only registers its window template; the window itself has to be created
  // here.
  ASSERT_EQ(theApp.CreateWindowAndUnits(theApp.m_windows.RecordAt(Package("SELF")->windowBase), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "自卸包");
  ASSERT_NE(form, nullptr);
  HWND button = GetWindow(form, GW_CHILD);
  ASSERT_NE(button, nullptr);
  // The message is sent, not posted, so the handler has finished when this returns and both
  // recorded values can be checked.
  SendMessageA(button, BM_CLICK, 0, 0);
  EXPECT_EQ(g_unloadAnswer, 1);
  EXPECT_EQ(g_loadedDuringUnload, 1) << "still loaded while its handler runs";
  // The release happens in the message loop, so the test has to pump messages; it stops as soon as
  // the package is gone, or after three seconds.
  kotest::PumpUntil([] { return IsOVKLoaded("SELF") == 0; }, 3000);
  EXPECT_EQ(IsOVKLoaded("SELF"), 0) << "released from the message loop";
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(theApp.m_images.size(), 1u);

  // Unloaded again by the program before the loop came to it, and another
  // package of the same name loaded: the waiting release was for the old one.
  ASSERT_EQ(LoadOVKData("Self", p.bytes.data(), static_cast<int>(p.bytes.size())), 1);
  ASSERT_EQ(theApp.CreateWindowAndUnits(theApp.m_windows.RecordAt(Package("SELF")->windowBase), 0, nullptr), 1);
  form = FindWindowA("QZWindow", "自卸包");
  ASSERT_NE(form, nullptr);
  // No messages are pumped after this click, so the package's release is still waiting when the
  // next line unloads the package directly.
  SendMessageA(GetWindow(form, GW_CHILD), BM_CLICK, 0, 0);
  EXPECT_EQ(UnloadOVK("SELF"), 1);
  // The replacement has the same name but is a different image. A waiting release that went by
  // name alone would remove it.
  Image other = BuildPackage(With([](PackageSpec& p) { p.answer = 7; }));
  ASSERT_EQ(LoadOVKData("Self", other.bytes.data(), static_cast<int>(other.bytes.size())), 1);
  // The condition is the failure itself, so on success this pumps for the whole half second and
  // gives the old release time to arrive.
  kotest::PumpUntil([] { return IsOVKLoaded("SELF") == 0; }, 500);
  EXPECT_EQ(IsOVKLoaded("SELF"), 1) << "the new package stays";
}

TEST(Packages, LoadsThePackageNamedOnTheCommandLine) {
  kotest::TempDir dir;
  CreateDirectoryA(dir.Path("with blanks").c_str(), nullptr);
  WriteFile(dir.Path("with blanks\\Cmd Pkg.ovk"), BuildPackage({}).bytes);
  // The program and the package path are quoted because the package's folder and name contain
  // blanks. The path comes before the test options so that it is token 1 of the command line.
  auto r = kotest::RunChild("\"" + kotest::SelfPath() + "\" \"" + dir.Path("with blanks\\Cmd Pkg.ovk") +
                            "\" --gtest_filter=Scenario.CommandLinePackage --kovert-child");
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  // The exit code alone is not enough, since a filter that matches no test can also end with 0.
  // This text shows that one test really ran.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

// The part that runs in the child process started above; it depends on the package path in that
// command line.
TEST(Scenario, CommandLinePackage) {
  EXPECT_EQ(LoadOVKFromCmdLine(), 1);
  EXPECT_EQ(IsOVKLoaded("cmd pkg"), 1);
  EXPECT_EQ(g_entryRuns, 1);
}

// Damaged packages and every truncation of a good one answer 0 and leave
// nothing behind; the good one then loads.
SCENARIO(Packages, DamagedPackagesAnswerZero) {
  using kobuild::SectionHeaderFields;
  using kobuild::ImageHeaderFields;
  // The package has an import, a DLL command, exports and a window, so every table that the cases
  // below damage is really there. No program is loaded, so a clean failure means no images at all.
  Image good = BuildPackage(With([](PackageSpec& p) {
    p.imports = 1;
    p.dllCommands = 1;
    p.caption = "完好";
  }));
  const kobuild::ImageLayout& at = good.layout;
  const auto size = static_cast<uint32_t>(good.bytes.size());
  auto header = [](size_t field) { return static_cast<uint32_t>(field); };
  // Gives the position in the file of one field of a section's header; fields of the image header
  // lie at their plain offsets.
  auto section = [](const kobuild::SectionPlace& s, size_t field) { return s.header + static_cast<uint32_t>(field); };
  // Pointing the last section's link back at the first makes an endless chain, which the loader
  // has to notice instead of following it forever.
  const kobuild::SectionPlace& last = at.sections.back();
  uint32_t exportName = at.exports.data;
  // An export is its name, a NUL and then its address. "Answer" has 6 letters, so the address
  // begins 7 bytes after the name.
  uint32_t exportAddress = exportName + static_cast<uint32_t>(std::strlen("Answer")) + 1;
  struct Patch {
    uint32_t offset, value;
  };
  // Many values sit right at a limit: 87 is one less than the 88-byte header, size + 1 is one more
  // than the data, and an offset equal to a length is the first one outside. In the relocation
  // case the offset lies above the lowest three bits, hence the shift by 3.
  struct Case {
    const char* what;
    std::vector<Patch> patches;
  } cases[] = {
      {"negative image size", {{header(offsetof(ImageHeaderFields, imageSize)), 0x80000000}}},
      {"image size inside the header", {{header(offsetof(ImageHeaderFields, imageSize)), 87}}},
      {"image size beyond the data", {{header(offsetof(ImageHeaderFields, imageSize)), size + 1}}},
      {"entry in the header", {{header(offsetof(ImageHeaderFields, entryOffset)), 0x10}}},
      {"entry beyond the image", {{header(offsetof(ImageHeaderFields, entryOffset)), size}}},
      {"first section outside", {{header(offsetof(ImageHeaderFields, firstSection)), size - 8}}},
      {"template section outside", {{header(offsetof(ImageHeaderFields, templateSection)), size}}},
      {"section chain loop",
       {{section(last, offsetof(SectionHeaderFields, next)), at.sections.front().header}}},
      {"code data outside", {{section(at.code, offsetof(SectionHeaderFields, dataOffset)), size}}},
      {"code longer than the image", {{section(at.code, offsetof(SectionHeaderFields, initLength)), size}}},
      {"negative size", {{section(at.constant, offsetof(SectionHeaderFields, size)), 0xFFFFFFF0}}},
      {"relocations beyond the image",
       {{section(at.code, offsetof(SectionHeaderFields, relocCount)), 0x10000000}}},
      {"relocation target outside its data",
       {{section(at.code, kobuild::kSectionHeaderSize), static_cast<uint32_t>(at.code.initLength) << 3 | 3}}},
      {"DLL-command table beyond the image", {{header(offsetof(ImageHeaderFields, dllCommandCount)), 0x08000000}}},
      {"DLL file name outside the constants", {{kobuild::kDllTableOffset, 0xFFFF}}},
      {"@reloc1 list longer than its data", {{at.reloc1.data, 0x10000}}},
      // List 1 is empty; list 2's one word is moved past the code.
      {"@reloc1 word outside the code", {{at.reloc1.data + 8, static_cast<uint32_t>(at.code.initLength)}}},
      {"import count beyond its data", {{at.imports.data, 1000}}},
      {"import word outside the image", {{at.imports.data + 4, size}}},
      {"export address in the header", {{exportAddress, 0x10}}},
      {"export address beyond the code",
       {{exportAddress, at.code.data + static_cast<uint32_t>(at.code.initLength)}}},
      {"template data outside",
       {{section(at.templates, offsetof(SectionHeaderFields, dataOffset)), size - 4}}},
  };
  // A refusal must also undo what was already registered, so the shared tables are checked after
  // each case and not just the answer. Otherwise one damaged package could spoil the next case.
  auto expectNothingLoaded = [](const std::string& what) {
    EXPECT_TRUE(theApp.m_images.empty()) << what;
    EXPECT_TRUE(theApp.m_exports.empty() && theApp.m_importNames.empty() && theApp.m_dllFileNames.empty()) << what;
    EXPECT_EQ(theApp.m_windows.GetCount(), 0) << what;
  };
  for (const Case& c : cases) {
    // Each case starts from an intact copy, so a refusal comes from its own patch.
    Bytes damaged = good.bytes;
    for (const Patch& patch : c.patches) kobuild::Put32(damaged, patch.offset, patch.value);
    EXPECT_EQ(LoadOVKData("DAMAGED", damaged.data(), static_cast<int>(damaged.size())), 0) << c.what;
    expectNothingLoaded(c.what);
  }
  // The import names begin at +8, after the count and the single word. Overwriting everything from
  // there to the section's end with 'A' leaves no NUL, so a reader that trusted the names to end
  // would run past the section.
  for (const auto& [what, from] : {std::pair{"import names that do not end", at.imports.data + 8},
                                   std::pair{"export names that do not end", at.exports.data}}) {
    Bytes damaged = good.bytes;
    const kobuild::SectionPlace& s = from == at.exports.data ? at.exports : at.imports;
    for (uint32_t i = from; i < s.data + static_cast<uint32_t>(s.initLength); ++i) damaged[i] = 'A';
    EXPECT_EQ(LoadOVKData("DAMAGED", damaged.data(), static_cast<int>(damaged.size())), 0) << what;
    expectNothingLoaded(what);
  }
  // A zero-filled section that would grow to 256 MiB is refused before
  // anything is allocated; one of 64 KiB loads (below).
  Image zeroed = BuildPackage(With([](PackageSpec& p) { p.zeroBytes = 1 << 16; }));
  Bytes huge = zeroed.bytes;
  // Only the size field grows; the package itself stays small, so the refusal cannot come from
  // missing data.
  kobuild::Put32(huge, section(zeroed.layout.zero, offsetof(SectionHeaderFields, size)), 256u << 20);
  EXPECT_EQ(LoadOVKData("HUGE", huge.data(), static_cast<int>(huge.size())), 0);
  expectNothingLoaded("a zero-filled section of 256 MiB");
  // Tries every length from 0 to one byte short of the whole. The ASSERT stops at the first length
  // that loads, since later ones would then meet a package named CUT already loaded.
  for (uint32_t n = 0; n < size; ++n)
    ASSERT_EQ(LoadOVKData("CUT", good.bytes.data(), static_cast<int>(n)), 0) << "cut to " << n << " bytes";
  expectNothingLoaded("truncated");
  // Null data, an empty name, a null name and a negative size are refused although everything else
  // is in order.
  EXPECT_EQ(LoadOVKData("GOOD", nullptr, static_cast<int>(size)), 0);
  EXPECT_EQ(LoadOVKData("", good.bytes.data(), static_cast<int>(size)), 0);
  EXPECT_EQ(LoadOVKData(nullptr, good.bytes.data(), static_cast<int>(size)), 0);
  EXPECT_EQ(LoadOVKData("GOOD", good.bytes.data(), -1), 0);
  // No refused package got to run its code, so the checks all come before the entry call.
  EXPECT_EQ(g_entryRuns, 0);
  // Shows that the refusals came from the damage and that none of them left the loader unable to
  // take the good package.
  EXPECT_EQ(LoadOVKData("GOOD", good.bytes.data(), static_cast<int>(size)), 1) << "the undamaged package loads";
  EXPECT_EQ(theApp.m_windows.GetCount(), 1);
  EXPECT_EQ(LoadOVKData("ZEROED", zeroed.bytes.data(), static_cast<int>(zeroed.bytes.size())), 1)
      << "a zero-filled section of 64 KiB loads";
}
