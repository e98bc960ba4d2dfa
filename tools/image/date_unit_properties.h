// The property data of the animation box, the date picker and the month
// calendar as the compiler writes it: each unit's property archive at its
// current version.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "byte_writer.h"
#include "unit_properties.h"

namespace kobuild {

struct AnimateBoxProperties {
  std::string file;
  int32_t centre = 1, transparent = 1, autoPlay = 1, playCount = -1;
};
Bytes AnimateBoxPropertyBytes(const AnimateBoxProperties& box);

struct DatePickerProperties {
  int32_t canType = 0, upDown = 0;
  double date = 0, earliest = 0, latest = 0;  // OLE dates; 0: not set
  Bytes font;
  int32_t border = 1;
  std::string dataSource, dataColumn;
};
Bytes DatePickerPropertyBytes(const DatePickerProperties& picker);

struct MonthCalendarProperties {
  int32_t noToday = 0, noTodayCircle = 0, firstDay = 0, weekNumbers = 0, monthDelta = 0;
  double today = 0, earliest = 0, latest = 0;
  int32_t multiSelect = 0, maxSelection = 1;
  double selectionStart = 0, selectionEnd = 0;
  Bytes font;
  uint32_t textColour = 0, background = kColourDefault, monthBackground = 0xFFFFFF, titleText = 0,
           titleBackground = kColourDefault, trailingText = 0xC0C0C0;
  int32_t border = 0;
};
Bytes MonthCalendarPropertyBytes(const MonthCalendarProperties& calendar);

// "YYYY-MM-DD" as an OLE date (days since 1899-12-30); "" is 0, not set.
// Nothing for any other text or a day that is not in its month.
std::optional<double> ParseDateText(std::string_view text);

}  // namespace kobuild
