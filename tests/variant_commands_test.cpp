// The variant commands: type numbers both ways, counts, values read from
// variants and array elements (coerced, or the default), variants and
// elements set from the language's values, arrays, byte sets and objects.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helper_table.h"
#include "object_peers.h"

using namespace kotest::objects;

namespace {
using VariantCommands = OleTest;

// A variant variable: a VARIANT on the runtime heap, cleared and freed when
// the variable goes.
struct Variant {
  // Owned by this struct, which is why copying is deleted: two owners would clear and free the
  // same block twice.
  VARIANT* v;
  Variant() : v(NewRuntimeVariant()) {}
  // Takes over a variant that a command returned, such as the result of kVariantGetVariant, so
  // that it is cleared and freed like one made here.
  explicit Variant(VARIANT* adopted) : v(adopted) {}
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  // VariantClear must come first: it releases the text, array or interface the value owns, while
  // HelperFree gives back just the VARIANT block itself.
  ~Variant() {
    VariantClear(v);
    HelperFree(v);
  }
  // The slot carries the pointer, not a copy, so commands change the variable in place even when a
  // helper takes it as const.
  ValueSlot Arg() const { return VariantArg(v); }
  VARTYPE vt() const { return V_VT(v); }
};

int Type(const Variant& v) { return AsInt(Call(kVariantGetType, {v.Arg()})); }
int Count(const Variant& v) { return AsInt(Call(kVariantGetCount, {v.Arg()})); }
// Without an element number the whole value is replaced. True means that the command answered 1.
bool Set(const Variant& v, ValueSlot value) { return AsInt(Call(kVariantSet, {v.Arg(), value})) == 1; }
// n is the running element number, counted from 1 across all dimensions, and not an index within
// the array's own bounds.
bool SetAt(const Variant& v, ValueSlot value, int n) { return AsInt(Call(kVariantSet, {v.Arg(), value, Int(n)})) == 1; }
// type is numbered differently from what Type() reports: 3 here makes an array of VT_I4, while a
// reported 3 means VT_BOOL.
bool CreateArray(const Variant& v, int type, int count) {
  return AsInt(Call(kVariantCreateArray, {v.Arg(), Int(type), Int(count)})) == 1;
}
std::string TextAt(const Variant& v, int n) { return AsText(Call(kVariantGetText, {v.Arg(), Int(n)})); }
double NumAt(const Variant& v, int n) { return AsDouble(Call(kVariantGetNum, {v.Arg(), Int(n)})); }

// Clears the old value first so that nothing it owned leaks, so v must already be initialised. The
// variant owns the new BSTR and frees it when cleared.
void SetBstr(VARIANT* v, const wchar_t* text) {
  VariantClear(v);
  V_VT(v) = VT_BSTR;
  V_BSTR(v) = SysAllocString(text);
}

void SetI4(VARIANT* v, LONG value) {
  VariantClear(v);
  V_VT(v) = VT_I4;
  V_I4(v) = value;
}

// The bounds of each dimension, first dimension first: {lower, count}.
using Bound = std::pair<LONG, LONG>;
// Reads V_ARRAY without looking at the type, so call it for array variants. The count is upper -
// lower + 1: an empty array with bounds 1 to 0 gives {1, 0}.
std::vector<Bound> Bounds(const Variant& v) {
  std::vector<Bound> bounds;
  SAFEARRAY* array = V_ARRAY(v.v);
  // SAFEARRAY dimensions are numbered from 1. A null array pointer ends the loop at once and gives
  // no bounds at all.
  for (UINT d = 1; array && d <= SafeArrayGetDim(array); ++d) {
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, d, &lower);
    SafeArrayGetUBound(array, d, &upper);
    bounds.push_back({lower, upper - lower + 1});
  }
  return bounds;
}

