// korun.exe: starts a program image the way a compiled program's start-up
// code does. The image file is read into writable, executable memory (the
// runtime uses the image in place), kovert.dll is loaded (beside korun.exe
// first, then along the search path) and its ko_Init runs the image. The exit
// code is the program's: ko_Init answers 0 when the entry code returns, and a
// program that ends through HelperExitProgram ends the process itself.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "image_check.h"

namespace {
// Exit codes of the launcher itself.
constexpr int kUsage = 2;
constexpr int kBadImage = 3;
constexpr int kNoRuntime = 4;

using InitFn = int(__cdecl*)(void* image);

int Fail(int code, const std::string& message, DWORD error = 0) {
  std::fprintf(stderr, "korun: %s", message.c_str());
  if (error) std::fprintf(stderr, " (error %lu)", static_cast<unsigned long>(error));
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  return code;
}

// The file, whole, in memory that the image can run in; null after a message.
void* ReadImage(const std::string& path, int& failure) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    failure = Fail(kBadImage, "cannot open the image file " + path, error);
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x40000000) {
    CloseHandle(file);
    failure = Fail(kBadImage, "the image file " + path + " is unreadable or too large");
    return nullptr;
  }
  const auto length = static_cast<DWORD>(size.QuadPart);
  if (length < korun::kImageHeaderSize) {
    CloseHandle(file);
    failure = Fail(kBadImage, "the image file " + path + " " + korun::CheckImage(nullptr, length));
    return nullptr;
  }
  void* image = VirtualAlloc(nullptr, length, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
  if (!image) {
    DWORD error = GetLastError();
    CloseHandle(file);
    failure = Fail(kBadImage, "no memory for the image file " + path, error);
    return nullptr;
  }
  DWORD got = 0;
  BOOL ok = ReadFile(file, image, length, &got, nullptr);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok || got != length) {
    VirtualFree(image, 0, MEM_RELEASE);
    failure = Fail(kBadImage, "cannot read the image file " + path, ok ? 0 : error);
    return nullptr;
  }
  // The runtime trusts what it is handed; this file is whatever the user named.
  const std::string damage = korun::CheckImage(static_cast<const uint8_t*>(image), length);
  if (!damage.empty()) {
    VirtualFree(image, 0, MEM_RELEASE);
    failure = Fail(kBadImage, "the image file " + path + " " + damage);
    return nullptr;
  }
  return image;
}

HMODULE LoadRuntime() {
  char self[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    std::string path(self, n);
    size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) {
      path = path.substr(0, slash + 1) + "kovert.dll";
      if (HMODULE m = LoadLibraryA(path.c_str())) return m;
    }
  }
  return LoadLibraryA("kovert.dll");
}

// A fault in the program or the runtime ends the process with its exception
// code and a line on stderr, instead of a crash dialog that a test would wait on.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "korun: the program faulted: exception 0x%08lX at address 0x%p\n",
               static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode), info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  ExitProcess(info->ExceptionRecord->ExceptionCode);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korun <image file>\n");
    return kUsage;
  }
  SetUnhandledExceptionFilter(ReportFault);
  int failure = 0;
  void* image = ReadImage(argv[1], failure);
  if (!image) return failure;

  HMODULE runtime = LoadRuntime();
  if (!runtime) {
    DWORD error = GetLastError();
    return Fail(kNoRuntime, "cannot load the runtime kovert.dll", error);
  }
  auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(runtime, "ko_Init")));
  if (!init) return Fail(kNoRuntime, "the runtime kovert.dll has no ko_Init entry");
  return init(image);
}
