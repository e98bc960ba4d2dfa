// The value services and the arithmetic, bitwise, math and random-number
// commands, called by number through the core command table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "scenario.h"
#include "../commands/number_rounding.h"
#include "../commands/value_services.h"
#include "core_data_types.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using namespace kotest::slots;
// These numbers select entries of the core command table, so a wrong one would run a different
// command with the same arguments and not fail to build.
enum : int {
  kIDiv = 17, kMod = 18, kSgn = 22, kAbs = 23, kInt = 24, kFix = 25, kRound = 26, kPow = 27, kSqr = 28,
  kSin = 29, kCos = 30, kTan = 31, kAtn = 32, kLog = 33, kExp = 34, kIsCalcOK = 35, kRandomize = 36,
  kRnd = 37, kTextLikeEqu = 44, kBNot = 48, kBAnd = 49, kBOr = 50, kBXor = 51
};

// The bytes are copied because the slot stores its value as a plain byte array; the type tells a
// command how to read them.
ValueSlot D(double v) {
  ValueSlot s = {};
  std::memcpy(s.value, &v, 8);
  s.type = TYPE_DOUBLE;
  return s;
}

// Fills the first four bytes; the other four stay zero from the initialisation.
ValueSlot I(int32_t v) {
  ValueSlot s = {};
  std::memcpy(s.value, &v, 4);
  s.type = TYPE_INT;
  return s;
}

// Stores the pointer and not the characters, so the text must outlive the call. A null pointer is
// allowed and stands for the empty text.
ValueSlot T(const char* text) {
  ValueSlot s = {};
  std::memcpy(s.value, &text, 4);
  s.type = TYPE_TEXT;
  return s;
}




// The generator every thread starts with (state 1) and that a seed restarts.
struct Lcg {
  uint32_t state;
  // Advances the state modulo 2^32 and answers its bits 16 to 30, so a draw lies between 0 and
  // 32767. State 1 becomes 2745024, and the draw is 41.
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};
}  // namespace

TEST(DivisionCommands, FoldOverEveryDivisor) {
  struct Case { int command; std::vector<double> args; double expected; };
  // The first number is divided by the others from left to right, truncating each quotient: 100,
  // 7, 2 gives 14 and then 7. Without a divisor the number comes back as it is, fraction included.
  // A remainder takes the sign of the dividend: -7 by 3 gives -1, 7 by -3 gives 1.
  const Case cases[] = {
      {kIDiv, {7, 2}, 3},        {kIDiv, {-7, 2}, -3},     {kIDiv, {100, 7, 2}, 7}, {kIDiv, {7.9}, 7.9},
      {kIDiv, {-1, 3}, 0},       {kMod, {-7, 3}, -1},      {kMod, {7.5, 2}, 1.5},   {kMod, {7, -3}, 1},
      {kMod, {100, 30, 7}, 3},   {kMod, {5}, 5},
  };
  for (const auto& c : cases) {
    std::vector<ValueSlot> args;
    for (double a : c.args) args.push_back(D(a));
    ValueSlot r = Call(c.command, args);
    EXPECT_EQ(AsDouble(r), c.expected) << c.command << " " << c.args[0];
    // The answer comes back with type 0, so a reader has to know the result type from the command.
    EXPECT_EQ(r.type, 0u);
  }
}

namespace {
bool BoxSays(const kotest::FatalRun& run, const char* text) { return run.box.text.find(text) != std::string::npos; }
}  // namespace

// The lambda judges the finished run by its exit code and message box; the second pair of braces
// is the code that is run and expected to stop.
FATAL_SCENARIO(DivisionCommands, IDivByZeroInALaterPositionStops, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
  EXPECT_TRUE(BoxSays(run, "不能整除于零")) << run.box.text;
}) {
  // 100 by 7 succeeds first, so the stop proves that later divisors are checked too and not just
  // the first.
  Call(kIDiv, {D(100), D(7), D(0)});
}

FATAL_SCENARIO(DivisionCommands, ModByNotANumberStops, true, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
  EXPECT_TRUE(BoxSays(run, "不能求余数于零")) << run.box.text;
}) {
  // Not-a-number compares unequal to zero, so a plain test for zero would miss it; it has to end
  // with the same message as a zero divisor.
  Call(kMod, {D(5), D(std::numeric_limits<double>::quiet_NaN())});
}

