// Arithmetic, bitwise, math and random-number commands. Number arguments
// arrive as doubles (the compiled caller converts), bitwise ones as int32.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "number_rounding.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace {

// Through a 64-bit integer, keeping the low 32 bits; values no int64 holds
// (and not-a-number) give the processor's "indefinite" integer, whose low
// bits are 0.
int32_t ToInt32(double v) {
  // Written as a negated range test so that not-a-number, which fails every comparison, also ends
  // up here.
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
  // The step through uint64_t and uint32_t drops the high bits: 4294967301.0 gives 5 and
  // 3000000000.0 gives -1294967296. A fraction is cut towards zero.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

enum class BitOp { And, Or, Xor };

// Works from left to right, starting with argument 0, so a single argument comes back unchanged.
// With 6 and 3, And gives 2, Or gives 7 and Xor gives 5.
void FoldBitwise(ValueSlot* result, int argc, const ValueSlot* args, BitOp op) {
  int32_t acc = ArgInt(argc, args, 0);
  for (int i = 1; i < argc; ++i) {
    int32_t v = ArgInt(argc, args, i);
    switch (op) {
      case BitOp::And: acc &= v; break;
      case BitOp::Or: acc |= v; break;
      case BitOp::Xor: acc ^= v; break;
    }
  }
  SetResultInt(result, acc);
}

// A divisor that is zero or not a number ends the program.
template <typename Step>
void FoldDivision(ValueSlot* result, int argc, const ValueSlot* args, const char* zeroError, Step step) {
  double acc = ArgDouble(argc, args, 0);
  for (int i = 1; i < argc; ++i) {
    double d = ArgDouble(argc, args, i);
    // Each divisor is tested just before its own step, so the quotient or remainder so far never
    // meets a zero.
    if (d == 0 || std::isnan(d)) RaiseRuntimeError(zeroError);
    acc = step(acc, d);
  }
  SetResultDouble(result, acc);
}

using UnaryFn = double (*)(double);
void Unary(ValueSlot* result, int argc, const ValueSlot* args, UnaryFn fn) {
  SetResultDouble(result, fn(ArgDouble(argc, args, 0)));
}

// Added to the tick count for an automatic seed, so that two seeds taken in
// the same tick differ.
int32_t randomJitter = 0;
}  // namespace

extern "C" void __cdecl CmdIDiv(ValueSlot* result, int argc, ValueSlot* args) {
  // Truncation follows every division, not just the last: 7, 2, 0.5 gives 3 and then 6, where a
  // plain division would end at 7. Negative quotients go towards zero, so -7 by 2 is -3.
  FoldDivision(result, argc, args, "不能整除于零", [](double a, double b) { return std::trunc(a / b); });
}

extern "C" void __cdecl CmdMod(ValueSlot* result, int argc, ValueSlot* args) {
  // The remainder takes the sign of the dividend: -7 by 3 gives -1. Further divisors apply to the
  // remainder so far, so 100, 7, 3 gives 2 and then 2 again.
  FoldDivision(result, argc, args, "不能求余数于零", [](double a, double b) { return std::fmod(a, b); });
}

extern "C" void __cdecl CmdSgn(ValueSlot* result, int argc, ValueSlot* args) {
  double v = ArgDouble(argc, args, 0);
  // Not-a-number fails both comparisons and gives 0.
  SetResultInt(result, v > 0 ? 1 : v < 0 ? -1 : 0);
}

extern "C" void __cdecl CmdAbs(ValueSlot* result, int argc, ValueSlot* args) {
  Unary(result, argc, args, [](double v) { return std::fabs(v); });
}

extern "C" void __cdecl CmdInt(ValueSlot* result, int argc, ValueSlot* args) {
  // Floor goes down for negative values, so -2.5 becomes -3; CmdFix differs just here.
  // SnapToInteger has to come first, since floor would discard the fraction it works on.
  SetResultInt(result, ToInt32(std::floor(SnapToInteger(ArgDouble(argc, args, 0)))));
}

extern "C" void __cdecl CmdFix(ValueSlot* result, int argc, ValueSlot* args) {
  // Trunc cuts towards zero, so -2.5 becomes -2.
  SetResultInt(result, ToInt32(std::trunc(SnapToInteger(ArgDouble(argc, args, 0)))));
}

extern "C" void __cdecl CmdRound(ValueSlot* result, int argc, ValueSlot* args) {
  double v = ArgDouble(argc, args, 0);
  SetResultDouble(result, RoundToPlaces(v, ArgInt(argc, args, 1)));
}

extern "C" void __cdecl CmdPow(ValueSlot* result, int argc, ValueSlot* args) {
  double base = ArgDouble(argc, args, 0);
  double exponent = ArgDouble(argc, args, 1);
  // A negative base with a fractional exponent gives not-a-number instead of an error; CmdIsCalcOK
  // lets the program detect that.
  SetResultDouble(result, std::pow(base, exponent));
}

