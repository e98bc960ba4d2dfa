/*
 * Turns a font held as a LOGFONTA into program values and back. FontOfValue copies the unit's
 * answer into a local LOGFONTA, ReadFontField picks one part of it or builds a whole FontValue,
 * and WriteFontField changes the caller's copy in place. Nothing here hands a changed font back to
 * the unit; that is left to the caller.
 */
#include "property_fonts.h"

#include <cstring>

#include "helper_table.h"
#include "length_units.h"
#include "runtime_values.h"

namespace {
constexpr char kDefaultFace[] = "宋体";

// A null name, or one with more than `longest` characters, gives the default face instead of a
// cut-off name. Clearing the whole field first keeps it zero-terminated and leaves no tail of a
// longer old name.
void SetFace(LOGFONTA* font, const char* name, size_t longest) {
  size_t length = name ? std::strlen(name) : 0;
  const char* face = (name && length <= longest) ? name : kDefaultFace;
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  std::strncpy(font->lfFaceName, face, sizeof font->lfFaceName - 1);
}
}  // namespace

LOGFONTA FontOfValue(const PropertyValue& value) {
  LOGFONTA font{};
  // The answer counts as a font only when its size word is exactly that of a LOGFONTA, so the copy
  // never reads a block of another size.
  if (value.value && value.extra == sizeof(LOGFONTA)) {
    std::memcpy(&font, reinterpret_cast<const void*>(value.value), sizeof font);
  } else {
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  }
  return font;
}

uint64_t ReadFontField(const LOGFONTA& font, int subField) {
  switch (subField) {
    case 0: return static_cast<uint32_t>(font.lfOrientation);
    // Weights between normal and bold, such as 600, read as not bold.
    case 1: return font.lfWeight >= FW_BOLD ? 1 : 0;
    case 2: return font.lfItalic ? 1 : 0;
    case 3: return font.lfStrikeOut ? 1 : 0;
    case 4: return font.lfUnderline ? 1 : 0;
    case 5: return static_cast<uint32_t>(FontHeightToPoints(font));
    case 6: return reinterpret_cast<uint32_t>(AllocText(font.lfFaceName));
    // Two new blocks result: the FontValue and, separately, its face name.
    case kFontWhole: {
      auto* v = static_cast<FontValue*>(HelperAlloc(sizeof(FontValue)));
      v->angle = font.lfOrientation;
      v->bold = font.lfWeight >= FW_BOLD ? 1 : 0;
      v->italic = font.lfItalic ? 1 : 0;
      v->strikeOut = font.lfStrikeOut ? 1 : 0;
      v->underline = font.lfUnderline ? 1 : 0;
      v->points = FontHeightToPoints(font);
      v->faceName = AllocText(font.lfFaceName);
      return reinterpret_cast<uint32_t>(v);
    }
    default: return 0;
  }
}

bool WriteFontField(LOGFONTA* font, int subField, uint32_t low) {
  int32_t v = static_cast<int32_t>(low);
  switch (subField) {
    case 0: {
      // Brings the angle into 0 to 3599 tenths of a degree; % keeps the sign, so -900 becomes 2700
      // and 3600 becomes 0.
      int angle = v % 3600;
      if (angle < 0) angle += 3600;
      font->lfEscapement = font->lfOrientation = angle;
      return true;
    }
    case 1: font->lfWeight = v ? FW_BOLD : 0; return true;
    case 2: font->lfItalic = v ? 1 : 0; return true;
    case 3: font->lfStrikeOut = v ? 1 : 0; return true;
    case 4: font->lfUnderline = v ? 1 : 0; return true;
    case 5: PointsToFontHeight(&font->lfHeight, v < 0 ? 0 : v); return true;
    case 6: {
      const char* name = reinterpret_cast<const char*>(low);
      SetFace(font, name && *name ? name : nullptr, 31);
      return true;
    }
    case kFontWhole: {
      const auto* value = reinterpret_cast<const FontValue*>(low);
      // Tested before the font is cleared, so a null value leaves it as it was.
      if (!value) return false;
      *font = LOGFONTA{};
      font->lfEscapement = font->lfOrientation = value->angle;
      font->lfWeight = value->bold ? FW_BOLD : 0;
      font->lfItalic = value->italic ? 1 : 0;
      font->lfStrikeOut = value->strikeOut ? 1 : 0;
      font->lfUnderline = value->underline ? 1 : 0;
      PointsToFontHeight(&font->lfHeight, value->points < 0 ? 0 : value->points);
      if (value->faceName && std::strlen(value->faceName) <= 30) {
        std::strncpy(font->lfFaceName, value->faceName, sizeof font->lfFaceName - 1);
      } else {
        SetFace(font, nullptr, 0);
      }
      return true;
    }
    default: return false;
  }
}