// A byte-set value: int32 1, the length, the bytes.
std::vector<uint8_t> ByteSet(std::string_view bytes) {
  // The header takes 8 bytes, so four bytes of data make a vector of 12. Callers pass data() to
  // the command and must keep the vector alive during the call.
  std::vector<uint8_t> set(8 + bytes.size());
  int32_t header[2] = {1, static_cast<int32_t>(bytes.size())};
  std::memcpy(set.data(), header, sizeof header);
  std::memcpy(set.data() + 8, bytes.data(), bytes.size());
  return set;
}

std::string BytesOf(const ValueSlot& result) {
  const auto* set = ValueOf<const uint8_t*>(result);
  // A null result gets its own marker, so the tests can tell "no byte set" from a byte set of
  // length 0.
  if (!set) return "<null>";
  return std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set));
}

// An array value: the dimension count, the sizes, then the elements.
template <class T>
std::vector<uint8_t> ValueArray(std::vector<int32_t> sizes, std::vector<T> elements) {
  // Everything is packed without padding: sizes {2, 2} with four int16_t elements give 4 + 8 + 8 =
  // 20 bytes. Pointer elements are stored as pointers, so what they point at must outlive the
  // call.
  std::vector<uint8_t> out;
  auto put = [&out](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  int32_t dimensions = static_cast<int32_t>(sizes.size());
  put(&dimensions, 4);
  for (int32_t size : sizes) put(&size, 4);
  for (const T& e : elements) put(&e, sizeof e);
  return out;
}

ValueSlot ArrayArg(TypeCode elementType, const std::vector<uint8_t>& array) {
  // The slot points into the vector. A temporary passed here lasts until the end of the full
  // expression, which covers a call such as Set(v, ArrayArg(...)).
  return Of(elementType | TYPE_ARRAY_FLAG, array.data());
}

ULONG Refs(IUnknown* object) {
  // Release returns the count after its own decrement, so the pair reads the current count and
  // leaves it unchanged. The object must not be null.
  object->AddRef();
  return object->Release();
}

TEST_F(VariantCommands, TypeNumbersFollowTheTableForValuesAndArrays) {
  struct Case {
    VARTYPE vt;
    int number;
  };
  // Several types share a number, so the mapping cannot be reversed exactly. For numbers 1 to 6
  // the array form is 6 higher: a text is 2 and an array of texts 8. An array of variants has 13,
  // although a single VT_VARIANT gives -1.
  const Case cases[] = {
      {VT_EMPTY, 0},  {VT_I2, 1},       {VT_I4, 1},     {VT_R4, 1},       {VT_R8, 1},       {VT_CY, 1},
      {VT_DECIMAL, 1}, {VT_I1, 1},      {VT_UI1, 1},    {VT_UI2, 1},      {VT_UI4, 1},      {VT_I8, 1},
      {VT_UI8, 1},    {VT_INT, 1},      {VT_UINT, 1},   {VT_HRESULT, 1},  {VT_BSTR, 2},     {VT_LPSTR, 2},
      {VT_LPWSTR, 2}, {VT_BOOL, 3},     {VT_DATE, 4},   {VT_FILETIME, 4}, {VT_DISPATCH, 5}, {VT_UNKNOWN, 5},
      {VT_ERROR, 6},  {VT_NULL, -1},    {VT_VOID, -1},  {VT_BLOB, -1},    {VT_RECORD, -1},  {VT_VARIANT, -1},
      {VT_ARRAY | VT_I4, 7},       {VT_ARRAY | VT_UI8, 7},      {VT_ARRAY | VT_BSTR, 8},
      {VT_ARRAY | VT_BOOL, 9},     {VT_ARRAY | VT_DATE, 10},    {VT_ARRAY | VT_UNKNOWN, 11},
      {VT_ARRAY | VT_DISPATCH, 11}, {VT_ARRAY | VT_ERROR, 12},  {VT_ARRAY | VT_VARIANT, 13},
      {VT_ARRAY | VT_EMPTY, 0},    {VT_ARRAY | VT_NULL, -1},    {VT_ARRAY | VT_RECORD, -1},
  };
  for (const Case& c : cases) {
    // Only the type is read: the value bytes stay zero.
    VARIANT v{};
    // This VARIANT is on the stack and owns nothing. It is not wrapped in Variant, whose
    // destructor would hand it to HelperFree.
    V_VT(&v) = c.vt;
    EXPECT_EQ(AsInt(Call(kVariantGetType, {VariantArg(&v)})), c.number) << "VARIANT type 0x" << std::hex << c.vt;
  }
}

TEST_F(VariantCommands, SetVariantTypeMakesEveryNumberThatGetTypeReportsBack) {
  struct Case {
    int number;
    VARTYPE vt;
  };
  const Case cases[] = {
      {0, VT_EMPTY},  {1, VT_I4},    {2, VT_BSTR}, {3, VT_BOOL},
      {4, VT_DATE},   {5, VT_DISPATCH}, {6, VT_ERROR},
      {7, VT_ARRAY | VT_I4},       {8, VT_ARRAY | VT_BSTR},  {9, VT_ARRAY | VT_BOOL},
      {10, VT_ARRAY | VT_DATE},    {11, VT_ARRAY | VT_DISPATCH}, {12, VT_ARRAY | VT_ERROR},
      {13, VT_ARRAY | VT_VARIANT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Variant v;
    // Starting from a text shows that the command replaces an existing value and does not rely on
    // an empty variable.
    SetBstr(v.v, L"old");
    ASSERT_EQ(AsInt(Call(kSetVariantType, {v.Arg(), Int(c.number)})), 1);
    EXPECT_EQ(v.vt(), c.vt);
    EXPECT_EQ(Type(v), c.number);
    if (c.vt & VT_ARRAY) {
      // The new array has one dimension with lower bound 1 and no elements, so its upper bound is
      // 0.
      EXPECT_EQ(Bounds(v), (std::vector<Bound>{{1, 0}}));
      EXPECT_EQ(Count(v), 0);
    } else {
      // A number 0, an empty text, false, date 0, a null object, error 0.
      switch (c.vt) {
        case VT_I4: EXPECT_EQ(V_I4(v.v), 0); break;
        case VT_BSTR: EXPECT_EQ(SysStringLen(V_BSTR(v.v)), 0u); break;
        case VT_BOOL: EXPECT_EQ(V_BOOL(v.v), VARIANT_FALSE); break;
        case VT_DATE: EXPECT_EQ(V_DATE(v.v), 0.0); break;
        case VT_DISPATCH: EXPECT_EQ(V_DISPATCH(v.v), nullptr); break;
        case VT_ERROR: EXPECT_EQ(V_ERROR(v.v), S_OK); break;
        default: break;
      }
    }
  }
  // 14 and -1 lie just outside the range 0 to 13. The command answers 0 but still empties the
  // variable, unlike a refused kVariantCreateArray, which keeps the old value.
  for (int number : {14, -1}) {
    Variant v;
    SetI4(v.v, 5);
    EXPECT_EQ(AsInt(Call(kSetVariantType, {v.Arg(), Int(number)})), 0) << number;
    EXPECT_EQ(v.vt(), VT_EMPTY) << number;
  }
}

TEST_F(VariantCommands, CountIsMinusOneForSingleValuesAndSpansEveryDimension) {
  Variant single, grid, none;
  SetI4(single.v, 6);
  EXPECT_EQ(Count(single), -1);
  // SAFEARRAYBOUND puts the element count before the lower bound, the reverse of Bound above. The
  // sizes here are 2 and 3, so the count is 2 * 3 = 6.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 1}};
  V_VT(grid.v) = VT_ARRAY | VT_I4;
  V_ARRAY(grid.v) = SafeArrayCreate(VT_I4, 2, bounds);
  EXPECT_EQ(Count(grid), 6);
  // An array without elements counts 0, which keeps it distinct from the -1 of a single value.
  ASSERT_TRUE(CreateArray(none, 3, 0));
  EXPECT_EQ(Count(none), 0);
}

TEST_F(VariantCommands, SingleValuesAreCoercedOrGiveTheDefault) {
  Variant number, word, yes, date;
  SetBstr(number.v, L"12.5");
  SetBstr(word.v, L"中文");
  V_VT(yes.v) = VT_BOOL;
  V_BOOL(yes.v) = VARIANT_TRUE;
  V_VT(date.v) = VT_DATE;
  V_DATE(date.v) = 45000.25;

  EXPECT_EQ(AsDouble(Call(kVariantGetNum, {number.Arg()})), 12.5);
  EXPECT_EQ(AsDouble(Call(kVariantGetNum, {word.Arg()})), 0.0);
  // VARIANT_TRUE is -1, and the conversion to a number keeps that sign. kVariantGetBool below
  // answers 1 for the same value.
  EXPECT_EQ(AsDouble(Call(kVariantGetNum, {yes.Arg()})), -1.0);
  EXPECT_EQ(AsText(Call(kVariantGetText, {word.Arg()})), "中文");
  EXPECT_EQ(AsInt(Call(kVariantGetBool, {yes.Arg()})), 1);
  EXPECT_EQ(AsInt(Call(kVariantGetBool, {word.Arg()})), 0);
  EXPECT_EQ(AsDouble(Call(kVariantGetDate, {date.Arg()})), 45000.25);
  // The default is the earliest OLE date, 1 January of the year 100. A 0.0 would be a valid date,
  // 30 December 1899.
  EXPECT_EQ(AsDouble(Call(kVariantGetDate, {word.Arg()})), -657434.0);
  // A text coerces to the bytes of its UTF-16 characters, a number to none.
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {number.Arg()})), std::string("1\0" "2\0.\0" "5\0", 8));
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {yes.Arg()})), "<null>");
  // An element number means nothing to a single value.
  EXPECT_EQ(AsDouble(Call(kVariantGetNum, {number.Arg(), Int(7)})), 12.5);

  // A value that is no object still yields a holder, one with a null interface, so the holder and
  // its content are checked separately.
  Object none(ValueOf<ComObjectHolder*>(Call(kVariantGetObject, {word.Arg()})));
  ASSERT_NE(none.holder, nullptr);
  EXPECT_EQ(none.get(), nullptr);
  // The result is a second variant with a BSTR of its own. Both destructors run here, so a shared
  // text would be freed twice.
  Variant copy(VariantOf(Call(kVariantGetVariant, {word.Arg()})));
  ASSERT_NE(copy.v, word.v);
  ASSERT_EQ(copy.vt(), VT_BSTR);
  EXPECT_NE(V_BSTR(copy.v), V_BSTR(word.v));
  EXPECT_STREQ(V_BSTR(copy.v), L"中文");
}

