// Number texts: the shared decimal text of every number type, Str, NumToText,
// Hex and Oct, and numbers in Chinese numerals (UNum, NumToRMB), called
// through the core command table as compiled programs call them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../commands/number_format.h"
#include "runtime_values.h"
#include "core_data_types.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using namespace kotest::slots;
// Indexes into CoreCommandTable, used by Call without a check. They must follow the table's order:
// if an entry is inserted before them, the tests still compile but run other commands.
constexpr int kStr = 90, kUNum = 114, kNumToRMB = 115, kNumToText = 116, kHex = 117, kOct = 118;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Copies the raw bytes of the value to the front of a zeroed slot. T alone decides how many bytes
// are written and nothing compares it with the type code, so callers spell the width out, as in
// uint8_t{200} or int64_t{0}.
template <class T>
ValueSlot Slot(TypeCode type, T value) {
  ValueSlot slot = {};
  std::memcpy(slot.value, &value, sizeof value);
  slot.type = type;
  return slot;
}

// Runs one command with the argument count taken from the list, so leaving an argument out differs
// from passing an Omitted() slot. The result slot starts zeroed and its type has to stay 0. A null
// text pointer comes back as "", so these tests cannot tell a null result from an empty text.
std::string Call(int number, std::vector<ValueSlot> args) {
  ValueSlot result = {};
  CoreCommandTable[number](&result, static_cast<int>(args.size()), args.data());
  EXPECT_EQ(result.type, 0u) << "the result type is fixed";
  const char* text;
  std::memcpy(&text, result.value, sizeof text);
  return text ? text : "";
}

// Only for number types: other types leave the buffer as it is, without a terminator. The 'x'
// filling makes sure that the terminator strlen finds was written by the formatter, whose answer
// must be the length without it.
std::string Formatted(const ValueSlot& value) {
  char buffer[kNumberTextSize];
  std::memset(buffer, 'x', sizeof buffer);
  int n = FormatNumberValue(&value, buffer);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

TEST(FormatNumberValue, EveryNumberType) {
  EXPECT_EQ(Formatted(Slot(TYPE_BYTE, uint8_t{200})), "200");
  EXPECT_EQ(Formatted(Slot(TYPE_SHORT, int16_t{-32768})), "-32768");
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
  // literal.
  EXPECT_EQ(Formatted(Int(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Formatted(Slot(TYPE_INT64, INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(Formatted(Slot(TYPE_INT64, INT64_MAX)), "9223372036854775807");
  EXPECT_EQ(Formatted(Slot(TYPE_INT64, int64_t{0})), "0");
  // 0.1f widened to double is about 0.1000000015; the six significant digits of a float text hide
  // that tail. The same limit turns 1234567 into 1.23457e+006 on the next line.
  EXPECT_EQ(Formatted(Slot(TYPE_FLOAT, 0.1f)), "0.1");
  EXPECT_EQ(Formatted(Slot(TYPE_FLOAT, 1234567.0f)), "1.23457e+006");
  EXPECT_EQ(Formatted(Double(0.1)), "0.1");
  EXPECT_EQ(Formatted(Double(1.0 / 3)), "0.3333333333333");
}

TEST(FormatNumberValue, OtherTypesLeaveTheBuffer) {
  for (TypeCode type : {TYPE_BOOL, TYPE_TEXT, TYPE_DATETIME, TYPE_BYTES, 0u, TYPE_INT | TYPE_ARRAY_FLAG}) {
    char buffer[8] = "keep";
    // The slot holds 1 whatever its type, so a formatter that followed it as a text or byte-set
    // pointer would read a bad address. The array flag alone is enough to make TYPE_INT a type
    // that is refused.
    ValueSlot value = Slot(type, int32_t{1});
    EXPECT_EQ(FormatNumberValue(&value, buffer), -1) << std::hex << type;
    EXPECT_STREQ(buffer, "keep");
  }
}

// An array value: the dimension count, the dimension sizes, the elements.
template <class T>
std::vector<uint8_t> ArrayValue(std::vector<int32_t> dimensions, std::vector<T> elements) {
  // For dimensions {2, 3} and six uint8_t elements this is 4 + 8 + 6 = 18 bytes. The product of
  // the dimensions is not compared with the element count, so the caller keeps them equal, and the
  // vector must outlive the Call that gets its data().
  std::vector<uint8_t> bytes(4 + 4 * dimensions.size() + sizeof(T) * elements.size());
  int32_t count = static_cast<int32_t>(dimensions.size());
  std::memcpy(bytes.data(), &count, 4);
  std::memcpy(bytes.data() + 4, dimensions.data(), 4 * dimensions.size());
  std::memcpy(bytes.data() + 4 + 4 * dimensions.size(), elements.data(), sizeof(T) * elements.size());
  return bytes;
}

TEST(Str, ValuesOfEveryKind) {
  // A byte set has the array layout: one dimension, its length 4, then the bytes. Str stops at the
  // zero byte, so 'c' is lost; the next set has no zero byte and ends by its length 2.
  const uint8_t setBytes[] = {1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 0, 'c'};
  EXPECT_EQ(Call(kStr, {Slot(TYPE_BYTES, &setBytes[0])}), "ab");
  const uint8_t noNul[] = {1, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'};
  EXPECT_EQ(Call(kStr, {Slot(TYPE_BYTES, &noNul[0])}), "xy");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_BYTES, static_cast<const uint8_t*>(nullptr))}), "");
  EXPECT_EQ(Call(kStr, {Bool(true)}), "真");
  EXPECT_EQ(Call(kStr, {Bool(false)}), "假");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_FLOAT, 0.1f)}), "0.1");
  EXPECT_EQ(Call(kStr, {Double(-2.5)}), "-2.5");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_INT64, int64_t{-12345678901})}), "-12345678901");
  const char* text = "文本";
  EXPECT_EQ(Call(kStr, {Slot(TYPE_TEXT, text)}), "文本");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_TEXT, static_cast<const char*>(nullptr))}), "");
  // Day number 0 is 1899-12-30, and a time of midnight is left out of the text.
  EXPECT_EQ(Call(kStr, {Slot(TYPE_DATETIME, 0.0)}), "1899年12月30日");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_SUBPTR, int32_t{0x401000})}), "");
  EXPECT_EQ(Call(kStr, {Slot(CORE_WINDOW, int32_t{5})}), "");  // a user type
  EXPECT_EQ(Call(kStr, {}), "");
}

