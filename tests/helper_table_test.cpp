// The HelperTable as compiled code meets it: command calls by number with
// their register results, lazy and condition arguments, the runtime heap and
// constant data, DLL commands, services, and fatal errors with and without
// the program's error handler.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "helper_services.h"
#include "helper_table.h"
#include "builder_names.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"
#include "scenario.h"
#include "startup_entries.h"
#include "temp_dir.h"


namespace {
// The tests emit small x86 programs with ImageBuilder and X86Emitter, run them inside the test
// process, and compare what they leave behind with the C++ side. RunForZeroSection hands back the
// program's zero section as an array of dwords, so a store at offset 4n is read as zero[n].
// Programs without such results are started by ko_Init and judged by theApp or by a global. Other
// tests call the runtime functions directly, some with routines from BuildLazyRoutines. A
// FATAL_SCENARIO has two halves: its body raises the error, and the lambda before it judges the
// exit code, message box and printed output of that run.
constexpr const char* kCoreSpec = kobuild::kCoreLibrarySpec;


ImageBuilder ProgramWithCore() {
  ImageBuilder b;
  b.setHelperSection(56);
  // The highest offset the tests store to is 32, a dword that ends at byte 36, so the section must
  // stay at least that large.
  b.setZeroSection(64);
  // The core library is the first one added, which makes it number 0 in callLibraryCommand.
  b.addLibrary(kCoreSpec);
  return b;
}

// Emit this straight after the call under test. Plain stores change neither registers nor flags,
// so their order is free, and the offsets divided by four give the indexes used later: zero[0] is
// EAX, zero[3] EBX and zero[6] EBP.
void StoreResultRegisters(X86Emitter& code) {
  code.movStore(RelocBase::zero, 0, Reg::eax);
  code.movStore(RelocBase::zero, 4, Reg::edx);
  code.movStore(RelocBase::zero, 8, Reg::ecx);
  code.movStore(RelocBase::zero, 12, Reg::ebx);
  code.movStore(RelocBase::zero, 16, Reg::esi);
  code.movStore(RelocBase::zero, 20, Reg::edi);
  code.movStore(RelocBase::zero, 24, Reg::ebp);
}

}  // namespace

SCENARIO(HelperTable, CoreCommandsByNumberAnswerInRegisters) {
  ImageBuilder b = ProgramWithCore();
  // The bytes are stored low byte first, so reading them as a dword gives 0x12345678.
  uint32_t word = b.addConstBytes(std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12});
  X86Emitter& code = b.code();
  // ESI, EDI and EBP get three different markers, so that a register that is lost or swapped with
  // another during the call shows up.
  code.movImm(Reg::esi, 0x11111111);
  code.movImm(Reg::edi, 0x22222222);
  // EBP is overwritten next, so its old value waits on the stack. The pop must come after
  // StoreResultRegisters, or zero[6] would hold the saved value and not the marker.
  code.push(Reg::ebp);
  code.movImm(Reg::ebp, 0x33333333);
  code.callCoreCommand(663, {Slot::Address(RelocBase::constant, word, TYPE_INT)});  // p2int
  StoreResultRegisters(code);
  code.pop(Reg::ebp);
  code.callLibraryCommand(0, 336, {});  // MutiUser through the library entry, library 0
  // Offsets 28 and 32 follow the seven dwords already written at 0 to 24, so the first command's
  // results survive.
  code.movStore(RelocBase::zero, 28, Reg::eax);
  code.movStore(RelocBase::zero, 32, Reg::ebx);
  code.ret();
  uint32_t* zero = RunForZeroSection(b.build());
  EXPECT_EQ(zero[0], 0x12345678u);
  EXPECT_EQ(zero[1], 0u);
  EXPECT_EQ(zero[2], 0u) << "the command writes no TypeCode";
  EXPECT_EQ(zero[3], reinterpret_cast<uint32_t>(&CoreCommandTable[663])) << "EBX holds the table slot";
  EXPECT_EQ(zero[4], 0x11111111u);
  EXPECT_EQ(zero[5], 0x22222222u);
  EXPECT_EQ(zero[6], 0x33333333u);
  EXPECT_EQ(zero[7], 1u);
  EXPECT_EQ(zero[8], reinterpret_cast<uint32_t>(&CoreCommandTable[336]));
}

