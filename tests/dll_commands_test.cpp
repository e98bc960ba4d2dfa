// The DLL-command commands as programs use them: SetDllCmdInf redirecting the
// next DLL-command call of a real image to kodllcmd.dll (a named and an
// ordinal-only export), its cache of DLLs kept loaded, and
// SetDllCmdLoadPath's search directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "child_process.h"
#include "command_slots.h"
#include "helper_table.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"

using namespace kotest::slots;

namespace {
enum : int { kSetDllCmdInf = 625, kSetDllCmdLoadPath = 648 };
constexpr uint32_t kByName = 1001, kByOrdinal = 1012;

std::string TargetDll() { return kotest::FolderOfSelf() + "\\kodllcmd.dll"; }

// A copy of the target DLL under another name in the folder.
std::string CopyOfTarget(const std::string& folder, const std::string& name) {
  std::string path = folder + "\\" + name;
  EXPECT_TRUE(CopyFileA(TargetDll().c_str(), path.c_str(), FALSE)) << path;
  return path;
}

ImageBuilder Program() {
  ImageBuilder b;
  b.setHelperSection(56);
  b.setZeroSection(128);
  b.addLibrary(kobuild::kCoreLibrarySpec);
  return b;
}

// Code that stores EAX in the next word of the zero-filled section.
struct Recorder {
  X86Emitter& code;
  uint32_t next = 0;
  void store() {
    code.movStore(RelocBase::zero, next, Reg::eax);
    next += 4;
  }
};

bool Loaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }
}  // namespace

// Each redirection serves one DLL-command call, by name or by ordinal (taken
// modulo 65536); a DLL set without a function serves the command's own
// name. A failed or empty redirection leaves none behind, so the call goes
// to the command's own declaration.
SCENARIO(DllCommands, ARedirectionServesOneCall) {
  ImageBuilder b = Program();
  const int own = b.addDllCommand("kernel32.dll", "GetCurrentProcessId");
  const int byName = b.addDllCommand("kernel32.dll", "ByName");
  const uint32_t dll = b.addConstText(TargetDll());
  const uint32_t missingDll = b.addConstText("Z:\\no-such-folder\\kodllcmd.dll");
  X86Emitter& code = b.code();
  Recorder r{code};
  auto redirect = [&](std::initializer_list<Slot> args, int command) {
    code.callCoreCommand(kSetDllCmdInf, args);
    r.store();
    code.callDllCommand(command);
    r.store();
  };
  auto text = [&](const char* t) { return Slot::Text(b.addConstText(t)); };
  redirect({Slot::Text(dll), text("#12")}, own);       // 0, 4
  code.callDllCommand(own);                            // 8: its own again
  r.store();
  redirect({Slot::Text(dll), text("#65548")}, own);    // 12, 16
  redirect({Slot::Text(dll), text("ByName")}, own);    // 20, 24
  redirect({Slot::Text(dll)}, byName);                 // 28, 32: the command's own name
  code.callCoreCommand(kSetDllCmdInf, {Slot::Text(dll), text("#12")});
  redirect({Slot::Text(dll), text("#13")}, own);       // 36, 40: missing, the earlier one is gone
  code.callCoreCommand(kSetDllCmdInf, {Slot::Text(dll), text("#12")});
  redirect({Slot::Text(missingDll), text("#12")}, own);  // 44, 48
  code.callCoreCommand(kSetDllCmdInf, {Slot::Text(dll), text("#12")});
  redirect({}, own);                                   // 52, 56: nothing named
  code.ret();
  uint32_t* zero = RunForZeroSection(b.build());
  const uint32_t pid = GetCurrentProcessId();
  const std::vector<uint32_t> expected = {1, kByOrdinal, pid, 1, kByOrdinal, 1, kByName, 1, kByName,
                                          0, pid, 0, pid, 1, pid};
  EXPECT_EQ(std::vector<uint32_t>(zero, zero + expected.size()), expected);
  EXPECT_EQ(theApp.m_dllAddresses[own],
            reinterpret_cast<uint32_t>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentProcessId")))
      << "a redirected call is not cached";
}

// The DLLs named stay loaded, the last 20 distinct full paths: the same DLL
// named again (in other case, or by a relative name) is not loaded again, so
// the 21st distinct DLL frees the first one. (The comparison is the
// framework's trail-byte-safe one; the prefix's file system here takes no
// names beyond ASCII.)
SCENARIO(DllCommands, TheCacheKeepsTwentyDllsLoaded) {
  kotest::TempDir folder;
  std::vector<std::string> copies;
  copies.push_back(CopyOfTarget(folder.Path(), "first.dll"));
  for (int i = 1; i < 21; ++i) copies.push_back(CopyOfTarget(folder.Path(), "copy" + std::to_string(i) + ".dll"));
  auto name = [](const std::string& path) { return AsInt(Call(kSetDllCmdInf, {Text(path.c_str())})); };

  std::string shouted = copies[0];
  for (char& c : shouted)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  EXPECT_EQ(name(copies[0]), 1);
  EXPECT_EQ(name(shouted), 1);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(name(copies[i]), 1) << copies[i];
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Loaded(copies[i])) << copies[i];
  SetCurrentDirectoryA(folder.Path().c_str());
  EXPECT_EQ(name("first.dll"), 1) << "a relative name is made a full path first";

  EXPECT_EQ(name(copies[20]), 1);
  EXPECT_FALSE(Loaded(copies[0])) << "the oldest goes, loaded once only";
  for (int i = 1; i < 21; ++i) EXPECT_TRUE(Loaded(copies[i])) << copies[i];
  SetCurrentDirectoryA(kotest::FolderOfSelf().c_str());
}

