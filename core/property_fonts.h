// Font properties: a unit's font is a 60-byte LOGFONTA; the program reads and
// writes it one sub-field at a time or whole as a FontValue.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_contract.h"

struct FontValue {
  int32_t angle;
  int32_t bold;
  int32_t italic;
  int32_t strikeOut;
  int32_t underline;
  int32_t points;
  char* faceName;
};
static_assert(sizeof(FontValue) == 28);

constexpr int kFontWhole = -1;

// The unit's font from its answer, the default GUI font when it is no font.
LOGFONTA FontOfValue(const PropertyValue& value);
// The program value of one sub-field (texts and FontValues are new blocks).
uint64_t ReadFontField(const LOGFONTA& font, int subField);
// Changes `font` by a written sub-field; false when the sub-field changes nothing.
// kFontWhole builds the font from a FontValue (null: no font).
bool WriteFontField(LOGFONTA* font, int subField, uint32_t low);