SCENARIO(HelperTable, ReallocCopiesTextsOutOfConstantDataAndFreeLeavesThem) {
  ImageBuilder b = ProgramWithCore();
  uint32_t text = b.addConstText("常量文本");  // 8 bytes and a NUL, the last thing in the section
  X86Emitter& code = b.code();
  // Arguments go on the stack last one first: the size, then the pointer. The emitted code removes
  // both itself, hence the addEsp(8) after the call.
  code.pushImm(4);
  code.pushAddress(RelocBase::constant, text);
  code.callHelper(kobuild::HelperRealloc);
  code.addEsp(8);
  // The new pointer has to be saved now, because the following calls reuse EAX.
  code.movStore(RelocBase::zero, 0, Reg::eax);
  // The address passed to HelperFree lies in the image and not on a heap. The same text is read
  // again below, so it must outlast this call.
  code.pushAddress(RelocBase::constant, text);
  code.callHelper(kobuild::HelperFree);
  code.addEsp(4);
  // 100 bytes is more than the 9 the text occupies, and nothing follows the text in its section.
  // The copy therefore has to stop at the section's end, although the block still gets its full
  // size.
  code.pushImm(100);
  code.pushAddress(RelocBase::constant, text);
  code.callHelper(kobuild::HelperRealloc);
  code.addEsp(8);
  code.movStore(RelocBase::zero, 4, Reg::eax);
  code.ret();
  Image img = b.build();
  uint8_t* image = nullptr;
  uint32_t* zero = RunForZeroSection(img, &image);
  const char* original = reinterpret_cast<char*>(image + img.layout.constant.data + text);
  auto* small = reinterpret_cast<char*>(zero[0]);
  auto* large = reinterpret_cast<char*>(zero[1]);
  ASSERT_NE(small, original);
  // The small copy holds 4 of the 8 text bytes and no NUL, so it is compared with memcmp; a string
  // comparison would read past the block.
  EXPECT_EQ(std::memcmp(small, "常量", 4), 0);
  // HeapSize needs a block of the heap it is given, so this also shows that the result came from
  // the process heap.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, small), 4u);
  EXPECT_STREQ(original, "常量文本") << "the image is unchanged";
  EXPECT_STREQ(large, "常量文本") << "copied up to the end of the constant data";
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, large), 100u);
}