TEST(Str, NumberArraysAreReadAsTextBytes) {
  auto shorts = ArrayValue<int16_t>({3}, {0x6261, 0x0063, 0x6565});  // "ab", "c" NUL, "ee"
  // Elements are stored low byte first, so the data reads 61 62 63 00 65 65 and the text ends at
  // the fourth byte.
  EXPECT_EQ(Call(kStr, {Slot(TYPE_SHORT | TYPE_ARRAY_FLAG, shorts.data())}), "abc");
  // Every element of a two-dimensional array, none of its sizes.
  auto grid = ArrayValue<uint8_t>({2, 3}, {'a', 'b', 'c', 'd', 'e', 'f'});
  EXPECT_EQ(Call(kStr, {Slot(TYPE_BYTE | TYPE_ARRAY_FLAG, grid.data())}), "abcdef");
  // The element's low byte is 'A'. The empty answer shows that a text array is not read as bytes
  // the way number arrays are.
  auto texts = ArrayValue<int32_t>({1}, {0x41});
  EXPECT_EQ(Call(kStr, {Slot(TYPE_TEXT | TYPE_ARRAY_FLAG, texts.data())}), "");
  EXPECT_EQ(Call(kStr, {Slot(TYPE_INT | TYPE_ARRAY_FLAG, static_cast<const void*>(nullptr))}), "");
}

// Places and separators are whole slots, not numbers, so that a case can pass Omitted() or a value
// of another type.
struct NumToTextCase {
  double value;
  ValueSlot places, separators;
  std::string text;
};

