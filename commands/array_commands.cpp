// The commands that act on a whole number array variable in place: sorting
// and zeroing. Argument 0 is the address of the caller's variable (which
// holds the array value) typed with the element type; arrays of anything but
// the six number types are left alone. An array still lying in the image's
// constant data is copied out first, and the variable updated.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "command_args.h"
#include "command_functions.h"
#include "helper_services.h"
#include "value_services.h"

using namespace cmdargs;

namespace {

struct WritableArray {
  void* elements = nullptr;
  int count = 0;
  TypeCode type = 0;
};

// The variable's elements, made writable; none for an absent variable, an
// empty one, or one whose elements are not numbers.
WritableArray NumberArrayArg(int argc, ValueSlot* args) {
  WritableArray array;
  if (!ArgGiven(argc, args, 0)) return array;
  array.type = args[0].type & ~TYPE_ARRAY_FLAG;
  int size = NumberTypeSize(array.type);
  auto** variable = SlotValue<int32_t**>(args[0]);
  if (size == 0 || !variable || !*variable) return array;
  MakeArrayWritable(size, variable);
  array.elements = GetArrayElements(*variable, &array.count);
  return array;
}

// Integers by value; floating-point numbers by value with not-a-number after
// every number, so that the order stays total and the sort within the array.
template <typename T>
bool Before(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
  }
  return a < b;
}

template <typename T>
void SortElements(void* elements, int count, bool ascending) {
  T* first = static_cast<T*>(elements);
  if (ascending)
    std::sort(first, first + count, Before<T>);
  else
    std::sort(first, first + count, [](T a, T b) { return Before(b, a); });
}

}  // namespace

extern "C" void __cdecl CmdSortAry(ValueSlot*, int argc, ValueSlot* args) {
  WritableArray array = NumberArrayArg(argc, args);
  if (array.count <= 1) return;
  bool ascending = ArgBool(argc, args, 1, true);
  switch (array.type) {
    case TYPE_BYTE: SortElements<uint8_t>(array.elements, array.count, ascending); break;
    case TYPE_SHORT: SortElements<int16_t>(array.elements, array.count, ascending); break;
    case TYPE_INT: SortElements<int32_t>(array.elements, array.count, ascending); break;
    case TYPE_INT64: SortElements<int64_t>(array.elements, array.count, ascending); break;
    case TYPE_FLOAT: SortElements<float>(array.elements, array.count, ascending); break;
    case TYPE_DOUBLE: SortElements<double>(array.elements, array.count, ascending); break;
    default: break;
  }
}

extern "C" void __cdecl CmdZeroAry(ValueSlot*, int argc, ValueSlot* args) {
  WritableArray array = NumberArrayArg(argc, args);
  if (array.count > 0) std::memset(array.elements, 0, static_cast<size_t>(array.count) * NumberTypeSize(array.type));
}
