// A support library for the binding tests: two commands, two data types.
// The test sets environment variables before the library is bound to make
// its self-description fail one check:
//   KOTESTLIB_LANGUAGE=n      language code (default 1)
//   KOTESTLIB_NEED_CORE=a.b   core library version it needs (default 1.0)
//   KOTESTLIB_STATE=n         LibraryInfo.state bits (default 0)
//   KOTESTLIB_NO_INFO=1       "GetNewInf" answers null
//   KOTESTLIB_LOG=path        the unload notice and LogStep texts are
//                             appended to this file, one line each
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "library_info.h"

namespace {
constexpr char kGuid[] = "4b4f544553544c494230303030303031";

LibraryNotifyFn g_request = nullptr;

int ReadNumber(const char* name, int fallback) {
  char text[32];
  DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
  return n && n < sizeof text ? std::atoi(text) : fallback;
}

// Command 0: twice its integer argument plus one.
void __cdecl TwiceAndOne(ValueSlot* result, int argc, ValueSlot* args) {
  int32_t value = argc > 0 ? *reinterpret_cast<int32_t*>(args[0].value) : 0;
  *reinterpret_cast<int32_t*>(result->value) = value * 2 + 1;
  result->type = TYPE_INT;
}

// Command 1: the request function the runtime handed over at binding.
void __cdecl RequestFunctionOf(ValueSlot* result, int, ValueSlot*) {
  *reinterpret_cast<int32_t*>(result->value) = reinterpret_cast<int32_t>(g_request);
  result->type = TYPE_INT;
}

CommandFn g_commands[] = {&TwiceAndOne, &RequestFunctionOf};

DataTypeInfo g_types[2] = {
    {"测试甲", "TestA", "", 0, nullptr, 0, 0, 0, nullptr, 0, nullptr, nullptr, 0, nullptr},
    {"测试乙", "TestB", "", 0, nullptr, 0, 0, 0, nullptr, 0, nullptr, nullptr, 0, nullptr},
};

void AppendLog(const char* line) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("KOTESTLIB_LOG", path, sizeof path);
  if (!n || n >= sizeof path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

int __stdcall Notify(int code, int p1, int) {
  if (code == LIBNOTIFY_SET_REQUEST_FN) {
    g_request = reinterpret_cast<LibraryNotifyFn>(p1);
    return 0;
  }
  if (code == LIBNOTIFY_UNLOAD) {
    AppendLog("unload");
    return 0;
  }
  return -1;
}

LibraryInfo g_info;
}  // namespace

// A DLL command for test programs: appends its text to the log.
extern "C" void __stdcall LogStep(const char* text) { AppendLog(text ? text : ""); }

extern "C" LibraryInfo* __stdcall GetNewInf() {
  if (ReadNumber("KOTESTLIB_NO_INFO", 0)) return nullptr;
  g_info = {};
  g_info.format = kLibraryInfoFormat;
  g_info.guid = kGuid;
  g_info.versionMajor = 2;
  g_info.versionMinor = 3;
  g_info.name = "测试支持库";
  g_info.language = ReadNumber("KOTESTLIB_LANGUAGE", 1);
  g_info.explanation = "";
  g_info.state = static_cast<uint32_t>(ReadNumber("KOTESTLIB_STATE", 0));
  char need[32] = "1.0";
  GetEnvironmentVariableA("KOTESTLIB_NEED_CORE", need, sizeof need);
  std::sscanf(need, "%d.%d", &g_info.needCoreMajor, &g_info.needCoreMinor);
  g_info.typeCount = 2;
  g_info.types = g_types;
  g_info.commandTable = g_commands;
  g_info.notify = &Notify;
  return &g_info;
}