// Halves round away from zero (-2.5 to -3), and negative places round left of the point: 1250 with
// -2 gives 1300. Positive places pad with zeros, so 12.5 with 400 places gets 399 of them after
// the 5. Values in exponent form and the non-finite ones keep their text whatever the places and
// separators are.
TEST(NumToText, PlacesAndSeparators) {
  const NumToTextCase cases[] = {
      {3.14159, Int(2), Omitted(), "3.14"},
      {2, Int(3), Omitted(), "2.000"},
      {1234567.891, Int(2), Bool(true), "1,234,567.89"},
      {-1234, Omitted(), Bool(true), "-1,234"},
      {123, Omitted(), Bool(true), "123"},
      {123456, Omitted(), Bool(true), "123,456"},
      {-123456.5, Omitted(), Bool(true), "-123,456.5"},
      {1234567.5, Omitted(), Omitted(), "1234567.5"},
      {1.5, Int(3), Omitted(), "1.500"},
      {1.23456, Int(0), Omitted(), "1"},
      {1.005, Int(2), Omitted(), "1.01"},     // a hair below the half in binary
      {-2.5, Int(0), Omitted(), "-3"},
      {1250, Int(-2), Omitted(), "1300"},
      {0.1234567, Omitted(), Omitted(), "0.1234567"},
      {0.1, Int(0), Omitted(), "0"},
      {1234, Omitted(), Int(2), "1234"},       // separators only for exactly 1
      {1e20, Omitted(), Bool(true), "1e+020"},  // exponent form: no separators
      {1.5e20, Int(10), Omitted(), "1.5e+020"},  // nor zeros that would change it
      {0.000012345, Int(12), Omitted(), "1.2345e-005"},
      {kInf, Int(2), Bool(true), "1.#INF"},
      {kNaN, Int(3), Omitted(), "1.#QNAN"},
      {12.5, Int(400), Omitted(), "12.5" + std::string(399, '0')},
      {12.5, Int(-400), Omitted(), "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call(kNumToText, {Double(c.value), c.places, c.separators}), c.text) << c.value;
  // One argument only: the command must also cope with a count that stops before places and
  // separators.
  EXPECT_EQ(Call(kNumToText, {Double(5)}), "5");
}

TEST(HexAndOct, UnsignedDigits) {
  EXPECT_EQ(Call(kHex, {Int(255)}), "FF");
  EXPECT_EQ(Call(kHex, {Int(-1)}), "FFFFFFFF");
  EXPECT_EQ(Call(kHex, {Int(0)}), "0");
  EXPECT_EQ(Call(kHex, {Int(-2147483647 - 1)}), "80000000");
  EXPECT_EQ(Call(kOct, {Int(8)}), "10");
  // The 32 bits of -1 split into ten groups of three and two left over, hence a leading 3 and ten
  // 7s.
  EXPECT_EQ(Call(kOct, {Int(-1)}), "37777777777");
  EXPECT_EQ(Call(kOct, {Int(0)}), "0");
  EXPECT_EQ(Call(kOct, {Int(511)}), "777");
}

struct NumeralCase {
  double value;
  const char* capital;
  const char* ordinary;  // null: not checked
};

// Values are rounded to two decimals first, and the limit is tested on the rounded value:
// 9999999999999.998 becomes 1e13 and overflows. A run of zeros inside the number is read as one 零,
// as in 10001, and trailing zeros are silent. The part above 亿 may itself contain 万: 1.1e12 is
// 11000 亿, so 壹万壹仟亿.
TEST(UNum, ChineseNumerals) {
  const NumeralCase cases[] = {
      {12345.67, "壹万贰仟叁佰肆拾伍点陆柒", "一万二千三百四十五点六七"},
      {1001, "壹仟零壹", "一千零一"},
      {10001, "壹万零壹", nullptr},
      {100010000, "壹亿零壹万", "一亿零一万"},
      {100000, "壹拾万", "一十万"},
      {1e12, "壹万亿", nullptr},
      {1.1e12, "壹万壹仟亿", nullptr},
      {1050000, "壹佰零伍万", nullptr},
      {100000001, "壹亿零壹", nullptr},
      {3.05, "叁点零伍", nullptr},
      {-0.5, "负零点伍", "负零点五"},
      {2.999, "叁", nullptr},
      {0.1, "零点壹", nullptr},
      {0, "零", "零"},
      {-0.0, "零", nullptr},
      {9999999999999, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖", nullptr},
      {1e13, "溢出", "溢出"},
      {-1e13, "溢出", nullptr},
      {9999999999999.998, "溢出", nullptr},
      {999999999999.999, "壹万亿", nullptr},  // the cents carry into the integer part
      {kInf, "溢出", nullptr},
      {kNaN, "溢出", nullptr},
      {-kNaN, "溢出", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(kUNum, {Double(c.value)}), c.capital) << c.value;
    // An explicit false must give the same capital numerals as leaving the argument out.
    EXPECT_EQ(Call(kUNum, {Double(c.value), Bool(false)}), c.capital) << c.value;
    if (c.ordinary) {
      EXPECT_EQ(Call(kUNum, {Double(c.value), Bool(true)}), c.ordinary) << c.value;
    }
  }
}

TEST(NumToRMB, MoneyWords) {
  const NumeralCase cases[] = {
      {1.05, "壹元零伍分", "一元零五分"},
      {1.5, "壹元伍角整", nullptr},
      {100, "壹佰元整", "一百元整"},
      {0.5, "伍角整", nullptr},
      {100.05, "壹佰元零伍分", nullptr},
      {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分", "一亿二千三百四十五万六千七百八十九元一角二分"},
      {-3.2, "负叁元贰角整", nullptr},
      {0.004, "零", nullptr},
      {-0.004, "零", nullptr},
      {0.005, "壹分", nullptr},
      {0.05, "伍分", nullptr},
      {1000000, "壹佰万元整", nullptr},
      {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", nullptr},
      {1e13, "溢出", nullptr},
      {kInf, "溢出", nullptr},
      {-kInf, "溢出", nullptr},
      {kNaN, "溢出", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(kNumToRMB, {Double(c.value)}), c.capital) << c.value;
    if (c.ordinary) {
      EXPECT_EQ(Call(kNumToRMB, {Double(c.value), Bool(true)}), c.ordinary) << c.value;
    }
  }
}

}  // namespace
