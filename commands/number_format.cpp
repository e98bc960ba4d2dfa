// Number texts: the shared decimal text of every number type and the
// commands Str, NumToText, Hex and Oct.
#include "number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "conversions.h"
#include "number_rounding.h"
#include "runtime_values.h"
#include "value_services.h"

using namespace cmdargs;

namespace {

// Bytes read as text: up to the first NUL, all of them when there is none.
void SetTextFromBytes(ValueSlot* result, const uint8_t* bytes, int length) {
  if (!bytes || length <= 0) return;
  const void* nul = std::memchr(bytes, 0, static_cast<size_t>(length));
  if (nul) length = static_cast<int>(static_cast<const uint8_t*>(nul) - bytes);
  SetResultTextCopy(result, {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)});
}

// A number array's element bytes read as text: every element in storage
// order, whatever the number of dimensions.
void SetTextFromArray(ValueSlot* result, TypeCode elementType, const void* array) {
  int count = 0;
  const void* elements = GetArrayElements(array, &count);
  int64_t bytes = static_cast<int64_t>(count) * NumberTypeSize(elementType);
  if (!elements || count <= 0 || bytes > INT32_MAX) return;
  SetTextFromBytes(result, static_cast<const uint8_t*>(elements), static_cast<int>(bytes));
}

bool IsPlainDecimal(const std::string& text) {
  size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (!(text[i] >= '0' && text[i] <= '9') && text[i] != '.') return false;
  return true;
}

// A ',' between every three digits counted leftwards from the point (or the
// end); texts in exponent form, 1.#INF and the like keep none.
std::string WithSeparators(const std::string& text) {
  if (!IsPlainDecimal(text)) return text;
  size_t start = text[0] == '-' ? 1 : 0;
  size_t point = text.find('.');
  size_t integerEnd = point == std::string::npos ? text.size() : point;
  std::string out = text.substr(0, start);
  for (size_t i = start; i < integerEnd; ++i) {
    if (i > start && (integerEnd - i) % 3 == 0) out += ',';
    out += text[i];
  }
  out += text.substr(integerEnd);
  return out;
}

// Beyond this many places neither rounding nor padding can change what a
// double's text says; larger counts are clamped so no count overflows.
constexpr int kMaxPlaces = 1000;

}  // namespace

int FormatNumberValue(const ValueSlot* value, char* buffer) {
  switch (value->type) {
    case TYPE_BYTE:
      return std::sprintf(buffer, "%u", static_cast<unsigned>(SlotValue<uint8_t>(*value)));
    case TYPE_SHORT:
      return IntToText(SlotValue<int16_t>(*value), buffer);
    case TYPE_INT:
      return IntToText(SlotValue<int32_t>(*value), buffer);
    case TYPE_INT64:
      return Int64ToText(SlotValue<int64_t>(*value), buffer);
    case TYPE_FLOAT:
      return FloatToText(SlotValue<float>(*value), buffer);
    case TYPE_DOUBLE:
      return DoubleToText(SlotValue<double>(*value), buffer);
    default:
      return -1;
  }
}

extern "C" void __cdecl CmdStr(ValueSlot* result, int argc, ValueSlot* args) {
  const ValueSlot& arg = ArgSlot(argc, args, 0);
  TypeCode type = arg.type & ~TYPE_ARRAY_FLAG;
  if (arg.type & TYPE_ARRAY_FLAG) {
    if (NumberTypeSize(type)) SetTextFromArray(result, type, SlotValue<const void*>(arg));
    return;
  }
  char buffer[kNumberTextSize > kDateTextSize ? kNumberTextSize : kDateTextSize];
  switch (type) {
    case TYPE_BYTES: {
      const uint8_t* set = SlotValue<const uint8_t*>(arg);
      SetTextFromBytes(result, ByteSetData(set), ByteSetLength(set));
      return;
    }
    case TYPE_TEXT: {
      const char* text = SlotValue<const char*>(arg);
      if (text) SetResultTextCopy(result, text);
      return;
    }
    case TYPE_BOOL:
      BoolToText(SlotValue<int32_t>(arg), buffer);
      break;
    case TYPE_DATETIME:
      DateTimeToText(SlotValue<double>(arg), buffer);
      break;
    default:
      if (!NumberTypeSize(type)) return;
      FormatNumberValue(&arg, buffer);
      break;
  }
  SetResultTextCopy(result, buffer);
}

extern "C" void __cdecl CmdNumToText(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return;
  double value = ArgDouble(argc, args, 0);
  bool placesGiven = ArgGiven(argc, args, 1);
  int places = ArgInt(argc, args, 1);
  if (places > kMaxPlaces) places = kMaxPlaces;
  if (places < -kMaxPlaces) places = -kMaxPlaces;
  if (placesGiven) value = RoundToPlaces(value, places);
  char buffer[kNumberTextSize];
  std::string text(buffer, DoubleToText(value, buffer));
  // Zeros are added to plain decimal texts only: after an exponent they would
  // change the value, and 1.#INF or 1.#QNAN are no numbers to pad.
  if (placesGiven && places > 0 && IsPlainDecimal(text)) {
    size_t point = text.find('.');
    if (point == std::string::npos) {
      text += '.';
      text.append(places, '0');
    } else if (text.size() - point - 1 < static_cast<size_t>(places)) {
      text.append(places - (text.size() - point - 1), '0');
    }
  }
  if (ArgInt(argc, args, 2) == 1) text = WithSeparators(text);
  SetResultTextCopy(result, text);
}

extern "C" void __cdecl CmdHex(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return;
  char buffer[16];
  int length = std::sprintf(buffer, "%X", static_cast<uint32_t>(ArgInt(argc, args, 0)));
  SetResultTextCopy(result, {buffer, static_cast<size_t>(length)});
}

extern "C" void __cdecl CmdOct(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return;
  uint32_t value = static_cast<uint32_t>(ArgInt(argc, args, 0));
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 8);
    value /= 8;
  } while (value);
  std::string text;
  while (n) text += digits[--n];
  SetResultTextCopy(result, text);
}
