// Date and time commands: adding to dates, differences, parts, building
// dates, date texts, the current time and setting the clock. Every date
// argument is clamped into the years 100..9999 first.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "date_text.h"
#include "ole_date_time.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace {
// Date commands working on OLE dates, doubles that count days. A date argument enters through
// DateArg, is split into calendar fields or combined with a span, and leaves through the result
// slot as a date, number or text. Calendar steps go through AddMonths and BuildDate, while
// fixed-length steps use COleDateTimeSpan. The enumerator values are the numbers programs pass as
// unit or part, so their order must not change.
enum TimeUnit { UNIT_YEAR = 1, UNIT_QUARTER, UNIT_MONTH, UNIT_WEEK, UNIT_DAY, UNIT_HOUR, UNIT_MINUTE, UNIT_SECOND };
// The first eight values match TimeUnit. GetDatePartValue clamps to the first and last
// enumerators, so a part added at the end must also become the upper bound there.
enum DatePart {
  PART_YEAR = 1, PART_QUARTER, PART_MONTH, PART_WEEK, PART_DAY, PART_HOUR, PART_MINUTE, PART_SECOND,
  PART_WEEKDAY, PART_DAY_OF_YEAR
};

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }
int64_t Clamp64(int64_t value, int64_t low, int64_t high) { return value < low ? low : value > high ? high : value; }

COleDateTime DateArg(int argc, const ValueSlot* args, int index) {
  double date;
  MakeOleDate(date, ArgDouble(argc, args, index));
  return COleDateTime(date);
}

// The parts may be out of range: they are normalised in place before the date is composed.
// AddMonths relies on this when it passes on a day the new month lacks, such as 31 January plus
// one month.
double BuildDate(int year, int month, int day, int hour, int minute, int second) {
  NormaliseDateParts(year, month, day, hour, minute, second);
  return OleDateFromParts({year, month, day, hour, minute, second});
}

// Year, quarter and month steps move calendar fields; the day is then cut to
// the new month's length and the year kept within 100..9999.
double AddMonths(const COleDateTime& date, int64_t months) {
  DateParts p = OleDateToParts(date.m_dt);
  // Months are counted from year 0 with January as 0. March 2024 minus 5 months gives 24285, which
  // splits into year 2023 and remainder 9, so October 2023.
  int64_t total = int64_t(p.year) * 12 + (p.month - 1) + months;
  // Division rounds down for negative totals too, keeping the month in 1..12: a total of -1 gives
  // year -1, month 12, where plain division would give month 0.
  int64_t year = total >= 0 ? total / 12 : (total - 11) / 12;
  int month = static_cast<int>(total - year * 12) + 1;
  // A large year step can exceed 32 bits, so the year is clamped before it is narrowed; otherwise
  // it could wrap to a plausible year.
  return BuildDate(static_cast<int>(Clamp64(year, INT32_MIN, INT32_MAX)), month, p.day, p.hour, p.minute, p.second);
}

// Whole units between two dates, counted on the magnitude so that a negative
// difference truncates toward zero like a positive one. The count keeps the
// low 32 bits of its 64-bit integer.
double WholeUnits(double days, double unitsPerDay) {
  constexpr double kHalfSecondInDays = 0.000005787037037037037;
  // The small constant is added after scaling and absorbs floating-point error: 0.999999 hours
  // counts as 1, not 0.
  double magnitude = std::trunc(std::fabs(days) * unitsPerDay + kHalfSecondInDays);
  int64_t count = static_cast<int64_t>(days < 0 ? -magnitude : magnitude);
  // Seconds pass the 32-bit range after about 68 years: 36525 days are 3155760000 seconds, which
  // come out as -1139207296.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(count)));
}

