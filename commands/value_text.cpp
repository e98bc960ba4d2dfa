/*
 * Turns one basic value into display text: ValueTextOf picks a formatter by type and writes into
 * the caller's buffer, and ValueText wraps it to return a string of its own.
 */
#include "value_text.h"

#include <cstdint>

#include "command_args.h"
#include "date_text.h"
#include "number_format.h"
#include "number_text.h"

using namespace cmdargs;

const char* ValueTextOf(const ValueSlot& value, char (&buffer)[kValueTextSize]) {
  switch (value.type) {
    case TYPE_TEXT: {
      const char* text = SlotValue<const char*>(value);
      // The buffer stays untouched here; the answer points at the value's own text.
      return text ? text : "";
    }
    case TYPE_BOOL: BoolToText(SlotValue<int32_t>(value), buffer); return buffer;
    case TYPE_DATETIME: DateTimeToText(SlotValue<double>(value), buffer); return buffer;
    default: return FormatNumberValue(&value, buffer) < 0 ? nullptr : buffer;
  }
}

std::string ValueText(const ValueSlot& value) {
  char buffer[kValueTextSize];
  const char* text = ValueTextOf(value, buffer);
  return text ? text : "";
}
