// Filling and releasing the value record (layout and ownership in the header).
#include "odbc_value.h"

#include <cstring>

namespace odbcdb {
namespace {
// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end: January and February belong
  // to the year before.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 30 December gives 275 + 29 = 304.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Asks for at least one byte, so an empty value also has a block of its own for EmptyValue to
// free.
void* HeapBlock(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size ? size : 1); }
}  // namespace

double ToOleDate(const DateParts& date) {
  double time = (date.hour * 3600.0 + date.minute * 60.0 + date.second + date.nanoseconds / 1e9) / 86400.0;
  if (date.year == 0) return time;
  long long days = DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(1899, 12, 30);
  // One day before the base date at 06:00 is -1.25, one day after it is 1.25.
  return days >= 0 ? days + time : days - time;
}

// Must not be called with kValueText or kValueBytes: EmptyValue would later take the number's
// bytes for a pointer and free it. Bytes beyond the stored width stay zero from EmptyValue.
void PutNumber(OdbcValue& record, ValueType type, double number) {
  EmptyValue(record);
  record.type = type;
  switch (type) {
    case kValueByte: record.value[0] = static_cast<unsigned char>(static_cast<int>(number)); break;
    case kValueShort: {
      int16_t v = static_cast<int16_t>(number);
      std::memcpy(record.value, &v, sizeof v);
      break;
    }
    case kValueInt:
    case kValueLogical: {
      int32_t v = static_cast<int32_t>(number);
      std::memcpy(record.value, &v, sizeof v);
      break;
    }
    case kValueFloat: {
      float v = static_cast<float>(number);
      std::memcpy(record.value, &v, sizeof v);
      break;
    }
    default: std::memcpy(record.value, &number, sizeof number); break;
  }
}

void PutDate(OdbcValue& record, double oleDate) { PutNumber(record, kValueDate, oleDate); }

bool PutText(OdbcValue& record, const std::string& text) {
  EmptyValue(record);
  // The type is set only once the block exists, so a failed allocation leaves an empty record.
  auto* block = static_cast<char*>(HeapBlock(text.size() + 1));
  if (!block) return false;
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = 0;
  record.type = kValueText;
  std::memcpy(record.value, &block, sizeof block);
  return true;
}

bool PutBytes(OdbcValue& record, const std::string& bytes) {
  EmptyValue(record);
  void* block = HeapBlock(bytes.size());
  if (!block) return false;
  std::memcpy(block, bytes.data(), bytes.size());
  uint32_t count = static_cast<uint32_t>(bytes.size());
  record.type = kValueBytes;
  std::memcpy(record.value, &block, sizeof block);
  // The count follows the pointer directly, which holds because pointers have four bytes here.
  std::memcpy(record.value + 4, &count, sizeof count);
  return true;
}

// Reads the old type first, so the record must have been initialised before its first use. Since
// the type is reset, a second call frees nothing.
void EmptyValue(OdbcValue& record) {
  if (record.type == kValueText || record.type == kValueBytes) {
    void* block;
    std::memcpy(&block, record.value, sizeof block);
    if (block) HeapFree(GetProcessHeap(), 0, block);
  }
  record.type = kValueNone;
  std::memset(record.value, 0, sizeof record.value);
}
}  // namespace odbcdb
