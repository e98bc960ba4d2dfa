/*
 * Gives program images file search, array copying and property access through a table of
 * addresses, and gives commands a uniform way to read their arguments. A lazy argument is first
 * run through EvaluateLazyArg, and whoever asked for the value then owns any text or byte-set
 * block it returned. Arguments passed directly stay the property of the caller and are not freed
 * here.
 */
#include "helper_services.h"

#include <cstring>

#include "conversions.h"
#include "helper_table.h"
#include "property_access.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"

namespace {
constexpr char kConditionNotBool[] = "用作进行条件判断的子语句参数只能接受逻辑型数据";

// The mask -1 takes everything but directories, and 0 takes only entries with none of the
// read-only, hidden, system, directory and archive bits (0x37). Another mask needs just one bit in
// common: 0x12 accepts a hidden file as well as a directory.
bool Accepts(DWORD attributes, int mask) {
  if (mask == -1) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (mask == 0) return (attributes & 0x37) == 0;
  return (attributes & static_cast<DWORD>(mask)) != 0;
}
}  // namespace

// The order must match the HelperService enumeration, whose values index this table.
extern "C" const uint32_t HelperServiceTable[6] = {
    reinterpret_cast<uint32_t>(&FindFile),        reinterpret_cast<uint32_t>(&CloseFindHandle),
    reinterpret_cast<uint32_t>(&MakeArrayWritable), reinterpret_cast<uint32_t>(&SetImageCleanup),
    reinterpret_cast<uint32_t>(&ReadObjectProperty), reinterpret_cast<uint32_t>(&WriteObjectProperty),
};

// A non-empty pattern starts a new search, closing the one in *search; a null or empty pattern
// continues it. *search must therefore be null or an open handle on entry. When nothing more
// matches, the handle is closed and set to null, so a further continuation answers null.
extern "C" char* __cdecl FindFile(const char* pattern, int attributeMask, int allFiles, HANDLE* search) {
  int mask = allFiles ? -1 : (attributeMask & 0x37);
  WIN32_FIND_DATAA found;
  bool have;
  if (pattern && *pattern) {
    if (*search) FindClose(*search);
    *search = FindFirstFileA(pattern, &found);
    // Null is the one mark for "no search" in the tests below and in later calls.
    if (*search == INVALID_HANDLE_VALUE) *search = nullptr;
    have = *search != nullptr;
  } else {
    have = *search && FindNextFileA(*search, &found);
  }
  while (have && !Accepts(found.dwFileAttributes, mask)) have = FindNextFileA(*search, &found) != 0;
  if (!have) {
    if (*search) FindClose(*search);
    *search = nullptr;
    return nullptr;
  }
  return AllocText(found.cFileName);
}

extern "C" void __cdecl CloseFindHandle(HANDLE search) {
  if (search) FindClose(search);
}

// Replaces an array lying in an image's constant data by a heap copy; null and other arrays stay
// as they are. The block holds the dimension count, each dimension's size, then the elements: a 3
// by 4 array of 4-byte elements takes 4 + 8 + 48 = 60 bytes.
extern "C" void __cdecl MakeArrayWritable(int elementSize, int32_t** variable) {
  int32_t* array = *variable;
  if (!array || !theApp.FindImageConstEnd(array)) return;
  int dims = array[0];
  int64_t elements = 1;
  for (int i = 0; i < dims; ++i) elements *= array[1 + i];
  int64_t total = 4 + 4 * static_cast<int64_t>(dims) + elementSize * elements;
  if (total == 0) return;
  auto* copy = static_cast<int32_t*>(HelperAlloc(static_cast<int>(total)));
  std::memcpy(copy, array, static_cast<size_t>(total));
  *variable = copy;
}

extern "C" void __cdecl SetImageCleanup(uint32_t routine) {
  int index = theApp.FindImageIndex(theApp.m_loadCount);
  if (index >= 0) theApp.m_images[index]->cleanupRoutine = routine;
}