SCENARIO(HelperTable, DllCommandsBindOnFirstCall) {
  ImageBuilder b = ProgramWithCore();
  int pid = b.addDllCommand("kernel32.dll", "GetCurrentProcessId");
  int fromSystem = b.addDllCommand("", "GetCurrentThreadId");
  X86Emitter& code = b.code();
  code.callDllCommand(pid);
  code.movStore(RelocBase::zero, 0, Reg::eax);
  code.callDllCommand(fromSystem);
  code.movStore(RelocBase::zero, 4, Reg::eax);
  // The first DLL command is called again after another was bound in between, so its result must
  // come from its own entry.
  code.callDllCommand(pid);
  code.movStore(RelocBase::zero, 8, Reg::eax);
  code.ret();
  uint32_t* zero = RunForZeroSection(b.build());
  // These comparisons work because the emitted code runs in this process and, for the thread id,
  // on the test's own thread.
  EXPECT_EQ(zero[0], GetCurrentProcessId());
  EXPECT_EQ(zero[1], GetCurrentThreadId());
  EXPECT_EQ(zero[2], GetCurrentProcessId());
  // Entry 0 belongs to the DLL command added first and must hold the very address that
  // GetProcAddress gives.
  EXPECT_EQ(theApp.m_dllAddresses[0], reinterpret_cast<uint32_t>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentProcessId")));
  EXPECT_NE(theApp.m_dllModules[1], nullptr);
}

namespace {
// A global, because the emitted routine stores to it by absolute address. It stays 0 until the
// clean-up routine has run.
uint32_t g_cleanupMarker = 0;
}

SCENARIO(HelperTable, ServicesRunOnTheCallersStack) {
  ImageBuilder b = ProgramWithCore();
  X86Emitter& code = b.code();
  Label cleanup = code.newLabel();
  Label start = code.newLabel();
  // The clean-up routine lies ahead of the start code, so execution has to be carried past it;
  // running into it would set the marker too early.
  code.jmp(start);
  code.bind(cleanup);
  uint32_t a = reinterpret_cast<uint32_t>(&g_cleanupMarker);
  code.bytes({0xC7, 0x05, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a >> 16),
              static_cast<uint8_t>(a >> 24), 0xEF, 0xBE, 0xAD, 0xDE});  // mov dword [marker], 0xDEADBEEF
  code.movImm(Reg::ebx, 0x5555);  // the runtime saves every register around a clean-up routine
  code.ret();
  code.bind(start);
  // The service takes the routine's address as a stack argument, which the caller removes with
  // addEsp(4).
  code.pushLabel(cleanup);
  code.callService(SERVICE_SET_IMAGE_CLEANUP);
  code.addEsp(4);
  code.ret();
  b.setEntry(start);
  ko_Init(Place(b.build()));
  // Registering the routine must not run it, so the marker is still 0 after the program has
  // returned.
  EXPECT_EQ(g_cleanupMarker, 0u);
  ASSERT_EQ(theApp.m_images.size(), 1u);
  theApp.m_images.clear();  // destroying the record runs its routine once
  EXPECT_EQ(g_cleanupMarker, 0xDEADBEEFu);
}

