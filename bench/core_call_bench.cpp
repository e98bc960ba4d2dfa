// What a command call by number through the HelperTable costs compared with
// the direct C++ call a program would write instead: the same CommandFn, the
// same argument record, a zeroed result record on the stack, and the result
// summed into an accumulator. Both sides sum the answers, so neither can drop
// the call, and each sum is checked against the expected one. The two take
// turns within each round, so that a change in the machine's load falls on
// both; the best round of each counts.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "builder_names.h"
#include "runtime_app.h"
#include "startup_entries.h"

namespace {
constexpr int kCommand = 663;  // p2int: copies four bytes from an address
constexpr uint32_t kCalls = 20000000;
constexpr int kRounds = 15;
constexpr uint32_t kWord = 0x04030201;

// What the program leaves in its zero-filled section.
struct LoopRecord {
  uint32_t sum;
  uint32_t unused;
  LARGE_INTEGER start, end;
};

double Seconds(LONGLONG ticks) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(ticks) / double(f.QuadPart);
}

// Entry code: reads the clock, makes kCalls command calls through entry 3
// with EDI summing their EAX, reads the clock again and stores the sum. The
// clock is read through a DLL command, bound by a first read before the loop.
Image LoopImage() {
  ImageBuilder b;
  b.setHelperSection(56);
  b.setZeroSection(sizeof(LoopRecord));
  b.addLibrary(kobuild::kCoreLibrarySpec);
  int clock = b.addDllCommand("kernel32.dll", "QueryPerformanceCounter");
  uint32_t word = b.addConstBytes(std::vector<uint8_t>{1, 2, 3, 4});
  X86Emitter& code = b.code();
  code.push(Reg::esi);
  code.push(Reg::edi);
  code.push(Reg::ebx);
  code.pushAddress(RelocBase::zero, offsetof(LoopRecord, start));
  code.callDllCommand(clock);
  code.pushAddress(RelocBase::zero, offsetof(LoopRecord, start));
  code.callDllCommand(clock);
  code.movImm(Reg::esi, kCalls);
  code.movImm(Reg::edi, 0);
  uint32_t loop = code.offset();
  code.callCoreCommand(kCommand, {Slot::Address(RelocBase::constant, word, kobuild::TYPE_INT)});
  code.bytes({0x01, 0xC7});  // add edi, eax
  code.bytes({0x4E});        // dec esi
  int rel = static_cast<int>(loop) - static_cast<int>(code.offset() + 2);
  code.bytes({0x75, static_cast<uint8_t>(static_cast<int8_t>(rel))});  // jnz loop
  code.pushAddress(RelocBase::zero, offsetof(LoopRecord, end));
  code.callDllCommand(clock);
  code.movStore(RelocBase::zero, offsetof(LoopRecord, sum), Reg::edi);
  code.pop(Reg::ebx);
  code.pop(Reg::edi);
  code.pop(Reg::esi);
  code.ret();
  return b.build();
}

// One round through the HelperTable: a fresh copy of the program, run by
// ko_Init; only its own loop is timed.
double ThroughHelper(const Image& program, uint32_t& sum) {
  uint8_t* image = Place(program);
  ko_Init(image);
  auto* record = reinterpret_cast<LoopRecord*>(LoadedSectionData(image, program.layout.zero.header));
  sum = record->sum;
  return Seconds(record->end.QuadPart - record->start.QuadPart);
}

// One round of the direct call. The table is filled at start-up, so the
// compiler cannot see which function it calls.
double Direct(uint32_t& sum) {
  uint32_t source = kWord;
  ValueSlot arg = {};
  uint32_t address = reinterpret_cast<uint32_t>(&source);
  std::memcpy(arg.value, &address, 4);
  arg.type = TYPE_INT;
  CommandFn fn = CoreCommandTable[kCommand];
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  uint32_t acc = 0;
  for (uint32_t i = 0; i < kCalls; ++i) {
    ValueSlot result = {};
    fn(&result, 1, &arg);
    uint32_t low;
    std::memcpy(&low, result.value, 4);
    acc += low;
  }
  QueryPerformanceCounter(&t1);
  sum = acc;
  return Seconds(t1.QuadPart - t0.QuadPart);
}
}  // namespace

int main() {
  // The first load sets the process up (OLE, the hidden owner window); keep
  // that out of the rounds with an image that only returns.
  ImageBuilder warmUp;
  warmUp.code().ret();
  ko_Init(Place(warmUp.build()));
  Image program = LoopImage();

  const uint32_t expected = kWord * kCalls;
  double helper = 1e30, direct = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    uint32_t helperSum = 0, directSum = 0;
    double h = ThroughHelper(program, helperSum);
    double d = Direct(directSum);
    if (helperSum != expected || directSum != expected) {
      std::printf("wrong sums: helper %08x, direct %08x, expected %08x\n", helperSum, directSum, expected);
      return 1;
    }
    std::printf("round %d: helper %.2f ns, direct %.2f ns a call\n", round + 1, h * 1e9 / kCalls,
                d * 1e9 / kCalls);
    helper = std::min(helper, h);
    direct = std::min(direct, d);
  }
  std::printf("command %d, %u calls a round, best of %d rounds\n", kCommand, kCalls, kRounds);
  std::printf("through HelperCallCoreCommand: %.2f ns a call\n", helper * 1e9 / kCalls);
  std::printf("direct C++ call (reference):   %.2f ns a call\n", direct * 1e9 / kCalls);
  std::printf("ratio core_call: %.3f\n", helper / direct);
  return 0;
}
