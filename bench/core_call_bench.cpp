// How much a command call by number through the HelperTable costs compared
// with calling the same command implementation directly from C++. Both run
// in this process, one after the other, and the ratio is printed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "builder_names.h"
#include "runtime_app.h"
#include "startup_entries.h"

namespace {
constexpr int kCommand = 663;  // p2int: copies four bytes from an address
constexpr uint32_t kCalls = 2000000;
const char kCoreSpec[] = "kovert\r88d0254de8924c6ba1da26f2fef16ae4\r5\r7\r系统核心支持库";

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

// Entry code: ESI counts down kCalls command calls through entry 3.
Image LoopImage() {
  ImageBuilder b;
  b.setHelperSection(56);
  b.addLibrary(kCoreSpec);
  uint32_t word = b.addConstBytes(std::vector<uint8_t>{1, 2, 3, 4});
  X86Emitter& code = b.code();
  code.push(Reg::esi);
  code.push(Reg::ebx);
  code.movImm(Reg::esi, kCalls);
  uint32_t loop = code.offset();
  code.callCoreCommand(kCommand, {Slot::Address(RelocBase::constant, word, kobuild::TYPE_INT)});
  code.bytes({0x4E});  // dec esi
  int rel = static_cast<int>(loop) - static_cast<int>(code.offset() + 2);
  code.bytes({0x75, static_cast<uint8_t>(static_cast<int8_t>(rel))});  // jnz loop
  code.pop(Reg::ebx);
  code.pop(Reg::esi);
  code.ret();
  return b.build();
}
}  // namespace

int main() {
  // The first load sets the process up (OLE, the hidden owner window); keep
  // that out of the measurement with an image that only returns.
  ImageBuilder warmUp;
  warmUp.code().ret();
  ko_Init(Place(warmUp.build()));
  uint8_t* image = Place(LoopImage());

  LARGE_INTEGER t0, t1, t2;
  QueryPerformanceCounter(&t0);
  ko_Init(image);
  QueryPerformanceCounter(&t1);

  uint32_t source = 0x04030201;
  ValueSlot arg = {};
  uint32_t address = reinterpret_cast<uint32_t>(&source);
  std::memcpy(arg.value, &address, 4);
  arg.type = TYPE_INT;
  volatile uint32_t sink = 0;
  CommandFn fn = CoreCommandTable[kCommand];
  for (uint32_t i = 0; i < kCalls; ++i) {
    ValueSlot result = {};
    fn(&result, 1, &arg);
    sink = sink + result.value[0];
  }
  QueryPerformanceCounter(&t2);

  double helper = Seconds(t0, t1), direct = Seconds(t1, t2);
  std::printf("command %d, %u calls\n", kCommand, kCalls);
  std::printf("through HelperCallCoreCommand: %.1f ns a call\n", helper * 1e9 / kCalls);
  std::printf("direct C++ call (reference):   %.1f ns a call\n", direct * 1e9 / kCalls);
  std::printf("ratio helper/direct: %.2f\n", helper / direct);
  return 0;
}
