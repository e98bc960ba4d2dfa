// SortAry and ZeroAry on number array variables, called by number with the
// variable's address as compiled code passes it.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"

using namespace kotest::slots;

namespace {
enum : int { kSortAry = 63, kZeroAry = 561 };

// A one-dimensional array value of T, with guard elements after it that no
// command may touch.
template <typename T>
struct ArrayVariable {
  static constexpr int kGuards = 4;
  std::vector<uint8_t> block;
  int32_t* variable = nullptr;
  int count = 0;
  T guard{};

  // The block holds the number of dimensions (1), the length, and the elements from byte 8,
  // followed by the guards. Three int32_t elements take 8 + 4 * 7 = 36 bytes.
  ArrayVariable(std::vector<T> elements, T guardValue = T{}) : count(static_cast<int>(elements.size())), guard(guardValue) {
    block.resize(8 + sizeof(T) * (elements.size() + kGuards));
    int32_t header[2] = {1, count};
    std::memcpy(block.data(), header, 8);
    for (int i = 0; i < count + kGuards; ++i) {
      T v = i < count ? elements[i] : guard;
      std::memcpy(block.data() + 8 + sizeof(T) * i, &v, sizeof v);
    }
    // This points into the object's own block, so a copied ArrayVariable would still name the
    // block of the one it was copied from.
    variable = reinterpret_cast<int32_t*>(block.data());
  }
  // Reads through variable, not block, so the test sees the array the variable names after the
  // command, even if the command has replaced it.
  T At(int i) const {
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(variable) + 8 + sizeof(T) * i, sizeof v);
    return v;
  }
  std::vector<T> Elements() const {
    std::vector<T> out;
    for (int i = 0; i < count; ++i) out.push_back(At(i));
    return out;
  }
  // The guards are looked for in the original block and compared byte by byte, which would also
  // work for a NaN guard.
  bool GuardsIntact() const {
    for (int i = count; i < count + kGuards; ++i)
      if (std::memcmp(block.data() + 8 + sizeof(T) * i, &guard, sizeof guard) != 0) return false;
    return true;
  }
  // The slot carries the address of the variable, not of the array, so a command can make the
  // variable name another array. The slot is usable only while this object lives.
  ValueSlot Arg(TypeCode type) { return Of(type | TYPE_ARRAY_FLAG, &variable); }
};

