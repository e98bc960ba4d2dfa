// The date and time commands through the core command table, and the date
// object and spans they are built on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "date_text.h"
#include "ole_date_time.h"
#include "value_slot.h"
#include "command_slots.h"

namespace {
using namespace kotest::slots;
// The names take consecutive numbers from 119 up to kSetSysTime at 133, and the last two are 559
// and 560. Inserting or reordering a name would shift those after it onto other commands.
enum : int {
  kTimeAdd = 119, kTimeDiff, kDaysOfMonth, kTimeToText, kTimePart, kYear, kMonth, kDay, kWeekDay, kHour,
  kMinute, kSecond, kTimeSerial, kNow, kSetSysTime, kGetDatePart = 559, kGetTimePart
};



double D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return OleDateFromParts({y, mo, d, h, mi, s}); }





// Date results compared by their calendar parts, to the second.
std::string Parts(double date) {
  DateParts p = OleDateToParts(date);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return text;
}

// Goes through the command table, as a program's call would, so argument decoding is tested along
// with the arithmetic.
double Add(double date, int unit, int amount) {
  return AsDouble(Call(kTimeAdd, {Date(date), Int(unit), Int(amount)}));
}
// The result is positive when the first date is the later one.
double Diff(double a, double b, int unit) { return AsDouble(Call(kTimeDiff, {Date(a), Date(b), Int(unit)})); }

TEST(DateObject, ContinuousCountRoundTripsBeforeTheEpoch) {
  // -1.25 is 1899-12-29 06:00, 0.75 of a day before the epoch.
  EXPECT_DOUBLE_EQ(COleDateTime::ToContinuous(-1.25), -0.75);
  // In a stored date the whole part counts days and the fraction is the time of day, which runs
  // forward even when the number is negative. So -1.25 means -1 + 0.25 = -0.75 days on a
  // continuous scale. Sums and differences are right only on that scale.
  EXPECT_DOUBLE_EQ(COleDateTime::FromContinuous(-0.75), -1.25);
  for (double d : {-657434.0, -2.5, -1.75, -1.0, 0.0, 0.5, 45000.25})
    EXPECT_DOUBLE_EQ(COleDateTime::FromContinuous(COleDateTime::ToContinuous(d)), d) << d;
}

TEST(DateObject, SpanArithmeticCrossesTheEpochByCalendarTime) {
  // On the continuous scale this is -0.25, and half a day more gives 0.25, which is 06:00 on the
  // 30th. Adding 0.5 to the stored -1.75 would give -1.25, which is 06:00 on the 29th.
  COleDateTime evening(1899, 12, 29, 18, 0, 0);  // -1.75
  EXPECT_EQ(Parts((evening + COleDateTimeSpan(0, 12, 0, 0)).m_dt), "1899-12-30 06:00:00");
  EXPECT_EQ(Parts((COleDateTime(0.25) - COleDateTimeSpan(0, 12, 0, 0)).m_dt), "1899-12-29 18:00:00");
  // The continuous difference is 0.25 - (-0.25), half a day. Subtracting the stored numbers would
  // give two days.
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - evening).GetTotalHours(), 12);
}

