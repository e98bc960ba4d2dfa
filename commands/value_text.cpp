#include "value_text.h"

#include <cstdint>

#include "command_args.h"
#include "date_text.h"
#include "number_format.h"
#include "number_text.h"

using namespace cmdargs;

std::string ValueText(const ValueSlot& value) {
  char buffer[100];  // the longest number, truth or date text fits
  switch (value.type) {
    case TYPE_TEXT: {
      const char* text = SlotValue<const char*>(value);
      return text ? text : "";
    }
    case TYPE_BOOL: BoolToText(SlotValue<int32_t>(value), buffer); return buffer;
    case TYPE_DATETIME: DateTimeToText(SlotValue<double>(value), buffer); return buffer;
    default: return FormatNumberValue(&value, buffer) < 0 ? std::string() : std::string(buffer);
  }
}
