/*
 * Converts between the engine's stored field bytes and the text of a table cell, and picks the
 * input type a field's cells get. Reading and writing are two switches over the same field types,
 * and nothing is kept between calls. Fixed-size values pass through two small templates that copy
 * raw bytes, so the C++ type named in a case must have the width the engine stores.
 */
#include "db_cell_values.h"

#include <cstdlib>
#include <cstring>

#include "cell_flags.h"
#include "date_text.h"
#include "db_format.h"
#include "integer_text.h"
#include "number_text.h"
#include "truth_text.h"

namespace {
// Copies instead of casting, since the bytes need not be aligned for T. A null or short value
// reads as zero: three bytes for an int32_t give 0, not part of a number.
template <class T>
T ValueAt(const uint8_t* value, int length) {
  T v{};
  if (value && length >= static_cast<int>(sizeof v)) std::memcpy(&v, value, sizeof v);
  return v;
}

// Replaces whatever the vector held; its size becomes the field's exact width, 2 bytes for a
// short.
template <class T>
void Store(std::vector<uint8_t>& out, T v) {
  out.resize(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
}

}  // namespace

uint32_t FieldCellInputType(int fieldType) {
  switch (fieldType) {
    case DBF_BYTE: return CELL_INPUT_BYTE;
    case DBF_SHORT: return CELL_INPUT_SHORT;
    case DBF_INT: return CELL_INPUT_INT;
    case DBF_LONG: return CELL_INPUT_INT64;
    case DBF_FLOAT: return CELL_INPUT_FLOAT;
    case DBF_DOUBLE: return CELL_INPUT_DOUBLE;
    case DBF_BOOL: return CELL_INPUT_BOOL;
    case DBF_DATETIME: return CELL_INPUT_DATETIME;
    default: return 0;
  }
}

CString FieldValueText(const DbFieldDesc& field, const uint8_t* value, int length) {
  char buffer[kNumberTextSize > kDateTextSize ? kNumberTextSize : kDateTextSize];
  switch (field.type) {
    case DBF_BYTE: return IntegerText(ValueAt<uint8_t>(value, length));
    case DBF_SHORT: return IntegerText(ValueAt<int16_t>(value, length));
    case DBF_INT: return IntegerText(ValueAt<int32_t>(value, length));
    case DBF_LONG: return IntegerText(ValueAt<int64_t>(value, length));
    case DBF_FLOAT: FloatToText(ValueAt<float>(value, length), buffer); return buffer;
    case DBF_DOUBLE: DoubleToText(ValueAt<double>(value, length), buffer); return buffer;
    // Any nonzero value counts as true, so 1 reads like the engine's own -1.
    case DBF_BOOL: return FormatBool(ValueAt<int16_t>(value, length) != 0 ? 1 : 0);
    case DBF_DATETIME: {
      const double date = ValueAt<double>(value, length);
      // FieldValueOfText stores this same value for a date it can't read, so such a field reads
      // back as empty text.
      if (date == kMinOleDate) return CString();
      DateTimeToText(date, buffer);
      return buffer;
    }
    case DBF_TEXT:
    case DBF_MEMO: {
      // The engine ends them with a NUL; a value without one stops at its end.
      if (!value || length <= 0) return CString();
      const void* nul = std::memchr(value, 0, static_cast<size_t>(length));
      const int n = nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - value) : length;
      return CString(reinterpret_cast<const char*>(value), n);
    }
    default: return CString();
  }
}

bool FieldValueOfText(const DbFieldDesc& field, const char* text, std::vector<uint8_t>& value) {
  if (!text) text = "";
  switch (field.type) {
    // "300" keeps its low byte and stores 44; "12ab" stores 12, and a text without leading digits
    // stores 0.
    case DBF_BYTE: Store(value, static_cast<uint8_t>(std::strtol(text, nullptr, 10))); return true;
    case DBF_SHORT: Store(value, static_cast<int16_t>(std::strtol(text, nullptr, 10))); return true;
    case DBF_INT: Store(value, static_cast<int32_t>(std::strtol(text, nullptr, 10))); return true;
    case DBF_LONG: Store(value, static_cast<int64_t>(std::strtoll(text, nullptr, 10))); return true;
    case DBF_FLOAT: Store(value, static_cast<float>(std::strtod(text, nullptr))); return true;
    case DBF_DOUBLE: Store(value, std::strtod(text, nullptr)); return true;
    case DBF_BOOL: Store(value, static_cast<int16_t>(IsTrueText(text) ? -1 : 0)); return true;
    case DBF_DATETIME: {
      double date = kMinOleDate;
      // Set again so that the result does not depend on what a failed conversion left in date.
      if (!TextToDateTime(text, date)) date = kMinOleDate;
      Store(value, date);
      return true;
    }
    case DBF_TEXT:
    // The added one takes in the NUL, so an empty text is stored as one zero byte, while an empty
    // byte set below is stored as no bytes.
    case DBF_MEMO: value.assign(text, text + std::strlen(text) + 1); return true;
    case DBF_BYTES: value.assign(text, text + std::strlen(text)); return true;
    default: return false;
  }
}