// Part numbers outside the range are clamped, so 0 reads the year and 11 the day of the year.
int GetDatePartValue(const COleDateTime& date, int part) {
  switch (Clamp(part, PART_YEAR, PART_DAY_OF_YEAR)) {
    case PART_YEAR: return date.GetYear();
    case PART_QUARTER: return (date.GetMonth() - 1) / 3 + 1;
    case PART_MONTH: return date.GetMonth();
    // Weeks are blocks of seven days from 1 January, whatever its weekday: day 7 is in week 1, day
    // 8 in week 2, day 365 in week 53.
    case PART_WEEK: return (date.GetDayOfYear() - 1) / 7 + 1;
    case PART_DAY: return date.GetDay();
    case PART_HOUR: return date.GetHour();
    case PART_MINUTE: return date.GetMinute();
    case PART_SECOND: return date.GetSecond();
    case PART_WEEKDAY: return date.GetDayOfWeek();
    default: return date.GetDayOfYear();
  }
}

void PartCommand(ValueSlot* result, int argc, const ValueSlot* args, int part) {
  SetResultInt(result, GetDatePartValue(DateArg(argc, args, 0), part));
}
}  // namespace

extern "C" void __cdecl CmdTimeAdd(ValueSlot* result, int argc, ValueSlot* args) {
  int32_t amount = ArgInt(argc, args, 2);
  if (amount == 0) {
    // The date unchanged, bit for bit and unclamped.
    std::memcpy(result->value, ArgSlot(argc, args, 0).value, 8);
    return;
  }
  COleDateTime date = DateArg(argc, args, 0);
  // Widened so that multiplying by 12 or 7 cannot overflow.
  int64_t n = amount;
  double sum;
  switch (Clamp(ArgInt(argc, args, 1), UNIT_YEAR, UNIT_SECOND)) {
    case UNIT_YEAR: sum = AddMonths(date, n * 12); break;
    case UNIT_QUARTER: sum = AddMonths(date, n * 3); break;
    case UNIT_MONTH: sum = AddMonths(date, n); break;
    case UNIT_WEEK: sum = (date + COleDateTimeSpan(double(n * 7), 0, 0, 0)).m_dt; break;
    case UNIT_DAY: sum = (date + COleDateTimeSpan(double(n), 0, 0, 0)).m_dt; break;
    case UNIT_HOUR: sum = (date + COleDateTimeSpan(0, double(n), 0, 0)).m_dt; break;
    case UNIT_MINUTE: sum = (date + COleDateTimeSpan(0, 0, double(n), 0)).m_dt; break;
    default: sum = (date + COleDateTimeSpan(0, 0, 0, double(n))).m_dt; break;
  }
  SetResultDate(result, sum);
}

// The answer is the first date minus the second, positive when the first is later. Year, quarter
// and month compare calendar fields only, so 1 January 2024 minus 31 December 2023 is one year.
// Days keep their fraction; the smaller units are whole.
extern "C" void __cdecl CmdTimeDiff(ValueSlot* result, int argc, ValueSlot* args) {
  COleDateTime first = DateArg(argc, args, 0), second = DateArg(argc, args, 1);
  int unit = Clamp(ArgInt(argc, args, 2), UNIT_YEAR, UNIT_SECOND);
  double answer = 0;
  if (first.m_dt != second.m_dt) {
    int years = first.GetYear() - second.GetYear();
    double span = (first - second).GetTotalDays();
    switch (unit) {
      case UNIT_YEAR: answer = years; break;
      // January 2024 minus November 2023 is 4 + 0 - 3 = 1 quarter.
      case UNIT_QUARTER: answer = years * 4 + (first.GetMonth() - 1) / 3 - (second.GetMonth() - 1) / 3; break;
      case UNIT_MONTH: answer = years * 12 + first.GetMonth() - second.GetMonth(); break;
      case UNIT_DAY: answer = span; break;
      case UNIT_WEEK: {
        // Sundays that start a week between the two dates.
        int weeks = static_cast<int>(std::trunc(span)) / 7;
        int dayFirst = first.GetDayOfWeek(), daySecond = second.GetDayOfWeek();
        // A weekday number lower at the later date means a Sunday was crossed in the leftover
        // days. Sunday minus the Saturday before has a span of 1 and no full week, yet counts 1;
        // the reverse counts -1.
        if (span > 0 && dayFirst < daySecond) ++weeks;
        if (span < 0 && daySecond < dayFirst) --weeks;
        answer = weeks;
        break;
      }
      case UNIT_HOUR: answer = WholeUnits(span, 24); break;
      case UNIT_MINUTE: answer = WholeUnits(span, 1440); break;
      default: answer = WholeUnits(span, 86400); break;
    }
  }
  SetResultDouble(result, answer);
}