TEST(HelperServices, FindFileFiltersByAttributes) {
  kotest::TempDir dir;
  auto touch = [&](const char* name, DWORD attributes) {
    std::string path = dir.Path(name);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(h);
    SetFileAttributesA(path.c_str(), attributes);
  };
  touch("plain.txt", FILE_ATTRIBUTE_NORMAL);
  touch("hidden.txt", FILE_ATTRIBUTE_HIDDEN);
  touch("readonly.txt", FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA(dir.Path("sub").c_str(), nullptr);
  // Lists one whole search as "name;name;". The first FindFile call gets the pattern and fills in
  // the search handle, and later calls pass null to go on with that handle until null comes back.
  // The caller frees each returned name with HelperFree.
  auto names = [&](int mask, int all) {
    std::string found;
    HANDLE search = nullptr;
    std::string pattern = dir.Path("*");
    for (char* name = FindFile(pattern.c_str(), mask, all, &search); name; name = FindFile(nullptr, mask, all, &search)) {
      found += std::string(name) + ";";
      HelperFree(name);
    }
    EXPECT_EQ(search, nullptr) << "the search closes itself at its end";
    return found;
  };
  std::string all = names(0, 1);
  EXPECT_NE(all.find("plain.txt;"), std::string::npos);
  EXPECT_NE(all.find("hidden.txt;"), std::string::npos);
  EXPECT_EQ(all.find("sub;"), std::string::npos) << "all files, but no directories";
  // With both the mask and the flag at 0, hidden and read-only files are left out, whereas the
  // flag alone brought the hidden one in above.
  std::string bare = names(0, 0);
  EXPECT_EQ(bare.find("hidden.txt"), std::string::npos);
  EXPECT_EQ(bare.find("readonly.txt"), std::string::npos);
  // An exact match, so a mask of one attribute must also keep out the plain and the read-only
  // file.
  EXPECT_EQ(names(FILE_ATTRIBUTE_HIDDEN, 0), "hidden.txt;");
  // Looks for "sub;" within the list and does not compare the whole, since a Windows search for
  // "*" also meets the "." and ".." entries.
  EXPECT_NE(names(FILE_ATTRIBUTE_DIRECTORY, 0).find("sub;"), std::string::npos);
  HANDLE none = nullptr;
  EXPECT_EQ(FindFile("", 0, 1, &none), nullptr) << "continuing without a search fails at once";
  // Windows refuses to delete a read-only file, so the files become ordinary again before the
  // temporary folder goes out of scope.
  SetFileAttributesA(dir.Path("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(dir.Path("hidden.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

namespace {
// Lazy-argument routines: the context arrives in EAX; value in EDX:EAX, type in ECX.
struct LazyImage {
  uint8_t* image;
  Image img;
  Label asBool, asText, asInt64;
  // Turns a label into the absolute address of its routine: the image base, plus the start of the
  // code section, plus the label's recorded offset. A label without a recorded offset makes at()
  // throw.
  uint32_t At(Label l) const { return reinterpret_cast<uint32_t>(image + img.layout.code.data + codeOffsets.at(l.id)); }
  std::map<int, uint32_t> codeOffsets;
};

// Emits three routines, places and loads their image, and returns what is needed to find them. The
// address of heapText is built into the code as a number, and whoever evaluates the text argument
// frees that block, so asText may be evaluated once for each heapText.
LazyImage BuildLazyRoutines(const char* heapText) {
  ImageBuilder b;
  X86Emitter& code = b.code();
  LazyImage li;
  li.asBool = code.bindNew();
  // EAX is left alone, so the context itself becomes the value: a context of 5 gives a true bool
  // and 0 a false one.
  code.movImm(Reg::ecx, TYPE_BOOL);
  code.ret();
  li.asText = code.bindNew();
  code.movImm(Reg::eax, reinterpret_cast<uint32_t>(heapText));
  code.movImm(Reg::ecx, TYPE_TEXT);
  code.ret();
  li.asInt64 = code.bindNew();
  // Sets the high half alone. The low half is the context still in EAX, so 0x0A0B0C0D yields
  // 0x010203040A0B0C0D.
  code.movImm(Reg::edx, 0x01020304);
  code.movImm(Reg::ecx, TYPE_INT64);
  code.ret();
  // The offsets are copied out now because the emitter belongs to the local builder and is gone
  // when this function returns.
  for (Label l : {li.asBool, li.asText, li.asInt64}) li.codeOffsets[l.id] = code.offsetOf(l);
  li.img = b.build();
  li.image = Place(li.img);
  theApp.LoadImage(li.image, 0, nullptr);
  return li;
}

// Packs the routine address and its context into the 8 value bytes, routine first. The type
// TYPE_LAZYARG tells the reader to call the routine and not take the bytes as a value.
ValueSlot Lazy(uint32_t routine, uint32_t context) {
  ValueSlot s = {};
  LazyArg lazy{routine, context};
  std::memcpy(s.value, &lazy, 8);
  s.type = TYPE_LAZYARG;
  return s;
}

ValueSlot Plain(TypeCode type, uint32_t low, uint32_t high = 0) {
  ValueSlot s = {};
  std::memcpy(s.value, &low, 4);
  std::memcpy(s.value + 4, &high, 4);
  s.type = type;
  return s;
}
}  // namespace

SCENARIO(HelperTable, LazyAndConditionArgumentsRunEmittedRoutines) {
  char* text = AllocText("文本");
  LazyImage li = BuildLazyRoutines(text);
  ValueSlot plainBool = Plain(TYPE_BOOL, 7);
  EXPECT_EQ(EvaluateConditionArg(&plainBool), 7) << "a plain bool passes unchanged";
  // A lazy bool is brought to 0 or 1, so a context of 5 answers 1, unlike the plain 7 above.
  ValueSlot yes = Lazy(li.At(li.asBool), 5), no = Lazy(li.At(li.asBool), 0);
  EXPECT_EQ(EvaluateConditionArg(&yes), 1);
  EXPECT_EQ(EvaluateConditionArg(&no), 0);

  CByteBuffer buffer;
  // Eight bytes hold the widest number tested here, an int64 or a double.
  uint8_t scratch[8];
  TypeCode type = 0;
  void* data = nullptr;
  int size = -1;
  ValueSlot lazyText = Lazy(li.At(li.asText), 0);
  GetArgBytes(&lazyText, &buffer, scratch, &type, &data, &size);
  EXPECT_EQ(type, TYPE_TEXT);
  // Two characters of two bytes each and the closing NUL make 5.
  EXPECT_EQ(size, 5);
  EXPECT_STREQ(static_cast<char*>(data), "文本");
  EXPECT_EQ(data, buffer.GetData()) << "the text was copied and its block freed";

  ValueSlot lazyWide = Lazy(li.At(li.asInt64), 0x0A0B0C0D);
  GetArgBytes(&lazyWide, &buffer, scratch, &type, &data, &size);
  EXPECT_EQ(type, TYPE_INT64);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(data, scratch);
  EXPECT_EQ(ReadDwordAt(scratch), 0x0A0B0C0Du);
  EXPECT_EQ(ReadDwordAt(scratch + 4), 0x01020304u);

  // The edge cases: a null text still has its NUL and so counts 1 byte, null bytes count 0 and
  // give no data, a short takes 2 bytes whatever the upper half holds, and "abc" counts 3 and its
  // NUL.
  struct Case { ValueSlot arg; int size; bool nullData; } cases[] = {
      {Plain(TYPE_TEXT, 0), 1, false},
      {Plain(TYPE_BYTES, 0), 0, true},
      {Plain(TYPE_SHORT, 0xFFFF1234), 2, false},
      {Plain(TYPE_DOUBLE, 1, 2), 8, false},
      {Plain(TYPE_TEXT, reinterpret_cast<uint32_t>("abc")), 4, false},
  };
  for (auto& c : cases) {
    GetArgBytes(&c.arg, &buffer, scratch, &type, &data, &size);
    EXPECT_EQ(size, c.size) << std::hex << c.arg.type;
    EXPECT_EQ(data == nullptr, c.nullData) << std::hex << c.arg.type;
  }
  // The loop has overwritten data with later cases, so the null text is evaluated again to look at
  // its byte.
  GetArgBytes(&cases[0].arg, &buffer, scratch, &type, &data, &size);
  EXPECT_EQ(static_cast<uint8_t*>(data)[0], 0) << "an empty text gives one zero byte";
}

namespace {
const char kBoxStart[] = "运行时出错!\r\n";
}

FATAL_SCENARIO(FatalError, RaisedByNumberShowsTheBoxAndEnds, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.caption, "错误");
  EXPECT_EQ(run.box.text, std::string(kBoxStart) + "\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n\r\n0, 0\r\n");
}) {
  ImageBuilder b = ProgramWithCore();
  X86Emitter& code = b.code();
  // The error number is pushed last and so becomes the first argument, as in HelperRaiseError(1,
  // 0, 0). The two zeros appear in the box as "0, 0".
  code.pushImm(0);
  code.pushImm(0);
  code.pushImm(1);
  code.callHelper(kobuild::HelperRaiseError);
  code.ret();
  ko_Init(Place(b.build()));
}

FATAL_SCENARIO(FatalError, OwnTextWithoutCodeAndAWindowThatIsNotLoaded, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.text, std::string(kBoxStart) + "\r\n错误信息：坏了\r\n\r\n33554437, 0\r\n未找到所指定的窗口\r\n");
}) {
  // An error number of 0 leaves the line with the code out of the box. 0x02000005 is printed in
  // decimal as 33554437, and since no such window is loaded, a line saying so follows.
  theApp.ReportRuntimeError("坏了", 0, 0x02000005, 0);
}