// Leaving ascending out sends an omitted argument, which tests the command's own default.
template <typename T>
std::vector<T> Sorted(TypeCode type, std::vector<T> elements, ValueSlot ascending = Omitted()) {
  ArrayVariable<T> v(std::move(elements));
  Call(kSortAry, {v.Arg(type), ascending});
  EXPECT_TRUE(v.GuardsIntact());
  return v.Elements();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(SortAry, EachNumberTypeByItsOwnOrder) {
  using I = std::vector<int32_t>;
  EXPECT_EQ(Sorted<int32_t>(TYPE_INT, {3, -1, 2}), (I{-1, 2, 3}));
  EXPECT_EQ(Sorted<int32_t>(TYPE_INT, {3, -1, 2}, Bool(true)), (I{-1, 2, 3}));
  EXPECT_EQ(Sorted<int32_t>(TYPE_INT, {3, -1, 2}, Bool(false)), (I{3, 2, -1}));
  // Read as a signed byte, 200 would be -56 and come first.
  EXPECT_EQ(Sorted<uint8_t>(TYPE_BYTE, {200, 5}), (std::vector<uint8_t>{5, 200})) << "bytes are unsigned";
  // The two extremes lie 65535 apart, which does not fit in 16 bits, so an order taken from a
  // 16-bit difference would fail here.
  EXPECT_EQ(Sorted<int16_t>(TYPE_SHORT, {-2, 0x7FFF, -0x8000, 7}), (std::vector<int16_t>{-0x8000, -2, 7, 0x7FFF}));
  // The low 32 bits of all three values are zero; a comparison that dropped the upper half would
  // see them as equal.
  EXPECT_EQ(Sorted<int64_t>(TYPE_INT64, {1LL << 40, -(1LL << 40), 0}),
            (std::vector<int64_t>{-(1LL << 40), 0, 1LL << 40}));
  EXPECT_EQ(Sorted<float>(TYPE_FLOAT, {2.5f, -0.5f, 1.0f}), (std::vector<float>{-0.5f, 1.0f, 2.5f}));
  EXPECT_EQ(Sorted<double>(TYPE_DOUBLE, {1e300, -kInf, 0.25}), (std::vector<double>{-kInf, 0.25, 1e300}));
}

TEST(SortAry, NotANumberGoesAfterEveryNumberAndTheSortStaysInTheArray) {
  // Enough elements for the sort to partition, NaNs spread among them.
  std::vector<double> values;
  // Every seventh value is a NaN, the others are whole numbers from -50 to 50: i = 1 gives 37 - 50
  // = -13, and i = 3 gives 111 - 101 - 50 = -40.
  for (int i = 0; i < 200; ++i) values.push_back(i % 7 == 0 ? kNaN : std::fmod(i * 37.0, 101.0) - 50.0);
  for (bool ascending : {true, false}) {
    // The guard 12345 lies outside the range of the values, so an element moved past the end would
    // show.
    ArrayVariable<double> v(values, 12345.0);
    Call(kSortAry, {v.Arg(TYPE_DOUBLE), Bool(ascending)});
    ASSERT_TRUE(v.GuardsIntact()) << ascending;
    std::vector<double> got = v.Elements();
    size_t nans = 0;
    for (double d : got) nans += std::isnan(d) ? 1 : 0;
    // The multiples of 7 from 0 to 196 are 29, so no NaN was lost or duplicated.
    EXPECT_EQ(nans, 29u);
    // Ascending: the numbers rising, then the NaNs; descending the reverse.
    size_t numbersFrom = ascending ? 0 : nans, numbersTo = ascending ? got.size() - nans : got.size();
    // The numbers must fill places 0 to 170 when ascending and 29 to 199 when descending, with
    // NaNs in all the other places.
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(std::isnan(got[i]), i < numbersFrom || i >= numbersTo) << i << (ascending ? " ascending" : " descending");
    // Starting one past numbersFrom keeps both neighbours numbers; a comparison with a NaN would
    // be false in either direction.
    for (size_t i = numbersFrom + 1; i < numbersTo; ++i)
      EXPECT_TRUE(ascending ? got[i - 1] <= got[i] : got[i - 1] >= got[i]) << i;
  }
}

TEST(SortAry, AllElementsOfEveryDimensionAreSorted) {
  // Two dimensions need a count and two lengths, so the elements start at byte 12, not 8 as in
  // ArrayVariable.
  std::vector<uint8_t> block(4 + 8 + 4 * 6);
  int32_t header[3] = {2, 2, 3};
  // The values fall across both rows of three. Sorting each row by itself would give 3, 4, 5, 0,
  // 1, 2 and fail.
  int32_t elements[6] = {5, 4, 3, 2, 1, 0};
  std::memcpy(block.data(), header, sizeof header);
  std::memcpy(block.data() + 12, elements, sizeof elements);
  int32_t* variable = reinterpret_cast<int32_t*>(block.data());
  Call(kSortAry, {Of(TYPE_INT | TYPE_ARRAY_FLAG, &variable)});
  int32_t got[6];
  std::memcpy(got, block.data() + 12, sizeof got);
  EXPECT_EQ(std::vector<int32_t>(got, got + 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ZeroAry, EveryElementOfANumberArrayBecomesZero) {
  // The guards are nonzero here, since zeroing past the end would not show on guards of zero.
  ArrayVariable<int32_t> ints({3, -1, 2}, 77);
  Call(kZeroAry, {ints.Arg(TYPE_INT)});
  EXPECT_EQ(ints.Elements(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_TRUE(ints.GuardsIntact());
  ArrayVariable<double> doubles({kNaN, -2.5}, 9.0);
  Call(kZeroAry, {doubles.Arg(TYPE_DOUBLE)});
  EXPECT_EQ(doubles.Elements(), (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(doubles.GuardsIntact());
}

TEST(ArrayCommands, ArraysOfOtherTypesAndEmptyVariablesAreLeftAlone) {
  const char* texts[] = {"b", "a"};
  for (TypeCode type : {TYPE_TEXT, TYPE_BOOL, TYPE_DATETIME, TYPE_BYTES}) {
    // The elements are the addresses of the texts, "b" before "a", so sorting by content would
    // swap them. Storing an address in a uint32_t relies on a 32-bit build.
    ArrayVariable<uint32_t> v({reinterpret_cast<uint32_t>(texts[0]), reinterpret_cast<uint32_t>(texts[1])});
    int32_t* before = v.variable;
    for (int command : {kSortAry, kZeroAry}) {
      Call(command, {v.Arg(type)});
      // The variable must not even be given a copy of the array.
      EXPECT_EQ(v.variable, before) << std::hex << type;
      EXPECT_EQ(v.At(0), reinterpret_cast<uint32_t>(texts[0])) << std::hex << type;
      EXPECT_EQ(v.At(1), reinterpret_cast<uint32_t>(texts[1])) << std::hex << type;
    }
  }
  // Three ways to have no array: a variable that is null, a null address of a variable, and no
  // argument at all. The last two pass if the call simply returns.
  int32_t* none = nullptr;
  for (int command : {kSortAry, kZeroAry}) {
    Call(command, {Of(TYPE_INT | TYPE_ARRAY_FLAG, &none)});
    EXPECT_EQ(none, nullptr);
    Call(command, {Of(TYPE_INT | TYPE_ARRAY_FLAG, static_cast<int32_t**>(nullptr))});
    Call(command, {});
  }
}

// An array still lying in the image's constant data is copied out first:
// the variable names the sorted (or zeroed) copy, the image keeps its own.
SCENARIO(ArrayCommands, AnArrayInConstantDataIsMadeWritableFirst) {
  // A whole array value: one dimension, three elements, then 3, -1 and 2. It is placed twice, five
  // integers apart, so that each command gets its own.
  const int32_t original[] = {1, 3, 3, -1, 2};
  ImageBuilder b = kotest::NewProgram(0);
  std::vector<uint8_t> bytes(sizeof original * 2);
  std::memcpy(bytes.data(), original, sizeof original);
  std::memcpy(bytes.data() + sizeof original, original, sizeof original);
  uint32_t at = b.addConstBytes(bytes);
  b.code().ret();
  Image img = b.build();
  uint8_t* image = Place(img);
  theApp.LoadImage(image, 0, nullptr);
  auto* inImage = reinterpret_cast<int32_t*>(image + img.layout.constant.data + at);
  // Without this check the test could pass on an array that was never recognised as constant data.
  ASSERT_NE(theApp.FindImageConstEnd(inImage), nullptr);

  struct Case {
    int command;
    int32_t* array;
    std::vector<int32_t> want;
  } cases[] = {{kSortAry, inImage, {-1, 2, 3}}, {kZeroAry, inImage + 5, {0, 0, 0}}};
  for (const Case& c : cases) {
    // The command changes this local pointer, while c.array keeps the address in the image for the
    // comparisons.
    int32_t* variable = c.array;
    Call(c.command, {Of(TYPE_INT | TYPE_ARRAY_FLAG, &variable)});
    ASSERT_NE(variable, c.array) << c.command;
    EXPECT_EQ(theApp.FindImageConstEnd(variable), nullptr);
    // The copy must bring its header along, one dimension of three elements, before the changed
    // elements.
    EXPECT_EQ(std::vector<int32_t>(variable, variable + 2), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(std::vector<int32_t>(variable + 2, variable + 5), c.want) << c.command;
    EXPECT_EQ(std::memcmp(c.array, original, sizeof original), 0) << "the image is unchanged";
  }
}
