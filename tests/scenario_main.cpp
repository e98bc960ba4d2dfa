// Test main for executables with scenarios: tests named Scenario.* run only
// in a child process started by their parent test (a fresh runtime each).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {
// A crash in a child ends it at once with the exception code, instead of
// waiting for a debugger.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "crashed: exception 0x%08lX at %p\n", info->ExceptionRecord->ExceptionCode,
               info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  ExitProcess(info->ExceptionRecord->ExceptionCode);
}
}  // namespace

int main(int argc, char** argv) {
  bool child = false, filtered = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kovert-child") == 0) child = true;
    if (std::strncmp(argv[i], "--gtest_filter", 14) == 0) filtered = true;
  }
  if (child) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnCrash);
  }
  testing::InitGoogleTest(&argc, argv);
  if (!child && !filtered) testing::GTEST_FLAG(filter) = "-Scenario.*";
  return RUN_ALL_TESTS();
}