TEST(DateObject, PartsStatusAndSystemTime) {
  COleDateTime d(2024, 2, 29, 23, 59, 59);
  EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
  // The object counts weekdays from Sunday as 1 and SYSTEMTIME counts from Sunday as 0, so the
  // same Thursday is 5 here and 4 below.
  EXPECT_EQ(d.GetDayOfWeek(), 5);  // a Thursday
  EXPECT_EQ(d.GetDayOfYear(), 60);
  SYSTEMTIME t{};
  ASSERT_TRUE(d.GetAsSystemTime(t));
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wMonth, 2);
  EXPECT_EQ(t.wDay, 29);
  EXPECT_EQ(t.wDayOfWeek, 4);
  EXPECT_EQ(t.wHour * 3600 + t.wMinute * 60 + t.wSecond, 86399);
  EXPECT_EQ(t.wMilliseconds, 0);

  // The constructor rejects a day the month does not have, whereas the kTimeSerial command cuts it
  // to the month's last day.
  EXPECT_EQ(COleDateTime(2023, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
  COleDateTime outside(kMaxOleDate + 1);
  EXPECT_EQ(outside.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(outside.GetYear(), -1);
  EXPECT_FALSE(outside.GetAsSystemTime(t));
  // Just under a second before midnight rounds to the next day.
  EXPECT_EQ(COleDateTime(D(2024, 12, 31) + 0.9999999).GetYear(), 2025);
}

TEST(TimeAdd, CalendarUnitsCutTheDayToTheMonth) {
  // Units 1, 2 and 3 are years, quarters and months. A result outside the years 100 to 9999 has
  // its year limited while month and day stay. Taking 2147483647 months from May 2024 steps the
  // month back by 7 modulo 12, to October, and the year is raised to 100.
  struct Case { double date; int unit, amount; const char* expected; };
  const Case cases[] = {
      {D(2024, 1, 31), 3, 1, "2024-02-29 00:00:00"},
      {D(2023, 1, 31), 3, 1, "2023-02-28 00:00:00"},
      {D(2024, 1, 15), 3, -13, "2022-12-15 00:00:00"},
      {D(2024, 11, 30), 2, 1, "2025-02-28 00:00:00"},
      {D(2024, 2, 29, 8, 9, 10), 1, 1, "2025-02-28 08:09:10"},
      {D(9999, 6, 1), 1, 1, "9999-06-01 00:00:00"},
      {D(100, 3, 1), 1, -5, "0100-03-01 00:00:00"},
      {D(2024, 5, 1), 0, 2, "2026-05-01 00:00:00"},  // unit below 1 is years
      {D(2024, 5, 1), 3, 24, "2026-05-01 00:00:00"},
      {D(2024, 5, 1), 3, -2147483647, "0100-10-01 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(Add(c.date, c.unit, c.amount)), c.expected) << c.unit << " " << c.amount;
}

TEST(TimeAdd, SpanUnitsMoveElapsedTime) {
  // Units 4 to 8 are weeks, days, hours, minutes and seconds. The last three cases cross a
  // midnight at or before the epoch, where adding to the stored number directly would go wrong.
  struct Case { double date; int unit, amount; const char* expected; };
  const Case cases[] = {
      {D(2024, 2, 28), 4, 1, "2024-03-06 00:00:00"},
      {D(2024, 3, 1), 5, -1, "2024-02-29 00:00:00"},
      {D(2024, 3, 1, 0, 30), 6, -1, "2024-02-29 23:30:00"},
      {D(2024, 3, 1), 7, 90, "2024-03-01 01:30:00"},
      {D(2024, 3, 1), 9, 61, "2024-03-01 00:01:01"},  // unit above 8 is seconds
      {D(1899, 12, 30, 3), 6, -6, "1899-12-29 21:00:00"},
      {D(1899, 12, 28, 22), 6, 4, "1899-12-29 02:00:00"},
      {D(1899, 12, 29, 22), 7, 121, "1899-12-30 00:01:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(Add(c.date, c.unit, c.amount)), c.expected) << c.unit << " " << c.amount;
}

TEST(TimeAdd, ZeroAmountAnswersTheArgumentUnclamped) {
  // A zero amount answers before the date is limited to the valid range, so even an impossible
  // date comes back unchanged.
  EXPECT_EQ(Add(5e7, 5, 0), 5e7);
  EXPECT_EQ(Add(-1e7, 1, 0), -1e7);
  // Clamped before adding; the sum itself is not clamped.
  EXPECT_EQ(Add(5e7, 5, 1), kMaxOleDate + 1);
}

TEST(TimeDiff, CalendarBoundariesAndElapsedTime) {
  // Years, quarters and months count calendar boundaries crossed, so a single day over New Year
  // gives 1 for each, while January 1 to March 31 gives 0 quarters. Days are elapsed time with a
  // fraction, and hours to seconds are whole counts: 1:02:03 is 62 minutes.
  double newYear = D(2024, 1, 1), eve = D(2023, 12, 31);
  struct Case { double a, b; int unit; double expected; };
  const Case cases[] = {
      {newYear, eve, 1, 1}, {newYear, eve, 3, 1}, {newYear, eve, 5, 1}, {newYear, eve, 6, 24},
      {newYear, eve, 2, 1}, {D(2024, 3, 31), D(2024, 1, 1), 2, 0}, {D(2024, 4, 1), D(2023, 12, 1), 2, 2},
      {eve, newYear, 1, -1}, {eve, newYear, 3, -1}, {eve, newYear, 5, -1},
      {D(2024, 1, 1, 12), D(2024, 1, 1), 5, 0.5}, {newYear, newYear, 6, 0},
      {D(2024, 1, 1, 1, 2, 3), D(2024, 1, 1), 8, 3723}, {D(2024, 1, 1, 1, 2, 3), D(2024, 1, 1), 7, 62},
      {D(2024, 1, 1), D(2024, 1, 1, 0, 0, 0) + 0.5, 0, 0},  // unit below 1 is years
  };
  for (const Case& c : cases) EXPECT_EQ(Diff(c.a, c.b, c.unit), c.expected) << Parts(c.a) << " - " << Parts(c.b) << " u" << c.unit;
}

TEST(TimeDiff, NegativeHoursMinutesSecondsAreExact) {
  // Date 1 earlier by whole units: the count is the exact negative of the
  // forward difference, not one short of it.
  double a = D(2024, 1, 1), b = D(2024, 1, 2, 1, 1, 1);
  // The dates are one day and 1:01:01 apart: 25 whole hours, 1440 + 61 = 1501 minutes and 86400 +
  // 3661 = 90061 seconds. Partial units are cut towards zero, so the reverse is -25 and not -26.
  EXPECT_EQ(Diff(b, a, 6), 25);
  EXPECT_EQ(Diff(a, b, 6), -25);
  EXPECT_EQ(Diff(a, D(2024, 1, 2), 6), -24);
  EXPECT_EQ(Diff(a, D(2024, 1, 2), 7), -1440);
  EXPECT_EQ(Diff(a, D(2024, 1, 2), 8), -86400);
  EXPECT_EQ(Diff(a, b, 7), -1501);
  EXPECT_EQ(Diff(a, b, 8), -90061);
  // These are stored as -1.25 and 0.25, which differ by 1.5, yet the dates are exactly one day
  // apart.
  EXPECT_EQ(Diff(D(1899, 12, 29, 6), D(1899, 12, 30, 6), 6), -24);
  EXPECT_EQ(Diff(D(1899, 12, 30, 6), D(1899, 12, 29, 18), 6), 12);
}

TEST(TimeDiff, SecondsKeepTheLow32Bits) {
  // The full range is about 312 billion seconds, far beyond 32 bits. The expected value is cut
  // down through 64-bit and unsigned types because converting such a double straight to int32_t is
  // undefined.
  double seconds = std::round((kMaxOleDate - kMinOleDate) * 86400);
  auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(seconds))));
  EXPECT_EQ(Diff(kMaxOleDate, kMinOleDate, 8), low);
  // Negating as unsigned gives the low 32 bits of the negative count without signed overflow.
  EXPECT_EQ(Diff(kMinOleDate, kMaxOleDate, 8), static_cast<int32_t>(0u - static_cast<uint32_t>(low)));
}

TEST(TimeDiff, WeeksCountSundays) {
  double monday = D(2024, 3, 11), saturdayBefore = D(2024, 3, 9), mondayBefore = D(2024, 3, 4),
         saturday = D(2024, 3, 9);
  // Saturday the 9th to Monday the 11th passes one Sunday and counts 1, though it is two days.
  // Monday the 4th to Saturday the 9th is five days and counts 0. The 4th to the 25th passes the
  // 10th, 17th and 24th.
  EXPECT_EQ(Diff(monday, saturdayBefore, 4), 1);
  EXPECT_EQ(Diff(saturday, mondayBefore, 4), 0);
  EXPECT_EQ(Diff(saturdayBefore, monday, 4), -1);
  EXPECT_EQ(Diff(mondayBefore, saturday, 4), 0);
  EXPECT_EQ(Diff(D(2024, 3, 25), mondayBefore, 4), 3);
}

TEST(DateParts, PartCommandsAndClamping) {
  double d = D(2024, 8, 17, 6, 30, 15);  // a Saturday
  // Parts 1 to 10 are year, quarter, month, week, day, hour, minute, second, weekday and day of
  // the year. Numbers outside that range take the nearest end, so 0 gives the year and 11 the day
  // of the year, here 213 + 17 = 230.
  struct Case { int part, expected; };
  const Case cases[] = {{1, 2024}, {2, 3}, {3, 8}, {4, 33}, {5, 17}, {6, 6}, {7, 30},
                        {8, 15}, {9, 7}, {10, 230}, {0, 2024}, {11, 230}};
  for (const Case& c : cases) EXPECT_EQ(AsInt(Call(kTimePart, {Date(d), Int(c.part)})), c.expected) << c.part;
  // Day 7 is in week 1, day 8 in week 2 and day 365 in week 53. Since 2024 begins on a Monday,
  // blocks of seven days from January 1 and weeks starting on Monday give the same numbers here.
  EXPECT_EQ(AsInt(Call(kTimePart, {Date(D(2024, 1, 8)), Int(4)})), 2);
  EXPECT_EQ(AsInt(Call(kTimePart, {Date(D(2024, 1, 7)), Int(4)})), 1);
  EXPECT_EQ(AsInt(Call(kTimePart, {Date(D(2024, 12, 30)), Int(4)})), 53);
  EXPECT_EQ(AsInt(Call(kTimePart, {Date(D(2024, 1, 7)), Int(9)})), 1);  // a Sunday

  const std::pair<int, int> single[] = {{kYear, 2024}, {kMonth, 8}, {kDay, 17}, {kWeekDay, 7},
                                        {kHour, 6},    {kMinute, 30}, {kSecond, 15}};
  for (auto [number, expected] : single) EXPECT_EQ(AsInt(Call(number, {Date(d)})), expected) << number;
  EXPECT_EQ(AsInt(Call(kYear, {Date(1e9)})), 9999);
  EXPECT_EQ(AsInt(Call(kYear, {Date(-1e9)})), 100);
  // The stored value is -1.75. Its day is -1, found by cutting towards zero; rounding down would
  // give -2 and answer Thursday.
  EXPECT_EQ(AsInt(Call(kWeekDay, {Date(D(1899, 12, 29, 18))})), 6);  // a Friday, before the epoch
  EXPECT_EQ(AsInt(Call(kHour, {Date(D(1899, 12, 29, 18))})), 18);
}

TEST(TimeSerial, OmittedAndOutOfRangeParts) {
  // A zeroed slot stands for an argument the caller left out. Year, month and day then default to
  // 100, 1 and 1.
  ValueSlot omitted{};
  EXPECT_EQ(Parts(AsDouble(Call(kTimeSerial, {}))), "0100-01-01 00:00:00");
  EXPECT_EQ(Parts(AsDouble(Call(kTimeSerial, {Int(2024), Int(2), Int(30)}))), "2024-02-29 00:00:00");
  // Each part is limited on its own and carries nothing over: month 13 becomes 12, day 0 becomes
  // 1, hour 25 becomes 23, minute -1 becomes 0 and second 99 becomes 59.
  EXPECT_EQ(Parts(AsDouble(Call(kTimeSerial, {Int(2024), Int(13), Int(0), Int(25), Int(-1), Int(99)}))),
            "2024-12-01 23:00:59");
  EXPECT_EQ(Parts(AsDouble(Call(kTimeSerial, {omitted, omitted, Int(5), Int(7)}))), "0100-01-05 07:00:00");
  EXPECT_EQ(Parts(AsDouble(Call(kTimeSerial, {Int(1899), Int(12), Int(29), Int(6)}))), "1899-12-29 06:00:00");
}

TEST(TimeToText, Formats) {
  double d = D(2024, 3, 5, 14);
  ValueSlot omitted{};
  // Without a format, or with one below 1, date and time are both written, and at 14:00:00 the
  // text ends at the hour. Format 2 is the date alone. Format 3 and above is the time alone, with
  // zero minutes and seconds written out.
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(d)})), "2024年3月5日14时");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(d), omitted})), "2024年3月5日14时");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(d), Int(2)})), "2024年3月5日");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(d), Int(3)})), "14时0分0秒");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(d), Int(-4)})), "2024年3月5日14时");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(D(2024, 3, 5, 1, 2, 3)), Int(9)})), "1时2分3秒");
  EXPECT_EQ(AsText(Call(kTimeToText, {Date(1e9), Int(2)})), "9999年12月31日");
}