extern "C" void __cdecl CmdGetDaysOfSpecMonth(ValueSlot* result, int argc, ValueSlot* args) {
  int year = ArgInt(argc, args, 0);
  // Unlike the date arguments, a year out of range is not clamped but answers 0.
  SetResultInt(result, year < 100 || year > 9999 ? 0 : DaysInMonth(year, ArgInt(argc, args, 1)));
}

extern "C" void __cdecl CmdTimeToText(ValueSlot* result, int argc, ValueSlot* args) {
  COleDateTime date = DateArg(argc, args, 0);
  int format = ArgGiven(argc, args, 1) ? Clamp(ArgInt(argc, args, 1), 1, 3) : 1;
  // DateTimeToText is called without a length argument, so the buffer must hold at least
  // kDateTextSize; the other formats are bounded by snprintf.
  char text[kDateTextSize + 32];
  if (format == 1)
    DateTimeToText(date.m_dt, text);
  else if (format == 2)
    std::snprintf(text, sizeof text, "%d年%d月%d日", date.GetYear(), date.GetMonth(), date.GetDay());
  else
    std::snprintf(text, sizeof text, "%d时%d分%d秒", date.GetHour(), date.GetMinute(), date.GetSecond());
  SetResultTextCopy(result, text);
}

extern "C" void __cdecl CmdTimePart(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, ArgInt(argc, args, 1));
}
extern "C" void __cdecl CmdYear(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_YEAR);
}
extern "C" void __cdecl CmdMonth(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_MONTH);
}
extern "C" void __cdecl CmdDay(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_DAY);
}
extern "C" void __cdecl CmdWeekDay(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_WEEKDAY);
}
extern "C" void __cdecl CmdHour(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_HOUR);
}
extern "C" void __cdecl CmdMinute(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_MINUTE);
}
extern "C" void __cdecl CmdSecond(ValueSlot* result, int argc, ValueSlot* args) {
  PartCommand(result, argc, args, PART_SECOND);
}

extern "C" void __cdecl CmdTimeSerial(ValueSlot* result, int argc, ValueSlot* args) {
  // Omitted year, month and day become 1, since zero is no valid month or day; omitted time parts
  // become midnight.
  static const int kOmitted[6] = {1, 1, 1, 0, 0, 0};
  int parts[6];
  for (int i = 0; i < 6; ++i) parts[i] = ArgInt(argc, args, i, kOmitted[i]);
  SetResultDate(result, BuildDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]));
}

extern "C" void __cdecl CmdNow(ValueSlot* result, int, ValueSlot*) {
  SetResultDate(result, COleDateTime::GetCurrentTime().m_dt);
}

extern "C" void __cdecl CmdSetSysTime(ValueSlot* result, int argc, ValueSlot* args) {
  SYSTEMTIME time;
  // The order matters: SetLocalTime runs only after the conversion has filled the structure. It
  // takes local time and fails without the privilege to change the clock, which answers false.
  bool set = DateArg(argc, args, 0).GetAsSystemTime(time) && SetLocalTime(&time);
  SetResultBool(result, set);
}

extern "C" void __cdecl CmdGetDatePart(ValueSlot* result, int argc, ValueSlot* args) {
  DateParts p = OleDateToParts(DateArg(argc, args, 0).m_dt);
  // Rebuilding from fields gives midnight of the same day, also before 30 December 1899, where an
  // OLE date is negative but its fraction still counts forward.
  SetResultDate(result, OleDateFromParts({p.year, p.month, p.day, 0, 0, 0}));
}

extern "C" void __cdecl CmdGetTimePart(ValueSlot* result, int argc, ValueSlot* args) {
  DateParts p = OleDateToParts(DateArg(argc, args, 0).m_dt);
  // The fixed day 2000-01-01 lets times taken from different dates be compared directly.
  SetResultDate(result, OleDateFromParts({2000, 1, 1, p.hour, p.minute, p.second}));
}
