/*
 * Converts between a field's stored bytes and the text of its edit box, with the field's type
 * choosing the format in both directions. Saving compares the shown text with FieldValueText of
 * the loaded bytes and calls StoreFieldText only where they differ. NormaliseFieldText chains the
 * two through a scratch buffer, so a typed value shows as it would after being stored. No state is
 * kept between calls.
 */
#include "record_field_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "date_text.h"
#include "edit_box_input.h"
#include "integer_text.h"
#include "number_text.h"

namespace dbedit {
namespace {
// Copying avoids a misaligned access, since a field can start at any offset in the record image.
template <class T>
T Load(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
template <class T>
void Put(uint8_t* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

double ParseDouble(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end == text ? 0.0 : value;
}
}  // namespace

CString FieldValueText(const DbFieldDesc& field, const uint8_t* bytes) {
  // Sized for the longer of the two formats and zeroed, so a date of 0, which writes nothing into
  // it, comes out as the empty text.
  char buffer[kNumberTextSize > kDateTextSize ? kNumberTextSize : kDateTextSize] = {};
  CString text;
  switch (field.type) {
    case DBF_BYTE: text = IntegerText(bytes[0]); break;
    case DBF_SHORT: text = IntegerText(Load<int16_t>(bytes)); break;
    case DBF_INT:
    case DBF_SUBPTR: text = IntegerText(Load<int32_t>(bytes)); break;
    case DBF_LONG: text = IntegerText(Load<int64_t>(bytes)); break;
    case DBF_FLOAT: FloatToText(Load<float>(bytes), buffer); text = buffer; break;
    case DBF_DOUBLE: DoubleToText(Load<double>(bytes), buffer); text = buffer; break;
    case DBF_DATETIME: {
      const double date = Load<double>(bytes);
      if (date != 0) DateTimeToText(date, buffer);
      return CString(buffer);
    }
    case DBF_TEXT: {
      const int size = std::max(0, static_cast<int>(field.textSize));
      const void* nul = std::memchr(bytes, 0, static_cast<size_t>(size));
      // A text that fills its field has no NUL, so the declared size bounds it.
      const int length = nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - bytes) : size;
      return CString(reinterpret_cast<const char*>(bytes), length);
    }
    default: return CString();
  }
  // Only the numeric types get here. A text field that holds "0" has already returned and keeps
  // it.
  if (text == "0") text.Empty();
  return text;
}

void StoreFieldText(const DbFieldDesc& field, const char* text, uint8_t* bytes) {
  if (!text) text = "";
  constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
  switch (field.type) {
    // Clamping comes before the narrowing cast, which would otherwise wrap: "300" stores 255, not
    // 44, and "-5" stores 0.
    case DBF_BYTE: bytes[0] = static_cast<uint8_t>(std::clamp<int64_t>(LeadingInteger(text), 0, 255)); break;
    case DBF_SHORT: Put(bytes, static_cast<int16_t>(std::clamp<int64_t>(LeadingInteger(text), -32768, 32767))); break;
    case DBF_INT:
    case DBF_SUBPTR: Put(bytes, static_cast<int32_t>(std::clamp<int64_t>(LeadingInteger(text), kIntMin, kIntMax))); break;
    case DBF_LONG: Put(bytes, LeadingInteger(text)); break;
    case DBF_FLOAT: Put(bytes, static_cast<float>(ParseDouble(text))); break;
    case DBF_DOUBLE: Put(bytes, ParseDouble(text)); break;
    case DBF_DATETIME: {
      double date = 0;
      if (TextToDateTime(text, date)) Put(bytes, date);
      break;
    }
    case DBF_TEXT: {
      const size_t size = static_cast<size_t>(std::max(0, static_cast<int>(field.textSize)));
      // Zeroing first removes the tail of a longer old text. A new text as long as the field
      // leaves no NUL, which FieldValueText allows for.
      std::memset(bytes, 0, size);
      std::memcpy(bytes, text, std::min(size, std::strlen(text)));
      break;
    }
    default: break;
  }
}

CString NormaliseFieldText(const DbFieldDesc& field, const char* text) {
  // Only numbers and dates are settled; a text stays as typed.
  if (field.type == DBF_TEXT || field.type == DBF_BOOL || IsAuxFieldType(field.type) || FieldSize(field.type) <= 0)
    return CString(text ? text : "");
  // Eight bytes hold the widest number or date. Text fields, which can be longer, have returned
  // above. For a byte field "300" is stored as 255 and comes back as "255", while "0" comes back
  // empty.
  uint8_t bytes[8] = {};
  StoreFieldText(field, text, bytes);
  if (field.type == DBF_DATETIME) {
    double date = 0;
    if (!TextToDateTime(text ? text : "", date)) return CString();
  }
  return FieldValueText(field, bytes);
}

}  // namespace dbedit
