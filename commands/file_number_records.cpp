// ko_Write and ko_Read: values as typed records, with no header, tags or
// counts. Numbers, truth values and dates are their little-endian bytes; a
// text is its bytes and a NUL; a byte set an int32 length and its bytes; an
// array its elements in storage order (no count, no dimensions).
//
// Reading trusts nothing in the file: a stored byte-set length below 0 or past
// the end fails before anything is allocated, and a variable's old value is
// released only once its new value is complete, so a failed read leaves it
// as it was.
#include <cstring>

#include "command_functions.h"
#include "conversions.h"
#include "file_numbers.h"
#include "helper_table.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "value_services.h"

using namespace cmdargs;
using namespace filenum;

namespace {

constexpr int kTextChunk = 512;

bool IsSystemType(TypeCode type) { return TypeClassOf(type & ~TYPE_ARRAY_FLAG) == 1; }

// ---- writing ----

void AppendTextRecord(CByteBuffer& out, const char* text) {
  Append(out, text ? text : "", text ? TextLength(text) + 1 : 1);
}

void AppendByteSetRecord(CByteBuffer& out, const uint8_t* set) {
  int32_t length = ByteSetLength(set);
  Append(out, &length, 4);
  Append(out, ByteSetData(set), length);
}

void AppendRecord(CByteBuffer& out, const ValueSlot& value) {
  TypeCode type = value.type & ~TYPE_ARRAY_FLAG;
  if (value.type & TYPE_ARRAY_FLAG) {
    int count = 0;
    void* elements = GetArrayElements(SlotValue<const void*>(value), &count);
    if (type == TYPE_TEXT || type == TYPE_BYTES) {
      auto* items = static_cast<uint8_t* const*>(elements);
      for (int i = 0; i < count; ++i) {
        if (type == TYPE_TEXT)
          AppendTextRecord(out, reinterpret_cast<const char*>(items[i]));
        else
          AppendByteSetRecord(out, items[i]);
      }
      return;
    }
    int64_t bytes = static_cast<int64_t>(TypeSize(type)) * count;
    if (bytes > INT32_MAX) AfxThrowMemoryException();
    Append(out, elements, static_cast<int>(bytes));
    return;
  }
  if (type == TYPE_BYTES) {
    AppendByteSetRecord(out, SlotValue<const uint8_t*>(value));
    return;
  }
  int size = 0;
  const void* bytes = GetValueBytes(&value, &size);
  if (bytes) Append(out, bytes, size);
}

// ---- reading ----

void FreeArray(TypeCode type, int32_t* array) {
  SendRequest(REQ_FREE_ARRAY, static_cast<int>(type), static_cast<int>(reinterpret_cast<uintptr_t>(array)));
}

void ReadExactly(CFile& file, void* buffer, UINT n) {
  if (n > 0 && file.Read(buffer, n) != n) FailCommand();
}

// Bytes up to and including the next 0, 512 at a time; the position ends after
// the 0. At the end of the file a record without its 0 counts when it has at
// least one byte.
char* ReadTextRecord(CFile& file) {
  CByteBuffer text;
  uint8_t chunk[kTextChunk];
  DWORD at = file.GetPosition();
  bool any = false;
  for (;;) {
    int got = static_cast<int>(file.Read(chunk, kTextChunk));
    if (got == 0) break;
    any = true;
    int nul = FindByte(chunk, got, 0);
    if (nul >= 0) {
      Append(text, chunk, nul);
      file.Seek(static_cast<LONG>(at + nul + 1), CFile::begin);
      break;
    }
    Append(text, chunk, got);
    at += static_cast<DWORD>(got);
  }
  if (!any) FailCommand();
  return AllocTextN(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
}

// An int32 length, then that many bytes: a new byte set {1, length, bytes},
// also for a length of 0.
uint8_t* ReadByteSetRecord(CFile& file) {
  int32_t length = 0;
  ReadExactly(file, &length, 4);
  if (length < 0 || static_cast<DWORD>(length) > file.GetLength() - file.GetPosition()) FailCommand();
  auto* set = static_cast<uint8_t*>(HelperAlloc(8 + length));
  const int32_t head[2] = {1, length};
  std::memcpy(set, head, 8);
  try {
    ReadExactly(file, set + 8, static_cast<UINT>(length));
  } catch (CException*) {
    HelperFree(set);
    throw;
  }
  return set;
}

// A one-dimensional array of `count` elements read from the file; nothing is
// left allocated when it cannot be read whole.
int32_t* ReadArray(CFile& file, TypeCode type, int count) {
  bool blocks = type == TYPE_TEXT || type == TYPE_BYTES;
  int64_t bytes = static_cast<int64_t>(blocks ? 4 : TypeSize(type)) * count;
  if (!blocks && bytes > static_cast<int64_t>(file.GetLength() - file.GetPosition())) FailCommand();
  if (bytes > INT32_MAX - 8) FailCommand();
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + static_cast<int>(bytes)));
  array[0] = 1;
  array[1] = count;
  void* elements = array + 2;
  if (!blocks) {
    try {
      ReadExactly(file, elements, static_cast<UINT>(bytes));
    } catch (CException*) {
      HelperFree(array);
      throw;
    }
    return array;
  }
  auto* items = static_cast<void**>(elements);
  int made = 0;
  try {
    for (; made < count; ++made)
      items[made] = type == TYPE_TEXT ? static_cast<void*>(ReadTextRecord(file)) : ReadByteSetRecord(file);
  } catch (CException*) {
    array[1] = made;
    FreeArray(type, array);
    throw;
  }
  return array;
}

// Stores the new value in the variable and answers the old one.
template <class T>
T Exchange(void* variable, T value) {
  T old;
  std::memcpy(&old, variable, sizeof old);
  std::memcpy(variable, &value, sizeof value);
  return old;
}

// The argument holds the variable's address; its type is the variable's.
void ReadVariable(CFile& file, const ValueSlot& arg) {
  TypeCode type = arg.type & ~TYPE_ARRAY_FLAG;
  auto* variable = SlotValue<void*>(arg);
  if (!IsSystemType(arg.type) || !variable) FailCommand();
  if (arg.type & TYPE_ARRAY_FLAG) {
    int count = 0;
    GetArrayElements(*static_cast<void**>(variable), &count);
    FreeArray(type, Exchange(variable, ReadArray(file, type, count)));
    return;
  }
  switch (type) {
    case TYPE_TEXT: HelperFree(Exchange(variable, ReadTextRecord(file))); return;
    case TYPE_BYTES: HelperFree(Exchange(variable, ReadByteSetRecord(file))); return;
    default: {
      uint8_t bytes[8];
      int size = TypeSize(type);
      ReadExactly(file, bytes, static_cast<UINT>(size));
      // Sub-program pointers and lazy arguments are not read back into a variable.
      if (type != TYPE_SUBPTR && type != TYPE_LAZYARG) std::memcpy(variable, bytes, static_cast<size_t>(size));
    }
  }
}

}  // namespace

extern "C" void __cdecl CmdWrite(ValueSlot* result, int argc, ValueSlot* args) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD) {
    CByteBuffer records;
    int i = 1;
    for (; i < argc && IsSystemType(args[i].type); ++i) AppendRecord(records, args[i]);
    // The records before a value without one are written all the same.
    file.Write(records.GetData(), static_cast<UINT>(records.GetSize()));
    if (i < argc) FailCommand();
  });
}

extern "C" void __cdecl CmdRead(ValueSlot* result, int argc, ValueSlot* args) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD) {
    for (int i = 1; i < argc; ++i) ReadVariable(file, args[i]);
  });
}