TEST_F(VariantCommands, CreatedArraysHaveLowerBoundOneAndRefuseNumbersOutside) {
  Variant texts;
  ASSERT_TRUE(CreateArray(texts, 6, 3));
  EXPECT_EQ(texts.vt(), VT_ARRAY | VT_BSTR);
  EXPECT_EQ(Bounds(texts), (std::vector<Bound>{{1, 3}}));
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(TextAt(texts, n), "") << n;

  EXPECT_TRUE(SetAt(texts, Text("末"), 3));
  EXPECT_EQ(TextAt(texts, 3), "末");
  EXPECT_TRUE(SetAt(texts, Int(12), 1)) << "a number is coerced to the element type";
  EXPECT_EQ(TextAt(texts, 1), "12");
  // With three elements, 0, 4 and -1 are out of range: a write answers false and a read gives the
  // default, an empty text. Element 3 must still hold its value afterwards.
  for (int n : {0, 4, -1}) {
    EXPECT_FALSE(SetAt(texts, Text("x"), n)) << n;
    EXPECT_EQ(TextAt(texts, n), "") << n;
  }
  EXPECT_EQ(TextAt(texts, 3), "末");

  // Indexed by type - 1: type 3 makes VT_I4 and type 10 makes VT_VARIANT.
  const VARTYPE created[] = {VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8, VT_BSTR, VT_BOOL, VT_DATE, VT_UNKNOWN, VT_VARIANT};
  for (int type = 1; type <= 10; ++type) {
    Variant v;
    ASSERT_TRUE(CreateArray(v, type, 2)) << type;
    EXPECT_EQ(v.vt(), VT_ARRAY | created[type - 1]) << type;
  }
  struct Refused {
    int type, count;
  };
  // Types 11 and 0 lie just outside 1 to 10, and the last case has a negative count. A refusal
  // must leave the variable's old number 7 untouched.
  for (Refused r : {Refused{11, 3}, Refused{0, 3}, Refused{3, -1}}) {
    Variant v;
    SetI4(v.v, 7);
    EXPECT_FALSE(CreateArray(v, r.type, r.count)) << r.type << ", " << r.count;
    EXPECT_EQ(v.vt(), VT_I4);
    EXPECT_EQ(V_I4(v.v), 7);
  }
}