extern "C" void __cdecl CmdSqr(ValueSlot* result, int argc, ValueSlot* args) {
  // A negative value gives not-a-number and raises no error.
  Unary(result, argc, args, [](double v) { return std::sqrt(v); });
}

extern "C" void __cdecl CmdSin(ValueSlot* result, int argc, ValueSlot* args) {
  // The angle is in radians, as it is for CmdCos and CmdTan.
  Unary(result, argc, args, [](double v) { return std::sin(v); });
}

extern "C" void __cdecl CmdCos(ValueSlot* result, int argc, ValueSlot* args) {
  Unary(result, argc, args, [](double v) { return std::cos(v); });
}

extern "C" void __cdecl CmdTan(ValueSlot* result, int argc, ValueSlot* args) {
  Unary(result, argc, args, [](double v) { return std::tan(v); });
}

extern "C" void __cdecl CmdAtn(ValueSlot* result, int argc, ValueSlot* args) {
  Unary(result, argc, args, [](double v) { return std::atan(v); });
}

extern "C" void __cdecl CmdLog(ValueSlot* result, int argc, ValueSlot* args) {
  // The natural logarithm: 0 gives minus infinity, a negative value not-a-number.
  Unary(result, argc, args, [](double v) { return std::log(v); });
}

extern "C" void __cdecl CmdExp(ValueSlot* result, int argc, ValueSlot* args) {
  Unary(result, argc, args, [](double v) { return std::exp(v); });
}

// Finite when the 11 exponent bits are not all ones.
extern "C" void __cdecl CmdIsCalcOK(ValueSlot* result, int argc, ValueSlot* args) {
  double v = ArgDouble(argc, args, 0);
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // The shift drops the 52 fraction bits and the mask drops the sign. For 1.0 the field is 0x3FF,
  // giving true; infinities and not-a-number have 0x7FF, giving false.
  SetResultBool(result, ((bits >> 52) & 0x7FF) != 0x7FF);
}

extern "C" void __cdecl CmdRandomize(ValueSlot*, int argc, ValueSlot* args) {
  if (ArgGiven(argc, args, 0)) {
    // The same given seed repeats the same sequence; this path leaves randomJitter alone.
    std::srand(static_cast<unsigned>(ArgInt(argc, args, 0)));
    return;
  }
  uint32_t seed = GetTickCount() + static_cast<uint32_t>(randomJitter);
  std::srand(seed);
  // Grows by at least 100 per automatic seed. At tick 1000 with jitter 0 the seed is 1000 and the
  // jitter becomes 232 + 100 = 332, so a second call in that tick seeds with 1332. The sum is
  // unsigned because it may wrap.
  randomJitter = static_cast<int32_t>(static_cast<uint32_t>(randomJitter) + (seed & 0xFF) + 100);
}

extern "C" void __cdecl CmdRnd(ValueSlot* result, int argc, ValueSlot* args) {
  int32_t low = ArgInt(argc, args, 0, 0);
  int32_t high = ArgInt(argc, args, 1, 2147483647);
  // Negative bounds are raised to 0 before they are ordered, so -20 and -3 both become 0 and the
  // answer is 0. Bounds given in reverse are swapped below.
  if (low < 0) low = 0;
  if (high < 0) high = 0;
  int32_t min = low < high ? low : high;
  int32_t max = low < high ? high : low;
  if (min == max) {
    SetResultInt(result, min);
    return;
  }
  int32_t span = max - min;
  // Only the full range 0 to 2147483647 reaches this limit; without it span + 1 would overflow.
  // For 5 and 10 the span is 5, and rand() % 6 adds 0 to 5.
  if (span > 2147483646) span = 2147483646;
  SetResultInt(result, min + std::rand() % (span + 1));
}

extern "C" void __cdecl CmdTextLikeEqu(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  const char* prefix = ArgText(argc, args, 1);
  size_t n = std::strlen(prefix);
  // The length test comes first so that memcmp stays inside the text. Bytes are compared exactly,
  // case included, and an empty prefix matches every text.
  SetResultBool(result, std::strlen(text) >= n && std::memcmp(text, prefix, n) == 0);
}

extern "C" void __cdecl CmdBNot(ValueSlot* result, int argc, ValueSlot* args) {
  // Flips all 32 bits, so 0 gives -1 and 5 gives -6.
  SetResultInt(result, ~ArgInt(argc, args, 0));
}

extern "C" void __cdecl CmdBAnd(ValueSlot* result, int argc, ValueSlot* args) {
  FoldBitwise(result, argc, args, BitOp::And);
}

extern "C" void __cdecl CmdBOr(ValueSlot* result, int argc, ValueSlot* args) {
  FoldBitwise(result, argc, args, BitOp::Or);
}

extern "C" void __cdecl CmdBXor(ValueSlot* result, int argc, ValueSlot* args) {
  // A value given twice cancels itself out, so 6, 3, 3 gives 6 again.
  FoldBitwise(result, argc, args, BitOp::Xor);
}