// Binding comes first, since the table entry is read straight afterwards.
extern "C" CommandFn* __cdecl GetLibraryCommandTable(int index) {
  theApp.EnsureLibraryBound(index);
  return theApp.m_libCommandTables[index];
}

ValueSlot EvaluateLazyArg(const ValueSlot* arg) {
  LazyArg lazy;
  std::memcpy(&lazy, arg->value, sizeof lazy);
  ValueSlot out = {};
  CallLazyRoutine(lazy.routine, lazy.context, &out);
  return out;
}

// Accepts a logical value, given directly or as the result of a lazy argument; other types raise
// the error.
int EvaluateConditionArg(const ValueSlot* arg) {
  ValueSlot value = *arg;
  if (arg->type == TYPE_BOOL) return static_cast<int>(ReadDwordAt(arg->value));
  if (arg->type == TYPE_LAZYARG) {
    value = EvaluateLazyArg(arg);
    if (value.type == TYPE_BOOL) return ReadDwordAt(value.value) ? 1 : 0;
    // The evaluated block belongs to this function, so it is released before the error is raised.
    if (value.type == TYPE_TEXT || value.type == TYPE_BYTES)
      HelperFree(reinterpret_cast<void*>(ReadDwordAt(value.value)));
  }
  RaiseRuntimeError(kConditionNotBool);
}

// The answer may point into the buffer, scratch or the argument's own block, so it is usable only
// while all three live and stay unchanged.
void GetArgBytes(const ValueSlot* arg, CByteBuffer* buffer, uint8_t scratch[8], TypeCode* type, void** data,
                 int* size) {
  buffer->Clear();
  if (arg->type == TYPE_LAZYARG) {
    ValueSlot value = EvaluateLazyArg(arg);
    std::memcpy(scratch, value.value, 8);
    *type = value.type;
    auto* block = reinterpret_cast<uint8_t*>(ReadDwordAt(value.value));
    if (value.type == TYPE_TEXT) {
      if (!block) {
        // A null text counts as an empty one: a single NUL byte, size 1.
        WriteDwordAt(scratch, 0);
        *data = scratch;
        *size = 1;
        return;
      }
      // The text is copied first because its block is freed before returning; the caller reads the
      // buffer's copy.
      buffer->AppendTextZ(reinterpret_cast<char*>(block));
      *size = buffer->GetSize();
      *data = buffer->GetData();
      HelperFree(block);
      return;
    }
    if (value.type == TYPE_BYTES) {
      *size = ByteSetLength(block);
      if (!block || *size == 0) {
        *data = nullptr;
        *size = 0;
      } else {
        buffer->Append(ByteSetData(block), *size);
        *data = buffer->GetData();
      }
      HelperFree(block);
      return;
    }
    *data = scratch;
    *size = TypeSize(value.type);
    return;
  }
  *type = arg->type;
  *data = scratch;
  switch (arg->type) {
    case TYPE_BYTE: std::memcpy(scratch, arg->value, 1); *size = 1; return;
    case TYPE_SHORT: std::memcpy(scratch, arg->value, 2); *size = 2; return;
    case TYPE_INT: case TYPE_FLOAT: case TYPE_BOOL: case TYPE_SUBPTR:
      std::memcpy(scratch, arg->value, 4); *size = 4; return;
    case TYPE_INT64: case TYPE_DOUBLE: case TYPE_DATETIME:
      std::memcpy(scratch, arg->value, 8); *size = 8; return;
    case TYPE_TEXT: {
      auto* text = reinterpret_cast<char*>(ReadDwordAt(arg->value));
      if (!text) {
        WriteDwordAt(scratch, 0);
        *size = 1;
      } else {
        *data = text;
        *size = TextSizeZ(text);
      }
      return;
    }
    case TYPE_BYTES: {
      auto* set = reinterpret_cast<uint8_t*>(ReadDwordAt(arg->value));
      if (!set) {
        *data = nullptr;
        *size = 0;
      } else {
        *data = const_cast<uint8_t*>(ByteSetData(set));
        *size = ByteSetLength(set);
      }
      return;
    }
    default:
      return;
  }
}