TEST_F(VariantCommands, ElementsAreNumberedFirstDimensionFastest) {
  Variant grid;
  // The first dimension has 2 elements from index 1, the second has 3 from index 0. The different
  // lower bounds show that numbering does not depend on them.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  V_VT(grid.v) = VT_ARRAY | VT_I4;
  V_ARRAY(grid.v) = array;
  for (LONG i = 1; i <= 2; ++i)
    for (LONG j = 0; j <= 2; ++j) {
      LONG at[2] = {i, j};
      // Each value spells its own indices: 21 is the element at {2, 1}.
      LONG value = 10 * i + j;
      ASSERT_EQ(SafeArrayPutElement(array, at, &value), S_OK);
    }
  // The number of element {i, j} is (i - 1) + 2 * j + 1. For {2, 1} that is 1 + 2 + 1 = 4, and the
  // fourth value is 21.
  const double expected[] = {10, 20, 11, 21, 12, 22};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(NumAt(grid, n), expected[n - 1]) << n;
  EXPECT_EQ(NumAt(grid, 7), 0.0);
  EXPECT_EQ(AsDouble(Call(kVariantGetNum, {grid.Arg()})), 0.0) << "a whole array is no number";

  // Writing must use the same numbering as reading, so number 4 has to land at {2, 1}. The check
  // reads the SAFEARRAY directly, without going through the commands.
  ASSERT_TRUE(SetAt(grid, Int(99), 4));
  LONG at[2] = {2, 1};
  LONG stored = 0;
  ASSERT_EQ(SafeArrayGetElement(array, at, &stored), S_OK);
  EXPECT_EQ(stored, 99);
  EXPECT_FALSE(SetAt(grid, Int(1), 7));
}

