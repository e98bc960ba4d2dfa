// The aggregates over the records of the current database that meet an
// optional condition: average, sum, largest and smallest of a number, latest
// and earliest of a date, and the count. The largest, smallest, latest and
// earliest leave the current record at the first record holding the result.
#include "command_args.h"
#include "command_functions.h"
#include "db_command_support.h"
#include "db_compare.h"
#include "db_record_scan.h"
#include "db_record_values.h"
#include "db_table.h"

namespace {
enum class Kind { avg = 1, sum, max, min, maxTime, minTime, count };

// Time order of two clamped dates, as a date field orders them.
int CompareDates(double a, double b) {
  DbFieldDesc date{};
  date.type = DBF_DATETIME;
  return CompareFieldValues(&date, &a, &b, nullptr);
}

struct Aggregate {
  Kind kind;
  double value = 0;  // sum, extreme or date
  int32_t count = 0;  // records matched
  int extreme = -1;   // the record that holds the extreme

  bool Takes(double v) const {
    if (count == 0) return true;
    switch (kind) {
      case Kind::max: return v > value;
      case Kind::min: return v < value;
      case Kind::maxTime: return CompareDates(v, value) > 0;
      case Kind::minTime: return CompareDates(v, value) < 0;
      default: return false;
    }
  }

  void Add(const ValueSlot& arg, int record) {
    if (kind == Kind::count) {
      ++count;
      return;
    }
    const bool dates = kind == Kind::maxTime || kind == Kind::minTime;
    const double v = dates ? dbcmd::PerRecordDate(arg) : dbcmd::PerRecordNumber(arg);
    if (kind == Kind::avg || kind == Kind::sum) {
      value += v;
    } else if (Takes(v)) {
      value = v;
      extreme = record;
    }
    ++count;
  }
};

void AggregateCmd(ValueSlot* result, int argc, ValueSlot* args, Kind kind) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  CDbTableUse use(*table);
  const ValueSlot& value = cmdargs::ArgSlot(argc, args, 0);
  const ValueSlot* condition = dbcmd::ConditionArg(argc, args, kind == Kind::count ? 0 : 1);
  Aggregate a{kind};
  auto visit = [&](int record, const uint8_t*) {
    a.Add(value, record);
    return 0;
  };
  dbcmd::SetLastError(dbcmd::ScanRecords(*table, condition, dbcmd::Visitor(visit)));
  if (dbcmd::LastError()) return;
  if (kind == Kind::avg && a.count > 1) a.value /= a.count;
  if (a.extreme != -1) table->m_currentRecord = a.extreme;
  if (kind == Kind::count)
    cmdargs::SetResultInt(result, a.count);
  else
    cmdargs::SetResultDouble(result, a.value);  // a date is a double too
}
}  // namespace

extern "C" void __cdecl CmdAvg(ValueSlot* r, int argc, ValueSlot* args) { AggregateCmd(r, argc, args, Kind::avg); }
extern "C" void __cdecl CmdSum(ValueSlot* r, int argc, ValueSlot* args) { AggregateCmd(r, argc, args, Kind::sum); }
extern "C" void __cdecl CmdMax(ValueSlot* r, int argc, ValueSlot* args) { AggregateCmd(r, argc, args, Kind::max); }
extern "C" void __cdecl CmdMin(ValueSlot* r, int argc, ValueSlot* args) { AggregateCmd(r, argc, args, Kind::min); }
extern "C" void __cdecl CmdMaxTime(ValueSlot* r, int argc, ValueSlot* args) {
  AggregateCmd(r, argc, args, Kind::maxTime);
}
extern "C" void __cdecl CmdMinTime(ValueSlot* r, int argc, ValueSlot* args) {
  AggregateCmd(r, argc, args, Kind::minTime);
}
extern "C" void __cdecl CmdCount(ValueSlot* r, int argc, ValueSlot* args) {
  AggregateCmd(r, argc, args, Kind::count);
}