TEST(IntegerParts, IntFloorsAndFixTruncatesTheSnappedValue) {
  struct Case { double value; int32_t intPart, fixPart; };
  // A value very close to a whole number is snapped to it first: 2.9999999999995 counts as 3,
  // while 2.999999999 is too far away and gives 2. After that the two commands differ for negative
  // fractions, as -2.5 gives -3 and -2. 4294967301 is 2^32 + 5, so its low word is 5.
  const Case cases[] = {
      {-2.5, -3, -2},           {2.5, 2, 2},
      {2.9999999999995, 3, 3},  {-2.9999999999995, -3, -3},
      {-0.9999999999995, -1, -1}, {2.999999999, 2, 2},
      {-2.999999999, -3, -2},   {0, 0, 0},
      {4294967301.0, 5, 5},     // low 32 bits of the 64-bit integer
      {1e300, 0, 0},            // beyond 64 bits: the indefinite integer's low bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsInt(Call(kInt, {D(c.value)})), c.intPart) << c.value;
    EXPECT_EQ(AsInt(Call(kFix, {D(c.value)})), c.fixPart) << c.value;
  }
  EXPECT_EQ(AsInt(Call(kInt, {D(std::numeric_limits<double>::quiet_NaN())})), 0);
}

TEST(Rounding, HalvesGoAwayFromZeroAtAnyPlace) {
  struct Case { double value; int places; double expected; };
  // 1.005 has no exact binary form and lies slightly below the half, yet must give 1.01. Negative
  // places round to the left of the point: 1250 at -2 is 12.5 hundreds, hence 1300. At 400 places
  // the scale exceeds a double and the value is kept; at -400 it rounds to 0.
  const Case cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -3},       {2.4999, 0, 2},     {1.005, 2, 1.01},
      {-1.005, 2, -1.01},  {1234.5, -2, 1200},  {1250, -2, 1300},   {0.125, 2, 0.13},
      {0, 3, 0},           {1e300, 10, 1e300},  // scaled past the range: kept
      {1.5, 400, 1.5},     {12345, -400, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(AsDouble(Call(kRound, {D(c.value), I(c.places)})), c.expected) << c.value << " " << c.places;
    EXPECT_DOUBLE_EQ(RoundToPlaces(c.value, c.places), c.expected);
  }
  // Places omitted rounds to a whole number.
  ValueSlot omitted = {};
  // A slot of type 0 marks an omitted argument; the next line leaves the argument out altogether,
  // and both must mean zero places.
  EXPECT_EQ(AsDouble(Call(kRound, {D(7.5), omitted})), 8);
  EXPECT_EQ(AsDouble(Call(kRound, {D(-7.5)})), -8);
}

TEST(MathCommands, FloatingPointResultsAndDomainErrors) {
  EXPECT_EQ(AsDouble(Call(kAbs, {D(-3.25)})), 3.25);
  EXPECT_EQ(AsDouble(Call(kPow, {D(2), D(10)})), 1024);
  EXPECT_EQ(AsDouble(Call(kSqr, {D(2.25)})), 1.5);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kSin, {D(std::numbers::pi / 2)})), 1);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kCos, {D(0)})), 1);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kTan, {D(std::numbers::pi / 4)})), 1);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kAtn, {D(1e300)})), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kLog, {D(std::numbers::e)})), 1);
  EXPECT_DOUBLE_EQ(AsDouble(Call(kExp, {D(1)})), std::numbers::e);

  // Out of domain: a not-a-number or an infinity, which IsCalcOK catches.
  const double bad[] = {AsDouble(Call(kSqr, {D(-1)})), AsDouble(Call(kLog, {D(0)})), AsDouble(Call(kLog, {D(-1)})),
                        AsDouble(Call(kExp, {D(1e6)})), AsDouble(Call(kPow, {D(-8), D(1.0 / 3)}))};
  // The square root, the logarithm of -1 and the power give not-a-number, the logarithm of 0 and
  // the exponential an infinity. The power fails because a negative base needs a whole exponent,
  // and a third is not one.
  for (double v : bad) EXPECT_EQ(AsInt(Call(kIsCalcOK, {D(v)})), 0) << v;
  // The extremes are still finite numbers: a huge negative value and the smallest positive double
  // must both pass.
  for (double v : {0.0, -1e308, 4.9e-324, 123.0}) EXPECT_EQ(AsInt(Call(kIsCalcOK, {D(v)})), 1) << v;
}