TEST_F(VariantCommands, ByteSetsRoundTripThroughGetBin) {
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  const std::string bytes("\x00\x01\xFFz", 4);
  std::vector<uint8_t> set = ByteSet(bytes);
  Variant v;
  ASSERT_TRUE(Set(v, Of(TYPE_BYTES, set.data())));
  EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(Bounds(v), (std::vector<Bound>{{1, 4}}));
  EXPECT_EQ(Type(v), 7);
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {v.Arg()})), bytes);
  // The third byte is 0xFF and is read as unsigned, so it gives 255 and not -1.
  EXPECT_EQ(NumAt(v, 3), 255.0);

  // Bytes of signed elements too; none of an empty array or of other elements.
  Variant signedBytes, empty, ints;
  V_VT(signedBytes.v) = VT_ARRAY | VT_I1;
  V_ARRAY(signedBytes.v) = SafeArrayCreateVector(VT_I1, 0, 2);
  // Elements are one byte wide, so index 1 is the second element. The first keeps the zero it was
  // created with.
  static_cast<char*>(V_ARRAY(signedBytes.v)->pvData)[1] = 'q';
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {signedBytes.Arg()})), std::string("\0q", 2));
  // A null byte set is accepted and becomes an array without elements, not an empty variant.
  ASSERT_TRUE(Set(empty, Of(TYPE_BYTES, static_cast<const uint8_t*>(nullptr))));
  EXPECT_EQ(Bounds(empty), (std::vector<Bound>{{1, 0}}));
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {empty.Arg()})), "<null>");
  ASSERT_TRUE(CreateArray(ints, 3, 2));
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {ints.Arg()})), "<null>");

  // Into an element only of an array of variants.
  EXPECT_FALSE(SetAt(ints, Of(TYPE_BYTES, set.data()), 1));
  Variant mixed;
  ASSERT_TRUE(CreateArray(mixed, 10, 2));
  ASSERT_TRUE(SetAt(mixed, Of(TYPE_BYTES, set.data()), 2));
  // The byte set sits as an array inside element 2 and comes back whole. Element 1 was not set, so
  // it has no bytes to give.
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {mixed.Arg(), Int(2)})), bytes);
  EXPECT_EQ(BytesOf(Call(kVariantGetBin, {mixed.Arg(), Int(1)})), "<null>");
}