// Shut-down frees the cached DLLs.
SCENARIO(DllCommands, ShutDownFreesTheCachedDlls) {
  kotest::TempDir folder;
  const std::string copy = CopyOfTarget(folder.Path(), "cached.dll");
  EXPECT_EQ(AsInt(Call(kSetDllCmdInf, {Text(copy.c_str()), Text("ByName")})), 1);
  EXPECT_TRUE(Loaded(copy));
  theApp.Shutdown(0);
  EXPECT_FALSE(Loaded(copy));
  EXPECT_TRUE(theApp.m_extraDllPaths.empty());
}

// Each call answers the directory set before; a directory gets its
// backslash, also after a name whose last character's trail byte is 0x5C.
SCENARIO(DllCommands, LoadPathAnswersThePreviousDirectory) {
  auto set = [](std::initializer_list<ValueSlot> args) {
    ValueSlot result = Call(kSetDllCmdLoadPath, args);
    std::string text = AsText(result);
    HelperFree(ValueOf<char*>(result));
    return text;
  };
  EXPECT_EQ(set({Text("C:\\dlls")}), "");
  EXPECT_EQ(set({Text("D:\\more\\")}), "C:\\dlls\\");
  EXPECT_EQ(set({Text("E:\\\x81\x5C")}), "D:\\more\\");
  EXPECT_EQ(set({}), "E:\\\x81\x5C\\");
  EXPECT_EQ(set({Text("")}), "");
  EXPECT_EQ(theApp.m_dllSearchDir, "");
}

// A DLL command whose DLL lies only in the directory set (given without its
// backslash) is bound from there.
SCENARIO(DllCommands, TheLoadPathIsSearchedFirst) {
  kotest::TempDir folder;
  const std::string directory = folder.Path();
  CopyOfTarget(directory, "searched.dll");
  ImageBuilder b = Program();
  const int command = b.addDllCommand("searched.dll", "ByName");
  X86Emitter& code = b.code();
  Recorder r{code};
  code.callCoreCommand(kSetDllCmdLoadPath, {Slot::Text(b.addConstText(directory))});
  code.callDllCommand(command);
  r.store();
  code.ret();
  uint32_t* zero = RunForZeroSection(b.build());
  EXPECT_EQ(zero[0], kByName);
  EXPECT_TRUE(Loaded(directory + "\\searched.dll"));
}
