// SCENARIO(Suite, name): a test body that runs in a fresh child process (a
// fresh runtime); the parent test passes when the child's test passed.
// FATAL_SCENARIO(Suite, name, check): the body ends the process through a
// fatal runtime error; check(result, box) inspects the exit code and the
// message box the child showed (closed by the parent).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "message_box.h"

namespace kotest {
inline void ExpectScenarioPasses(const char* name) {
  auto r = RunScenario(std::string("Scenario.") + name);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

struct FatalRun {
  ChildResult result;
  FoundBox box;
};

inline FatalRun RunFatalScenario(const char* name, bool expectBox) {
  FatalRun run;
  struct Ctx { FatalRun* run; bool expectBox; } ctx{&run, expectBox};
  run.result = RunScenario(std::string("Scenario.") + name, [](DWORD pid, void* c) {
    auto* ctx = static_cast<Ctx*>(c);
    ctx->run->box = CloseMessageBoxOf(pid, ctx->expectBox ? 20000 : 1500);
  }, &ctx);
  return run;
}

// The child ended through a fatal runtime error whose box shows text.
inline void ExpectFatalBox(const FatalRun& run, const char* text) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
  EXPECT_NE(run.box.text.find(text), std::string::npos) << run.box.text;
}
}  // namespace kotest

#define SCENARIO(suite, name)                                     \
  TEST(suite, name) { kotest::ExpectScenarioPasses(#name); }      \
  TEST(Scenario, name)

#define FATAL_SCENARIO(suite, name, expectBox, check)                              \
  TEST(suite, name) {                                                              \
    kotest::FatalRun run = kotest::RunFatalScenario(#name, expectBox);             \
    ASSERT_TRUE(run.result.started);                                               \
    check(run);                                                                    \
  }                                                                                \
  TEST(Scenario, name)
