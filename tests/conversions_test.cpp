// Type classes and sizes, number conversions, the rounding of floats to six
// digits, and the texts of numbers, truth values and dates.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "conversions.h"
#include "core_data_types.h"

namespace {
// Puts a value's bytes at the low end of a zeroed 64-bit word, the way ConvertNumber's source and
// result are compared. The type must fit in eight bytes; a float fills the lower four and leaves
// the upper four zero.
template <class T>
uint64_t Raw(T value) {
  uint64_t raw = 0;
  std::memcpy(&raw, &value, sizeof value);
  return raw;
}

// Runs a formatter into a local buffer and also checks that it answers the length without the
// terminating zero, so each table row tests the count as well as the text.
std::string Text(int (*format)(double, char*), double value) {
  char buffer[kNumberTextSize];
  int n = format(value, buffer);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

std::string General(double value, int precision) {
  char buffer[64];
  FormatGeneral(value, precision, buffer);
  return buffer;
}

// Like Text, checks the returned length along with the characters; the length counts bytes, so a
// Chinese character adds more than one.
std::string DateText(double date) {
  char buffer[kDateTextSize];
  int n = DateTimeToText(date, buffer);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

constexpr double k20200102 = 43832;  // 2020-01-02 00:00:00
// A time of day as a fraction of a day: At(3, 4, 5) is 11045 / 86400. It can be added to a date
// that is not negative; below zero the fraction counts away from zero, as -1.25 shows further
// down.
double At(int h, int m, int s) { return (h * 3600 + m * 60 + s) / 86400.0; }
}  // namespace

// Apart from 0, the rows tell the class by the top two bits: 0xBFFFFFFF is still class 1,
// 0x40000000 to 0x7FFFFFFF is class 2, and from 0xC0000000 it is class 3. The size is separate: an
// unknown class 1 code, or a known one with the array flag, has size 0.
TEST(TypeCodes, ClassesAndSizes) {
  struct Case {
    TypeCode type;
    int typeClass, size;
  } cases[] = {
      {0, 0, 0},
      {TYPE_BYTE, 1, 1},
      {TYPE_SHORT, 1, 2},
      {TYPE_INT, 1, 4},
      {TYPE_FLOAT, 1, 4},
      {TYPE_BOOL, 1, 4},
      {TYPE_TEXT, 1, 4},
      {TYPE_BYTES, 1, 4},
      {TYPE_SUBPTR, 1, 4},
      {TYPE_INT64, 1, 8},
      {TYPE_DOUBLE, 1, 8},
      {TYPE_DATETIME, 1, 8},
      {TYPE_LAZYARG, 1, 8},
      {0x80000007, 1, 0},
      {TYPE_INT | TYPE_ARRAY_FLAG, 1, 0},
      {0xBFFFFFFF, 1, 0},
      {0x40000000, 2, 0},
      {0x7FFFFFFF, 2, 0},
      {CORE_WINDOW, 3, 0},
      {CORE_VARIANT, 3, 0},
      {0xC0000000, 3, 0},
  };
  for (auto c : cases) {
    EXPECT_EQ(TypeClassOf(c.type), c.typeClass) << std::hex << c.type;
    EXPECT_EQ(TypeSize(c.type), c.size) << std::hex << c.type;
  }
}

// Integers widen by their own sign (a byte is unsigned, a short signed) and narrow by dropping
// high bytes: 300 becomes 44. Doubles are cut toward zero first, so -2.7 gives -2 and 257.9 gives
// 257, whose low byte is 1. What does not fit 64 bits, NaN included, gives 0x8000000000000000. A
// float becomes the double of its short decimal form, so 0.1f gives exactly 0.1.
TEST(ConvertNumber, WritesTheTargetWidthOnly) {
  struct Case {
    TypeCode from, to;
    uint64_t source, result;
  } cases[] = {
      {TYPE_BYTE, TYPE_SHORT, 200, 200},
      {TYPE_BYTE, TYPE_INT64, 255, 255},
      {TYPE_SHORT, TYPE_INT64, 0xFFFF, ~0ull},
      {TYPE_SHORT, TYPE_INT, 0xFFFE, 0xFFFFFFFE},
      {TYPE_INT, TYPE_INT64, 0x80000000, 0xFFFFFFFF80000000ull},
      {TYPE_INT, TYPE_BYTE, 300, 44},
      {TYPE_INT, TYPE_SHORT, 0x12345678, 0x5678},
      {TYPE_INT64, TYPE_INT, 0x123456789ull, 0x23456789},
      {TYPE_INT64, TYPE_INT64, 0x1122334455667788ull, 0x1122334455667788ull},
      {TYPE_DOUBLE, TYPE_INT, Raw(-2.7), 0xFFFFFFFE},
      {TYPE_DOUBLE, TYPE_INT, Raw(3e9), 3000000000u},  // through 64 bits, low word kept
      {TYPE_DOUBLE, TYPE_BYTE, Raw(257.9), 1},
      {TYPE_DOUBLE, TYPE_INT64, Raw(-1e30), 0x8000000000000000ull},
      {TYPE_DOUBLE, TYPE_INT64, Raw(std::nan("")), 0x8000000000000000ull},
      {TYPE_FLOAT, TYPE_SHORT, Raw(-3.99f), 0xFFFD},
      {TYPE_FLOAT, TYPE_DOUBLE, Raw(0.1f), Raw(0.1)},
      {TYPE_FLOAT, TYPE_DOUBLE, Raw(1.1f), Raw(1.1)},
      {TYPE_DOUBLE, TYPE_FLOAT, Raw(0.1), Raw(0.1f)},
      {TYPE_DOUBLE, TYPE_DOUBLE, Raw(0.1), Raw(0.1)},
      {TYPE_INT, TYPE_FLOAT, 16777217, Raw(16777216.0f)},
      {TYPE_INT64, TYPE_DOUBLE, (1ull << 53) + 1, Raw(9007199254740992.0)},
      {TYPE_INT64, TYPE_FLOAT, ~0ull, Raw(-1.0f)},
      {TYPE_BYTE, TYPE_DOUBLE, 200, Raw(200.0)},
      {TYPE_SHORT, TYPE_DOUBLE, 0x8000, Raw(-32768.0)},
  };
  for (const auto& c : cases) {
    // The filler makes untouched bytes visible: a two-byte result must leave the upper six at
    // 0xCC.
    uint64_t destination = 0xCCCCCCCCCCCCCCCCull;
    ConvertNumber(c.from, c.to, &c.source, &destination);
    int width = TypeSize(c.to);
    // Width 8 is handled apart because shifting a 64-bit value by 64 is undefined. For width 2 the
    // mask is (1 << 16) - 1, or 0xFFFF.
    uint64_t mask = width == 8 ? ~0ull : (1ull << 8 * width) - 1;
    EXPECT_EQ(destination & mask, c.result) << std::hex << c.from << " -> " << c.to << " of " << c.source;
    EXPECT_EQ(destination & ~mask, 0xCCCCCCCCCCCCCCCCull & ~mask) << "wrote past the width";
  }
}

// Both sides must be number types: one is not enough, and even text to text is not copied. The
// filler has to survive whole, since no width applies.
TEST(ConvertNumber, OtherTypesWriteNothing) {
  const TypeCode pairs[][2] = {{TYPE_BOOL, TYPE_INT}, {TYPE_INT, TYPE_DATETIME}, {TYPE_TEXT, TYPE_TEXT}, {0, 0}};
  for (auto& p : pairs) {
    uint64_t source = 1, destination = 0xCCCCCCCCCCCCCCCCull;
    ConvertNumber(p[0], p[1], &source, &destination);
    EXPECT_EQ(destination, 0xCCCCCCCCCCCCCCCCull);
  }
}

// The result must be the very double that the decimal literal gives, hence the exact comparison:
// 1.1f is really about 1.10000002 and has to come back as 1.1.
TEST(RoundFloat6, KeepsSixSignificantDigits) {
  struct Case {
    float value;
    double result;
  } cases[] = {
      {3.14159265f, 3.14159},
      {123456.7f, 123457},
      {-0.5f, -0.5},
      {0.1f, 0.1},
      {1.1f, 1.1},
      {16.3f, 16.3},
      {0.3f, 0.3},
      {7.0f, 7},
      {999999.5f, 1000000},  // half away from zero
      {-999999.5f, -1000000},
      {1234567.0f, 1234570},
      {65536.5f, 65536.5},
      {2.5e-7f, 2.5e-7},
      {1e-10f, 1e-10},
      {0.0f, 0},
      {-0.0f, 0},
      {1.4e-45f, 0},  // subnormals round to steps of 1e-44
  };
  // Minus zero equals zero here, so the -0.0f row does not pin the sign of the result.
  for (auto c : cases) EXPECT_EQ(RoundFloat6(c.value), c.result) << c.value;
  // Large and tiny magnitudes scale through inexact powers of ten.
  EXPECT_DOUBLE_EQ(RoundFloat6(FLT_MAX), 3.40282e38);
  EXPECT_DOUBLE_EQ(RoundFloat6(FLT_MIN), 1.17549e-38);
  // The float nearest 1e-40 is about 9.99995e-41. In steps of 1e-44 that is 9999.95, which rounds
  // to 10000 steps, so the coarse step yields 1e-40 where six digits would not.
  EXPECT_DOUBLE_EQ(RoundFloat6(1e-40f), 1e-40);
  EXPECT_DOUBLE_EQ(RoundFloat6(1e20f), 1e20);
  EXPECT_EQ(RoundFloat6(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
  // NaN is unequal to itself, so it needs isnan rather than a comparison.
  EXPECT_TRUE(std::isnan(RoundFloat6(std::numeric_limits<float>::quiet_NaN())));
}

TEST(NumberText, IntAndBool) {
  char buffer[kNumberTextSize];
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {-1, "-1"}, {42, "42"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (auto c : cases) {
    EXPECT_EQ(IntToText(c.value, buffer), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  // Here the count includes the terminating zero: two bytes for the character and one more make 3,
  // whereas IntToText leaves the zero out.
  EXPECT_EQ(BoolToText(5, buffer), 3);
  EXPECT_STREQ(buffer, "真");
  // The same text as bytes. Both checks hold together only while this source's literals are
  // compiled to GBK.
  EXPECT_STREQ(buffer, "\xD5\xE6");
  EXPECT_EQ(BoolToText(-1, buffer), 3);
  EXPECT_STREQ(buffer, "真");
  EXPECT_EQ(BoolToText(0, buffer), 3);
  EXPECT_STREQ(buffer, "假");
}

// Fixed form serves from 0.0001 up to six digits before the point; outside that an exponent of at
// least three digits is written. Rounding comes first: 999999.5f becomes 1000000, which has seven
// digits, and so prints as 1e+006.
TEST(NumberText, FloatToTextPrintsSixDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},         {3.14159265f, "3.14159"}, {123456.7f, "123457"},  {1234567.0f, "1.23457e+006"},
      {100.0f, "100"},       {-0.5f, "-0.5"},          {0.0f, "0"},            {1e-5f, "1e-005"},
      {0.0001f, "0.0001"},   {999999.5f, "1e+006"},    {FLT_MAX, "3.40282e+038"},
      {std::numeric_limits<float>::infinity(), "1.#INF"},
  };
  for (auto c : cases) {
    char buffer[kNumberTextSize];
    EXPECT_EQ(FloatToText(c.value, buffer), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text) << c.value;
  }
}

TEST(NumberText, DoubleToTextPrintsThirteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 3, "0.3333333333333"},
      {2.0 / 3, "0.6666666666667"},
      {0.1 + 0.2, "0.3"},
      {-2.5, "-2.5"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+013"},
      {1234567890122.5, "1234567890123"},  // an exact half rounds away from zero
      {-1234567890122.5, "-1234567890123"},
      {999999999999.99, "1000000000000"},  // the carry stays in fixed form
      {9.99999999999999e-5, "0.0001"},
      {0.000123456, "0.000123456"},
      {1.5e-5, "1.5e-005"},
      {1e15, "1e+015"},
      {1e100, "1e+100"},
      {1e-300, "1e-300"},
      {DBL_MAX, "1.797693134862e+308"},
      {DBL_MIN, "2.225073858507e-308"},
      {5e-324, "4.940656458412e-324"},
      {123456789012.34567, "123456789012.3"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "1.#INF"},
      {-std::numeric_limits<double>::infinity(), "-1.#INF"},
      {std::numeric_limits<double>::quiet_NaN(), "1.#QNAN"},
  };
  for (auto c : cases) EXPECT_EQ(Text(DoubleToText, c.value), c.text) << c.text;

  // A quiet NaN with its sign bit set has a text of its own. It is built from bits so that the
  // sign is certain.
  double indefinite;
  uint64_t bits = 0xFFF8000000000000ull;
  std::memcpy(&indefinite, &bits, 8);
  EXPECT_EQ(Text(DoubleToText, indefinite), "-1.#IND");
}

// Precision 0 acts as 1. With one digit 9.5 rounds to 10, whose exponent 1 is no longer below the
// precision, so it prints as 1e+001; 100 with two digits does so for the same reason.
TEST(NumberText, FormatGeneralPrecisionAndForms) {
  struct Case {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {2.5, 1, "3"},         {0.5, 0, "0.5"},        {9.5, 1, "1e+001"},       {0.00001234, 3, "1.23e-005"},
      {0.0001234, 3, "0.000123"}, {123456, 6, "123456"}, {1234567, 6, "1.23457e+006"}, {100, 2, "1e+002"},
      {0.1, 17, "0.10000000000000001"}, {1e21, 25, "1000000000000000000000"},
  };
  for (auto c : cases) EXPECT_EQ(General(c.value, c.precision), c.text) << c.text;
}

// Day 0 is 1899-12-30. Before it the whole part counts back but the fraction still runs forward:
// -1.25 is the 29th at 6:00, not the 28th at 18:00.
TEST(DateParts, CalendarAndOleDates) {
  struct Case {
    DateParts parts;
    double date;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0},
      {{1900, 1, 1, 12, 0, 0}, 2.5},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{2000, 1, 1, 0, 0, 0}, 36526},
      {{2020, 1, 2, 3, 4, 5}, k20200102 + At(3, 4, 5)},
      {{100, 1, 1, 0, 0, 0}, kMinOleDate},
      {{9999, 12, 31, 0, 0, 0}, kMaxOleDate},
      {{2024, 2, 29, 23, 59, 59}, 45351 + At(23, 59, 59)},
  };
  for (auto c : cases) {
    EXPECT_DOUBLE_EQ(OleDateFromParts(c.parts), c.date) << c.parts.year << "-" << c.parts.month;
    DateParts back = OleDateToParts(c.date);
    // Comparing bytes also demands that each time comes back on its exact second, though most day
    // fractions are inexact in binary.
    EXPECT_EQ(std::memcmp(&back, &c.parts, sizeof back), 0) << c.date;
  }
}

// The day's limit depends on the year and month, so those are settled first: month 13 becomes 12,
// and only then is day 32 cut to 31. The century rows pin the leap rule: 1900 has no 29 February,
// 2000 has.
TEST(DateParts, NormaliseClampsEachPartThenTheDay) {
  struct Case {
    DateParts in, out;
  } cases[] = {
      {{2021, 2, 29, 0, 0, 0}, {2021, 2, 28, 0, 0, 0}},
      {{2020, 2, 31, 0, 0, 0}, {2020, 2, 29, 0, 0, 0}},
      {{1900, 2, 29, 0, 0, 0}, {1900, 2, 28, 0, 0, 0}},
      {{2000, 2, 30, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},
      {{2020, 4, 31, 0, 0, 0}, {2020, 4, 30, 0, 0, 0}},
      {{50, 0, 0, 24, 60, -1}, {100, 1, 1, 23, 59, 0}},
      {{10000, 13, 32, -1, -5, 60}, {9999, 12, 31, 0, 0, 59}},
  };
  for (auto c : cases) {
    DateParts t = c.in;
    NormaliseDateParts(t.year, t.month, t.day, t.hour, t.minute, t.second);
    EXPECT_EQ(std::memcmp(&t, &c.out, sizeof t), 0) << c.in.year << "-" << c.in.month << "-" << c.in.day;
  }
}

TEST(DateText, ShowsTheDateAndTheTimeUpToItsLastNonZeroPart) {
  struct Case {
    double date;
    const char* text;
  } cases[] = {
      {k20200102, "2020年1月2日"},
      {k20200102 + At(3, 0, 0), "2020年1月2日3时"},
      {k20200102 + At(3, 4, 0), "2020年1月2日3时4分"},
      {k20200102 + At(0, 0, 5), "2020年1月2日0时0分5秒"},
      {k20200102 + At(23, 59, 59), "2020年1月2日23时59分59秒"},
      {k20200102 + 0.4 / 86400, "2020年1月2日"},
      {k20200102 + (86400 - 0.3) / 86400, "2020年1月3日"},  // rounds to the next midnight
      {-1.25, "1899年12月29日6时"},
      {-1 - (86400 - 0.3) / 86400, "1899年12月30日"},
      {0, "1899年12月30日"},
      {1e7, "9999年12月31日"},
      {-1e7, "100年1月1日"},
      {std::nan(""), "100年1月1日"},
  };
  for (auto c : cases) EXPECT_EQ(DateText(c.date), c.text) << c.date;
}

TEST(DateText, MakeOleDateClamps) {
  double date = 1;
  MakeOleDate(date, 3e6);
  EXPECT_EQ(date, kMaxOleDate);
  MakeOleDate(date, -7e5);
  EXPECT_EQ(date, kMinOleDate);
  MakeOleDate(date, 12.75);
  EXPECT_EQ(date, 12.75);
}

// Text after 秒 is ignored, whereas the hyphen writing refuses a trailing letter (see the next
// test). Fourteen digits without separators are also read as a full date and time.
TEST(DateText, TextToDateTimeAcceptsBothWritingsAndFullWidthForms) {
  struct Case {
    const char* text;
    double date;
  } cases[] = {
      {"2020-1-2", k20200102},
      {"2020/01/02 03:04:05", k20200102 + At(3, 4, 5)},
      {"2020.1.2 3:4", k20200102 + At(3, 4, 0)},
      {"2020年1月2日3时4分5秒", k20200102 + At(3, 4, 5)},
      {"2020年1月2日3时4分5秒以后", k20200102 + At(3, 4, 5)},
      {"２０２０年１月２日３时", k20200102 + At(3, 0, 0)},
      {"２０２０－０１－０２　０３：０４：０５", k20200102 + At(3, 4, 5)},
      {"20200102030405", k20200102 + At(3, 4, 5)},
      {"2024-2-29 23:59:59", 45351 + At(23, 59, 59)},
      {"100-1-1", kMinOleDate},
      {"9999-12-31", kMaxOleDate},
  };
  for (auto c : cases) {
    double date = -1;
    EXPECT_EQ(TextToDateTime(c.text, date), 1) << c.text;
    EXPECT_DOUBLE_EQ(date, c.date) << c.text;
  }
}

// Unlike NormaliseDateParts, parsing does not clamp: 30 February or hour 25 fails. So do a missing
// day, a second space before the time, and 分 where 秒 belongs.
TEST(DateText, TextToDateTimeRefusesInvalidParts) {
  const char* refused[] = {
      "2020-2-30", "2020-13-1", "99-1-1", "2020-1", "2020-1-2 3:4:5x", "2020-1-2 25:00", "2020-1-2 3:60",
      "2020-0-1",  "abc",       "",       "2020-1-2  3:00", "10000-1-1", "2020年1月2日3时4分5分",
  };
  for (const char* text : refused) {
    // The 7 must survive, since a refused text leaves the caller's date as it was.
    double date = 7;
    EXPECT_EQ(TextToDateTime(text, date), 0) << text;
    EXPECT_EQ(date, 7) << text;
  }
  double date = 7;
  EXPECT_EQ(TextToDateTime(nullptr, date), 0);
}