TEST(MathCommands, SgnAnswersTheSignAsInt) {
  EXPECT_EQ(AsInt(Call(kSgn, {D(0.001)})), 1);
  // Tiny values keep their sign; they are not snapped to zero the way kInt and kFix snap to whole
  // numbers.
  EXPECT_EQ(AsInt(Call(kSgn, {D(-1e-300)})), -1);
  EXPECT_EQ(AsInt(Call(kSgn, {D(-0.0)})), 0);
  // Not-a-number is neither above nor below zero, so it falls through to 0.
  EXPECT_EQ(AsInt(Call(kSgn, {D(std::numeric_limits<double>::quiet_NaN())})), 0);
}

TEST(BitwiseCommands, FoldInOrder) {
  EXPECT_EQ(AsInt(Call(kBNot, {I(0)})), -1);
  EXPECT_EQ(AsInt(Call(kBNot, {I(0x0F0F0F0F)})), static_cast<int32_t>(0xF0F0F0F0));
  // Folds over three operands: 0xFF and 0x3C give 0x3C, which with 0x0F leaves 0x0C.
  EXPECT_EQ(AsInt(Call(kBAnd, {I(0xFF), I(0x3C), I(0x0F)})), 0x0C);
  EXPECT_EQ(AsInt(Call(kBOr, {I(1), I(2), I(0x40000000)})), 0x40000003);
  EXPECT_EQ(AsInt(Call(kBXor, {I(0xFF), I(0x0F), I(0x01)})), 0xF1);
  EXPECT_EQ(AsInt(Call(kBXor, {I(-5)})), -5);
}