TEST_F(VariantCommands, ArrayValuesBecomeArraysWithLowerBoundOne) {
  VARIANT seven;
  // Needed before SetI4, which clears the variant first and would otherwise act on uninitialised
  // memory.
  VariantInit(&seven);
  SetI4(&seven, 7);
  struct Case {
    const char* name;
    TypeCode type;
    std::vector<uint8_t> array;
    VARTYPE vt;
    std::vector<double> numbers;
  };
  // The numbers are what NumAt must read back. Two dimensions of 2 by 2 flatten to four elements
  // in stored order. 0x1'0000'0005 keeps its low 32 bits, 5. The logical 5 counts as true, so -1,
  // and a null variant pointer reads as 0.
  const Case cases[] = {
      {"int", TYPE_INT, ValueArray<int32_t>({3}, {1, -2, 3}), VT_I4, {1, -2, 3}},
      {"two dimensions, all elements", TYPE_SHORT, ValueArray<int16_t>({2, 2}, {1, 2, 3, 4}), VT_I2, {1, 2, 3, 4}},
      {"byte", TYPE_BYTE, ValueArray<uint8_t>({2}, {200, 1}), VT_UI1, {200, 1}},
      {"64-bit by its low bits", TYPE_INT64, ValueArray<int64_t>({2}, {0x1'0000'0005, -3}), VT_I4, {5, -3}},
      {"double", TYPE_DOUBLE, ValueArray<double>({2}, {2.5, -1}), VT_R8, {2.5, -1}},
      {"logical as -1 and 0", TYPE_BOOL, ValueArray<int32_t>({3}, {1, 0, 5}), VT_BOOL, {-1, 0, -1}},
      {"variant, copied", TYPE_VARIANT, ValueArray<VARIANT*>({2}, {&seven, nullptr}), VT_VARIANT, {7, 0}},
      {"no elements", TYPE_INT, ValueArray<int32_t>({0}, {}), VT_I4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant v;
    ASSERT_TRUE(Set(v, ArrayArg(c.type, c.array)));
    EXPECT_EQ(v.vt(), VT_ARRAY | c.vt);
    EXPECT_EQ(Bounds(v), (std::vector<Bound>{{1, static_cast<LONG>(c.numbers.size())}}));
    for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(NumAt(v, static_cast<int>(i + 1)), c.numbers[i]) << i;
  }

  Variant texts;
  ASSERT_TRUE(Set(texts, ArrayArg(TYPE_TEXT, ValueArray<const char*>({3}, {"a", "中", nullptr}))));
  EXPECT_EQ(texts.vt(), VT_ARRAY | VT_BSTR);
  EXPECT_EQ(TextAt(texts, 1), "a");
  EXPECT_EQ(TextAt(texts, 2), "中");
  EXPECT_EQ(TextAt(texts, 3), "");

  // These element types have no array form here. Set answers false, and the old number is gone:
  // the variable ends up empty.
  for (TypeCode refused : {TYPE_BYTES, TYPE_SUBPTR}) {
    Variant v;
    SetI4(v.v, 1);
    EXPECT_FALSE(Set(v, ArrayArg(refused, ValueArray<void*>({1}, {nullptr})))) << std::hex << refused;
    EXPECT_EQ(v.vt(), VT_EMPTY);
  }
  // An array into an element needs an array of variants.
  Variant ints, variants;
  ASSERT_TRUE(CreateArray(ints, 3, 2));
  EXPECT_FALSE(SetAt(ints, ArrayArg(TYPE_INT, cases[0].array), 1));
  ASSERT_TRUE(CreateArray(variants, 10, 2));
  ASSERT_TRUE(SetAt(variants, ArrayArg(TYPE_INT, cases[0].array), 2));
  // The inner array comes out as a variant that this object owns and frees. Its second element is
  // the -2 of the first case.
  Variant inner(VariantOf(Call(kVariantGetVariant, {variants.Arg(), Int(2)})));
  EXPECT_EQ(inner.vt(), VT_ARRAY | VT_I4);
  EXPECT_EQ(NumAt(inner, 2), -2);
  VariantClear(&seven);
}

TEST_F(VariantCommands, ObjectsGoInAsIUnknownWithAReference) {
  Object dict, empty;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // Later counts are compared with this measured base, so the test does not depend on how many
  // references the dictionary starts with.
  const ULONG base = Refs(dict.get());
  {
    Variant v;
    ASSERT_TRUE(Set(v, dict.Arg()));
    EXPECT_EQ(v.vt(), VT_UNKNOWN);
    EXPECT_EQ(Type(v), 5);
    EXPECT_EQ(Refs(dict.get()), base + 1);
    {
      // The returned holder has its own reference: one for v and one for back make base + 2. The
      // inner block ends back before the next count is taken.
      Object back(ValueOf<ComObjectHolder*>(Call(kVariantGetObject, {v.Arg()})));
      EXPECT_EQ(AsInt(Call(kObjIsEqual, {back.Arg(), dict.Arg()})), 1);
      EXPECT_EQ(Refs(dict.get()), base + 2);
    }
    // Setting an empty object empties the variant, which releases the dictionary and brings the
    // count back to base.
    ASSERT_TRUE(Set(v, empty.Arg()));
    EXPECT_EQ(v.vt(), VT_EMPTY);
    EXPECT_EQ(Refs(dict.get()), base);
  }
  {
    Variant objects;
    // Array type 9 has VT_UNKNOWN elements, which start as null. Element 1 stays unset and must
    // give a holder without an interface.
    ASSERT_TRUE(CreateArray(objects, 9, 2));
    ASSERT_TRUE(SetAt(objects, dict.Arg(), 2));
    EXPECT_EQ(Refs(dict.get()), base + 1);
    Object second(ValueOf<ComObjectHolder*>(Call(kVariantGetObject, {objects.Arg(), Int(2)})));
    Object first(ValueOf<ComObjectHolder*>(Call(kVariantGetObject, {objects.Arg(), Int(1)})));
    EXPECT_EQ(AsInt(Call(kObjIsEqual, {second.Arg(), dict.Arg()})), 1);
    ASSERT_NE(first.holder, nullptr);
    EXPECT_EQ(first.get(), nullptr);
  }
  // The array and both holders are gone at the end of the block, so a count above base would mean
  // a leaked reference.
  EXPECT_EQ(Refs(dict.get()), base);
  {
    // An array of objects: a reference each, empty ones as null.
    Variant objects;
    ASSERT_TRUE(Set(objects, ArrayArg(TYPE_COMOBJECT, ValueArray<ComObjectHolder*>({2}, {dict.holder, empty.holder}))));
    EXPECT_EQ(objects.vt(), VT_ARRAY | VT_UNKNOWN);
    EXPECT_EQ(Refs(dict.get()), base + 1);
  }
  EXPECT_EQ(Refs(dict.get()), base);
}

TEST_F(VariantCommands, ElementsOfVariantArraysHoldAnyValue) {
  Variant items, source;
  ASSERT_TRUE(CreateArray(items, 10, 4));
  SetBstr(source.v, L"源");
  ASSERT_TRUE(SetAt(items, Int(5), 1));
  ASSERT_TRUE(SetAt(items, Text("五"), 2));
  ASSERT_TRUE(SetAt(items, source.Arg(), 4));
  EXPECT_EQ(TextAt(items, 1), "5");
  EXPECT_EQ(TextAt(items, 2), "五");
  EXPECT_EQ(TextAt(items, 4), "源");
  EXPECT_EQ(NumAt(items, 1), 5.0);
  EXPECT_EQ(AsDouble(Call(kVariantGetDate, {items.Arg(), Int(2)})), -657434.0);
  {
    Variant second(VariantOf(Call(kVariantGetVariant, {items.Arg(), Int(2)})));
    EXPECT_EQ(second.vt(), VT_BSTR);
    // Element 3 was not set and gives VT_EMPTY. Number 5, past the four elements, also gives a
    // usable empty variant and not a null pointer.
    Variant third(VariantOf(Call(kVariantGetVariant, {items.Arg(), Int(3)})));
    EXPECT_EQ(third.vt(), VT_EMPTY);
    Variant past(VariantOf(Call(kVariantGetVariant, {items.Arg(), Int(5)})));
    ASSERT_NE(past.v, nullptr);
    EXPECT_EQ(past.vt(), VT_EMPTY);
  }
  // Without a number: the whole array as a variant (a copy), as nothing else.
  Variant whole(VariantOf(Call(kVariantGetVariant, {items.Arg()})));
  ASSERT_EQ(whole.vt(), VT_ARRAY | VT_VARIANT);
  EXPECT_NE(V_ARRAY(whole.v), V_ARRAY(items.v));
  EXPECT_EQ(TextAt(whole, 2), "五");
  EXPECT_EQ(AsText(Call(kVariantGetText, {items.Arg()})), "");
}

TEST_F(VariantCommands, CopyIsDeepAndClearZeroesAllSixteenBytes) {
  Variant source, copy;
  SetBstr(source.v, L"复制");
  Call(kVariantCopy, {copy.Arg(), source.Arg()});
  ASSERT_EQ(copy.vt(), VT_BSTR);
  EXPECT_NE(V_BSTR(copy.v), V_BSTR(source.v));
  EXPECT_STREQ(V_BSTR(copy.v), L"复制");

  Variant grid, gridCopy;
  ASSERT_TRUE(CreateArray(grid, 3, 2));
  // An array must be duplicated as well: with a shared SAFEARRAY, both destructors would destroy
  // the same one.
  Call(kVariantCopy, {gridCopy.Arg(), grid.Arg()});
  EXPECT_NE(V_ARRAY(gridCopy.v), V_ARRAY(grid.v));
  EXPECT_EQ(Count(gridCopy), 2);

  // VariantClear is only bound to reset the type, so a reserved field set to a nonzero value shows
  // whether the command zeroes the whole structure.
  copy.v->wReserved1 = 0x1234;
  Call(kVariantClear, {copy.Arg()});
  const VARIANT zero{};
  EXPECT_EQ(std::memcmp(copy.v, &zero, sizeof zero), 0);
}

TEST_F(VariantCommands, TheLastObjectErrorIsLeftAlone) {
  // Starting from an error other than OBJERR_NONE shows both a command that resets the stored
  // error and one that overwrites it.
  SetObjError(OBJERR_EXCEPTION);
  Variant v;
  // Type 11 is refused, so the write to element 5 meets no array. The next call makes an empty
  // array, in which element 1 is out of range. The answers do not matter here, just the stored
  // error.
  CreateArray(v, 11, 1);
  SetAt(v, Int(1), 5);
  Call(kSetVariantType, {v.Arg(), Int(7)});
  Call(kVariantGetDate, {v.Arg(), Int(1)});
  EXPECT_EQ(LastError(), OBJERR_EXCEPTION);
  // The stored error is put back so that it does not carry over into later tests.
  SetObjError(OBJERR_NONE);
}
}  // namespace
