// Converting any basic value to a date, a double and each integer and float
// type. Texts are made half-width first, so full-width digits, signs and
// points convert like ASCII ones; a text that does not convert gives 0.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "conversions.h"
#include "fullwidth.h"

using namespace cmdargs;

namespace {

constexpr double kNoDate = -657434.0;  // the first day of the year 100

inline bool IsSpaceChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decimal digits after blanks and one sign, wrapping on overflow.
int64_t ParseInt64(const char* text) {
  while (IsSpaceChar(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<uint64_t>(*text - '0');
  return static_cast<int64_t>(negative ? 0 - value : value);
}

// The decimal number at the text's start, after blanks: sign, digits,
// fraction and exponent; nothing else (no hexadecimal, no infinity).
double ParseDouble(const char* text) {
  while (IsSpaceChar(*text)) ++text;
  const char* p = text;
  auto digits = [&p] {
    const char* from = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p > from;
  };
  if (*p == '-' || *p == '+') ++p;
  bool any = digits();
  if (*p == '.') {
    ++p;
    any = digits() || any;
  }
  if (!any) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* mark = p++;
    if (*p == '-' || *p == '+') ++p;
    if (!digits()) p = mark;
  }
  return std::strtod(std::string(text, p).c_str(), nullptr);
}

// Truncation toward zero through 64 bits; NaN and values beyond the range
// give the integer indefinite, as the FPU's conversion does.
int64_t Truncate(double d) {
  if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(d);
}

const char* HalfWidth(const ValueSlot& slot, CByteBuffer& buffer) {
  const char* text = SlotValue<const char*>(slot);
  const char* half = ToHalfWidthText(text ? text : "", buffer, 0);
  return half ? half : "";
}

double ToDouble(const ValueSlot& slot) {
  switch (slot.type) {
    case TYPE_BOOL: return SlotValue<int32_t>(slot) ? 1.0 : 0.0;
    case TYPE_TEXT: {
      CByteBuffer buffer;
      return ParseDouble(HalfWidth(slot, buffer));
    }
    case TYPE_SUBPTR: return SlotValue<uint32_t>(slot);
    case TYPE_BYTE: return SlotValue<uint8_t>(slot);
    case TYPE_SHORT: return SlotValue<int16_t>(slot);
    case TYPE_INT: return SlotValue<int32_t>(slot);
    case TYPE_INT64: return static_cast<double>(SlotValue<int64_t>(slot));
    case TYPE_FLOAT: return SlotValue<float>(slot);
    case TYPE_DOUBLE: return SlotValue<double>(slot);
    default: return 0.0;
  }
}

float ToFloatValue(const ValueSlot& slot) {
  switch (slot.type) {
    case TYPE_SUBPTR: return static_cast<float>(SlotValue<uint32_t>(slot));
    case TYPE_INT64: return static_cast<float>(SlotValue<int64_t>(slot));
    case TYPE_FLOAT: return SlotValue<float>(slot);
    default: return static_cast<float>(ToDouble(slot));
  }
}

// The integer conversions: ToLong parses texts in 64 bits, the narrower ones
// through int32 and then keep their low bits.
int64_t ToInteger(const ValueSlot& slot, bool wide) {
  switch (slot.type) {
    case TYPE_BOOL: return SlotValue<int32_t>(slot) ? 1 : 0;
    case TYPE_TEXT: {
      CByteBuffer buffer;
      int64_t v = ParseInt64(HalfWidth(slot, buffer));
      return wide ? v : static_cast<int32_t>(v);
    }
    case TYPE_SUBPTR: return SlotValue<uint32_t>(slot);
    case TYPE_BYTE: return SlotValue<uint8_t>(slot);
    case TYPE_SHORT: return SlotValue<int16_t>(slot);
    case TYPE_INT: return SlotValue<int32_t>(slot);
    case TYPE_INT64: return SlotValue<int64_t>(slot);
    case TYPE_FLOAT: return Truncate(SlotValue<float>(slot));
    case TYPE_DOUBLE: return Truncate(SlotValue<double>(slot));
    default: return 0;
  }
}

}  // namespace

extern "C" void __cdecl CmdToTime(ValueSlot* result, int argc, ValueSlot* args) {
  const ValueSlot& slot = ArgSlot(argc, args, 0);
  double date = kNoDate;
  if (slot.type == TYPE_DATETIME) {
    date = SlotValue<double>(slot);
  } else if (slot.type == TYPE_TEXT) {
    const char* text = ArgText(argc, args, 0);
    double parsed;
    if (TextToDateTime(text, parsed)) date = parsed;
  }
  SetResultDate(result, date);
}

extern "C" void __cdecl CmdVal(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultDouble(result, ToDouble(ArgSlot(argc, args, 0)));
}

extern "C" void __cdecl CmdToFloat(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultFloat(result, ToFloatValue(ArgSlot(argc, args, 0)));
}

extern "C" void __cdecl CmdToLong(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt64(result, ToInteger(ArgSlot(argc, args, 0), true));
}

extern "C" void __cdecl CmdToInt(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, static_cast<int32_t>(ToInteger(ArgSlot(argc, args, 0), false)));
}

extern "C" void __cdecl CmdToShort(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultShort(result, static_cast<int16_t>(ToInteger(ArgSlot(argc, args, 0), false)));
}

extern "C" void __cdecl CmdToByte(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultByte(result, static_cast<uint8_t>(ToInteger(ArgSlot(argc, args, 0), false)));
}