TEST(TextLikeEqu, SecondIsAPrefixOfTheFirst) {
  struct Case { const char* text; const char* prefix; int32_t expected; };
  // Null counts as the empty text, which is a prefix of any text, and the comparison minds case.
  const Case cases[] = {
      {"abc", "ab", 1}, {"ab", "abc", 0},   {"Abc", "ab", 0}, {"abc", "", 1},  {nullptr, nullptr, 1},
      {nullptr, "a", 0}, {"abc", nullptr, 1}, {"abc", "abc", 1}, {"中文", "中", 1}, {"中文", "文", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AsInt(Call(kTextLikeEqu, {T(c.text), T(c.prefix)})), c.expected)
        << (c.text ? c.text : "(null)") << " / " << (c.prefix ? c.prefix : "(null)");
}

TEST(RandomCommands, ASeedRestartsTheThreadsGenerator) {
  Call(kRandomize, {I(12345)});
  Lcg lcg{12345};
  for (int i = 0; i < 5; ++i) {
    int draw = lcg.Next();
    // Both bounds are included, so 10 to 1000 spans 991 values and the draw is reduced modulo 991.
    EXPECT_EQ(AsInt(Call(kRnd, {I(10), I(1000)})), 10 + draw % 991);
  }
  // Bounds swapped, negative bounds read as 0, equal bounds answer without a draw.
  Call(kRandomize, {I(7)});
  // From here the local generator must stay in step with the command's: an extra or missing draw
  // in one call would shift the results expected further down.
  lcg = {7};
  EXPECT_EQ(AsInt(Call(kRnd, {I(5), I(1)})), 1 + lcg.Next() % 5);
  EXPECT_EQ(AsInt(Call(kRnd, {I(-9), I(3)})), lcg.Next() % 4);
  EXPECT_EQ(AsInt(Call(kRnd, {I(42), I(42)})), 42);
  // Both bounds are read as 0, which makes them equal, so this call takes no draw either.
  EXPECT_EQ(AsInt(Call(kRnd, {I(-1), I(-7)})), 0);
  ValueSlot omitted = {};
  EXPECT_EQ(AsInt(Call(kRnd, {omitted, omitted})), lcg.Next());  // 0 .. 2147483647: the draw itself
  EXPECT_EQ(AsInt(Call(kRnd, {})), lcg.Next());
}

TEST(RandomCommands, EachThreadStartsAtOne) {
  // Seeds the main thread away from 1, so that the worker's draws would show it if the state were
  // shared between threads.
  Call(kRandomize, {I(99)});
  int draws[2] = {-1, -1};
  std::thread worker([&] {
    draws[0] = AsInt(Call(kRnd, {}));
    draws[1] = AsInt(Call(kRnd, {}));
  });
  // The worker must have finished before its results are read; the join also makes its writes
  // visible here.
  worker.join();
  Lcg lcg{1};
  EXPECT_EQ(draws[0], lcg.Next());
  EXPECT_EQ(draws[1], lcg.Next());
}

TEST(RandomCommands, AutomaticSeedsDifferWithinOneTick) {
  // Without a seed the tick count and a moving jitter word pick the seed.
  std::vector<int> firsts;
  // The loop is short enough for several seeds to fall within one tick, where the tick count alone
  // would repeat the same draw.
  for (int i = 0; i < 4; ++i) {
    Call(kRandomize, {});
    firsts.push_back(AsInt(Call(kRnd, {I(0), I(32767)})));
  }
  // Equal neighbours are tolerated, since different seeds can share a first draw; the test fails
  // only when the four draws are identical.
  bool allSame = true;
  for (int v : firsts) allSame = allSame && v == firsts[0];
  EXPECT_FALSE(allSame);
}

TEST(ValueServices, NumberTypeSizes) {
  EXPECT_EQ(NumberTypeSize(TYPE_BYTE), 1);
  EXPECT_EQ(NumberTypeSize(TYPE_SHORT), 2);
  EXPECT_EQ(NumberTypeSize(TYPE_INT), 4);
  EXPECT_EQ(NumberTypeSize(TYPE_FLOAT), 4);
  EXPECT_EQ(NumberTypeSize(TYPE_INT64), 8);
  EXPECT_EQ(NumberTypeSize(TYPE_DOUBLE), 8);
  // A date is stored in eight bytes and a truth value in four, but neither counts as a number
  // here, so the size is 0 as it is for text, arrays and type 0.
  for (TypeCode t : {TYPE_BOOL, TYPE_DATETIME, TYPE_TEXT, 0u, TYPE_INT | TYPE_ARRAY_FLAG}) EXPECT_EQ(NumberTypeSize(t), 0);
}

TEST(ValueServices, GetValueBytesOfEachKind) {
  // -7 is a size no call answers, so it shows later whether a call wrote to the variable.
  int size = -7;
  ValueSlot text = T("ab");
  EXPECT_STREQ(static_cast<const char*>(GetValueBytes(&text, &size)), "ab");
  // The size of a text includes its closing NUL.
  EXPECT_EQ(size, 3);
  ValueSlot empty = T(nullptr);
  // A null text still yields a readable pointer, to a single NUL byte, so callers can copy the
  // result without a special case.
  const void* p = GetValueBytes(&empty, &size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(*static_cast<const char*>(p), 0);

  // A byte set starts with two words, the second being its length, and the data follows at offset
  // 8. The answer points at the data, past those words.
  uint8_t set[8 + 3] = {1, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC};
  ValueSlot bytes = {};
  uint8_t* sp = set;
  std::memcpy(bytes.value, &sp, 4);
  bytes.type = TYPE_BYTES;
  EXPECT_EQ(GetValueBytes(&bytes, &size), set + 8);
  EXPECT_EQ(size, 3);
  ValueSlot noBytes = {};
  noBytes.type = TYPE_BYTES;
  GetValueBytes(&noBytes, &size);
  EXPECT_EQ(size, 0);

  struct Case { TypeCode type; int size; };
  const Case fixed[] = {{TYPE_BYTE, 1},     {TYPE_SHORT, 2},  {TYPE_INT, 4},    {TYPE_FLOAT, 4},    {TYPE_BOOL, 4},
                        {TYPE_SUBPTR, 4},   {TYPE_INT64, 8},  {TYPE_DOUBLE, 8}, {TYPE_DATETIME, 8}, {TYPE_LAZYARG, 8}};
  for (const auto& c : fixed) {
    ValueSlot v = {};
    v.type = c.type;
    // For fixed-size types the answer points into the slot itself, so it is valid only as long as
    // the slot is.
    EXPECT_EQ(GetValueBytes(&v, &size), v.value) << std::hex << c.type;
    EXPECT_EQ(size, c.size);
  }
  for (TypeCode t : {0u, TypeCode{CORE_WINDOW}, TYPE_TEXT | TYPE_ARRAY_FLAG}) {
    ValueSlot v = {};
    v.type = t;
    size = -7;
    EXPECT_EQ(GetValueBytes(&v, &size), nullptr);
    // For a type without plain bytes the size is left untouched, so a caller has to test the
    // pointer before using it.
    EXPECT_EQ(size, -7);
  }
}

TEST(ValueServices, StoreRawValueBuildsEachType) {
  ValueSlot v = {};
  v.type = TYPE_DATETIME;
  // Dates outside the supported range are moved to its nearest end, and 1234.5 inside it is stored
  // unchanged.
  for (auto [in, out] : {std::pair{3000000.0, 2958465.0}, {-700000.0, -657434.0}, {1234.5, 1234.5}}) {
    EXPECT_EQ(StoreRawValue(&v, &in, 8), 0);
    EXPECT_EQ(AsDouble(v), out);
  }

  v = {};
  v.type = TYPE_BOOL;
  int32_t seven = 7;
  StoreRawValue(&v, &seven, 4);
  // A truth value is normalised to 1, whatever non-zero word was given.
  EXPECT_EQ(AsInt(v), 1);

  const char withNul[5] = {'a', 'b', 0, 'c', 'd'};
  v = {};
  v.type = TYPE_TEXT;
  // For text the answer is the number of bytes consumed, with the NUL counted: "ab" and its NUL
  // make 3, and the rest of the input is ignored. The other types answer 0.
  EXPECT_EQ(StoreRawValue(&v, withNul, 5), 3);
  char* text;
  std::memcpy(&text, v.value, 4);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(StoreRawValue(&v, withNul + 3, 2), 2);  // no NUL: every byte
  std::memcpy(&text, v.value, 4);
  EXPECT_STREQ(text, "cd");
  EXPECT_EQ(StoreRawValue(&v, withNul + 2, 3), 1);  // cut at once: the empty text
  std::memcpy(&text, v.value, 4);
  // The input begins with the NUL, so one byte is consumed and the empty text is stored as a null
  // pointer, not as an allocated empty string.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(StoreRawValue(&v, withNul, 0), 0);

  v = {};
  v.type = TYPE_BYTES;
  EXPECT_EQ(StoreRawValue(&v, withNul, 5), 0);
  uint8_t* set;
  std::memcpy(&set, v.value, 4);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(set + 4), 5);
  EXPECT_EQ(std::memcmp(set + 8, withNul, 5), 0);
  // Zero bytes store a null pointer and not a header with length 0.
  StoreRawValue(&v, withNul, 0);
  std::memcpy(&set, v.value, 4);
  EXPECT_EQ(set, nullptr);

  const uint8_t raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case { TypeCode type; int copied; };
  for (const Case c : {Case{TYPE_BYTE, 1}, {TYPE_SHORT, 2}, {TYPE_INT, 4}, {TYPE_FLOAT, 4}, {TYPE_SUBPTR, 4},
                       {TYPE_INT64, 8}, {TYPE_DOUBLE, 8}, {CORE_WINDOW, 0}}) {
    v = {};
    v.type = c.type;
    EXPECT_EQ(StoreRawValue(&v, raw, 8), 0);
    // Bytes beyond the type's size must stay zero although eight were offered; for the window type
    // nothing is copied.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v.value[i], i < c.copied ? raw[i] : 0) << std::hex << c.type << " " << i;
  }
}

TEST(ValueServices, GetArrayElementsMultipliesTheDimensions) {
  // The array begins with the number of dimensions and then their sizes, 2 and 3, so the elements
  // start at word 3 and there are 2 * 3 = 6 of them.
  int32_t twoByThree[1 + 2 + 6] = {2, 2, 3, 10, 11, 12, 13, 14, 15};
  int count = 0;
  EXPECT_EQ(GetArrayElements(twoByThree, &count), twoByThree + 3);
  EXPECT_EQ(count, 6);
  // With no dimensions the product is 1, so a single element follows the count word directly.
  int32_t scalar[2] = {0, 77};
  EXPECT_EQ(GetArrayElements(scalar, &count), scalar + 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(GetArrayElements(twoByThree, nullptr), twoByThree + 3);
  // A null array gives a null pointer and sets the count to 0, so a loop over the elements does
  // nothing.
  EXPECT_EQ(GetArrayElements(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
}
