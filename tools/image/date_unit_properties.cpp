/*
 * Turns the settings of three units into property bytes: a version word first, then the members in
 * the order the code names them, with texts and fonts after their lengths. That order is the
 * format, and it differs from the order in the structs. Date text is checked against the calendar
 * and becomes the difference of two day numbers, so the day from which they are counted cancels
 * out.
 */
#include "date_unit_properties.h"

#include <cstdio>
#include <cstring>

namespace kobuild {
namespace {
// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March here, so a leap day is the last day of its year and needs no case
  // of its own.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

Bytes AnimateBoxPropertyBytes(const AnimateBoxProperties& a) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {a.centre, a.transparent, a.autoPlay, a.playCount}) w.i32(v);
  w.counted(a.file);
  return w.take();
}

Bytes DatePickerPropertyBytes(const DatePickerProperties& p) {
  ByteWriter w;
  w.u32(2);
  w.i32(p.canType);
  w.i32(p.upDown);
  for (double d : {p.date, p.earliest, p.latest}) w.f64(d);
  w.i32(p.border);
  w.countedBytes(p.font);
  w.counted(p.dataSource);
  w.counted(p.dataColumn);
  return w.take();
}

Bytes MonthCalendarPropertyBytes(const MonthCalendarProperties& c) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : {c.noToday, c.noTodayCircle, c.firstDay, c.weekNumbers, c.monthDelta}) w.i32(v);
  for (double d : {c.today, c.earliest, c.latest}) w.f64(d);
  w.i32(c.multiSelect);
  w.i32(c.maxSelection);
  w.f64(c.selectionStart);
  w.f64(c.selectionEnd);
  for (uint32_t v : {c.textColour, c.background, c.monthBackground, c.titleText, c.titleBackground, c.trailingText})
    w.u32(v);
  w.i32(c.border);
  w.countedBytes(c.font);
  return w.take();
}

std::optional<double> ParseDateText(std::string_view t) {
  if (t.empty()) return 0.0;
  int y = 0, m = 0, d = 0;
  char tail = 0;
  std::string text(t);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The bool adds one day to February: 2024-02-29 passes and 2023-02-29 does not.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && IsLeap(y))) return std::nullopt;
  // 1900-01-01 gives 2.
  return static_cast<double>(DaysFromCivil(y, m, d) - DaysFromCivil(1899, 12, 30));
}

}  // namespace kobuild