namespace {
// Returning 1 tells the runtime that the error is dealt with. The output is flushed at once
// because the process ends soon afterwards and buffered text could be lost.
int __stdcall TakingHandler(int code, const char* text) {
  std::printf("handler saw %d [%s]\n", code, text);
  std::fflush(stdout);
  return 1;
}

int g_handlerRuns = 0;
int __stdcall FailingHandler(int code, const char* text) {
  // Counted and printed before the second error is raised, so that a nested run would leave
  // "handler run 2" in the output.
  ++g_handlerRuns;
  std::printf("handler run %d\n", g_handlerRuns);
  std::fflush(stdout);
  theApp.ReportRuntimeError("处理中出错", 0, 0, 0);
}
}  // namespace

FATAL_SCENARIO(FatalError, AHandlerThatTakesTheErrorSuppressesTheBox, false, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.window, nullptr);
  // The handler sees the message followed by the location (stdout may add CRs).
  EXPECT_NE(run.result.output.find("handler saw 4 [数组成员引用下标必须大于等于1\r"), std::string::npos)
      << run.result.output;
  EXPECT_NE(run.result.output.find("0, 0\r"), std::string::npos) << run.result.output;
}) {
  // The handler is kept as a plain 32-bit address, so the function's signature and calling
  // convention must match what the runtime calls. The process still ends with 0xFFFFFFFF after the
  // handler has taken the error.
  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&TakingHandler);
  HelperRaiseError(4, 0, 0);
}

