// The value record a column read fills (the runtime's CODBCValue), its type
// codes and the routines that fill and release it.
//
// Layout, shared with the runtime: offset 0 the runtime's object header,
// 4 unused, 8 the value type, 12 unused, 16 eight value bytes. A text (type 8)
// is a pointer at 16 to a NUL-terminated block; bytes (type 10) are a pointer
// at 16 and the byte count at 20.
//
// Ownership: every text and byte block put into a record comes from the
// process heap (HeapAlloc(GetProcessHeap(), ...)). "EmptyVar" frees it and
// resets the record (type 0, value 0); a holder that drops a record without
// "EmptyVar" frees the block with HeapFree on the process heap.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace odbcdb {
enum ValueType : int32_t {
  kValueNone = 0,
  kValueByte = 1,
  kValueShort = 2,
  kValueInt = 3,
  kValueFloat = 5,
  kValueDouble = 6,
  kValueLogical = 7,
  kValueText = 8,
  kValueDate = 9,
  kValueBytes = 10,
};

struct OdbcValue {
  void* header;
  uint32_t unused1;
  int32_t type;
  uint32_t unused2;
  unsigned char value[8];
};
static_assert(sizeof(OdbcValue) == 24);
static_assert(offsetof(OdbcValue, type) == 8);
static_assert(offsetof(OdbcValue, value) == 16);

// The date parts a driver gives; time-only values have year 0.
struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t nanoseconds = 0;
};

// Days since 1899-12-30 with the time as the fraction (the OLE date); for
// days before that the fraction still counts forward from midnight.
double ToOleDate(const DateParts& date);

void PutNumber(OdbcValue& record, ValueType type, double number);
void PutDate(OdbcValue& record, double oleDate);
// False when the heap has no room; the record then stays empty.
bool PutText(OdbcValue& record, const std::string& text);
bool PutBytes(OdbcValue& record, const std::string& bytes);
void EmptyValue(OdbcValue& record);
}  // namespace odbcdb