TEST(DaysOfMonth, LeapYearsAndRange) {
  // Years outside 100 to 9999 and months outside 1 to 12 answer 0. 1900 and 2000 check both sides
  // of the century rule.
  struct Case { int year, month, expected; };
  const Case cases[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {99, 1, 0},
                        {10000, 1, 0}, {2024, 0, 0},  {2024, 13, 0}, {2024, 4, 30}, {9999, 12, 31}};
  for (const Case& c : cases)
    EXPECT_EQ(AsInt(Call(kDaysOfMonth, {Int(c.year), Int(c.month)})), c.expected) << c.year << "-" << c.month;
}

TEST(DayAndTimeOfDay, SplitADate) {
  // The time of day is moved onto 2000-01-01, so dates on either side of the epoch with the same
  // time give the same answer.
  EXPECT_EQ(Parts(AsDouble(Call(kGetTimePart, {Date(D(1987, 7, 3, 6, 30, 15))}))), "2000-01-01 06:30:15");
  EXPECT_EQ(Parts(AsDouble(Call(kGetTimePart, {Date(D(1899, 12, 29, 6, 30, 15))}))), "2000-01-01 06:30:15");
  EXPECT_EQ(AsDouble(Call(kGetDatePart, {Date(D(2024, 3, 5, 23, 59, 59))})), D(2024, 3, 5));
  // Cutting -1.75 towards zero gives -1.0, midnight of the same day. Rounding down would give
  // -2.0, the day before.
  EXPECT_EQ(AsDouble(Call(kGetDatePart, {Date(D(1899, 12, 29, 18))})), -1.0);
}

TEST(Now, IsTheLocalTimeInWholeSeconds) {
  SYSTEMTIME before;
  // The clock is read before the command runs, so the answer may be slightly later. The comparison
  // allows five seconds.
  GetLocalTime(&before);
  double now = AsDouble(Call(kNow, {}));
  double local = D(before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute, before.wSecond);
  EXPECT_NEAR(now, local, 5.0 / 86400);
  // Multiplied by 86400, a date in whole seconds is an integer but for rounding in the double,
  // which the tolerance of a thousandth absorbs. Leftover milliseconds would nearly always exceed
  // it.
  EXPECT_NEAR(std::round(now * 86400), now * 86400, 1e-3);
}
// The clock is never set from the tests: CmdSetSysTime is only its date
// conversion (GetAsSystemTime, above) and SetLocalTime.
}  // namespace