FATAL_SCENARIO(FatalError, AnErrorInsideTheHandlerGoesToTheBox, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.box.text.find("处理中出错"), std::string::npos);
  EXPECT_NE(run.result.output.find("handler run 1"), std::string::npos);
  EXPECT_EQ(run.result.output.find("handler run 2"), std::string::npos) << "the handler runs once";
}) {
  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&FailingHandler);
  RaiseRuntimeError("第一个错误");
}

FATAL_SCENARIO(FatalError, AConditionFromALazyTextIsFatal, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.box.text.find("用作进行条件判断的子语句参数只能接受逻辑型数据"), std::string::npos) << run.box.text;
}) {
  LazyImage li = BuildLazyRoutines(AllocText("x"));
  ValueSlot arg = Lazy(li.At(li.asText), 0);
  EvaluateConditionArg(&arg);
}

FATAL_SCENARIO(FatalError, AMissingDllFunctionNamesDllAndFunction, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.box.text.find("无法找到指定DLL库文件“kernel32.dll”中的输出命令“NoSuchFunction”"), std::string::npos)
      << run.box.text;
}) {
  ImageBuilder b = ProgramWithCore();
  // DLL commands are bound when first called, so the missing function has to be called, not merely
  // declared, for the error to arise.
  b.code().callDllCommand(b.addDllCommand("kernel32.dll", "NoSuchFunction"));
  b.code().ret();
  ko_Init(Place(b.build()));
}

FATAL_SCENARIO(FatalError, ACompiledHandlerSetByTheCommandTakesTheError, false, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(run.box.window, nullptr) << run.box.text;
}) {
  ImageBuilder b = ProgramWithCore();
  X86Emitter& code = b.code();
  Label handler = code.newLabel();
  Label start = code.newLabel();
  code.jmp(start);
  code.bind(handler);  // handler(code, text): answers 1 and removes its two arguments
  code.movImm(Reg::eax, 1);
  // The handler removes its own two 4-byte arguments, 8 bytes in all, just as the __stdcall
  // handlers above do.
  code.ret(8);
  code.bind(start);
  // The handler has to be set before the error is raised below; otherwise the error would go to
  // the box.
  code.callCoreCommand(642, {Slot::Sub(handler)});  // SetErrorManger
  code.pushImm(0);
  code.pushImm(0);
  code.pushImm(2);
  code.callHelper(kobuild::HelperRaiseError);
  code.ret();
  b.setEntry(start);
  ko_Init(Place(b.build()));
}
