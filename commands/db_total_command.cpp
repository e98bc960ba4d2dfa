// ko_Total: the records of the current database that meet a condition,
// sorted by key fields; each run of equal keys becomes one record of a new
// file whose number fields hold the run's sum, average, largest or smallest
// value (dates: the first, latest or earliest). Sums wrap in the field's
// width; averages are summed wide, so they do not.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "command_args.h"
#include "command_functions.h"
#include "db_bulk_bracket.h"
#include "db_command_support.h"
#include "db_compare.h"
#include "db_copy_records.h"
#include "db_copy_target.h"
#include "db_locks.h"
#include "db_sort_entries.h"
#include "db_table.h"
#include "ole_calendar.h"

namespace {
enum Mode { kAverage = 1, kSum, kLargest, kSmallest };

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Sum, largest or smallest of a number kept in the run's record.
template <class T>
void Accumulate(uint8_t* a, const uint8_t* b, int mode) {
  const T x = Load<T>(a), y = Load<T>(b);
  if (mode == kSum) {
    if constexpr (std::is_floating_point_v<T>) {
      Store<T>(a, x + y);
    } else {
      using U = std::make_unsigned_t<T>;
      Store<T>(a, static_cast<T>(static_cast<U>(static_cast<U>(x) + static_cast<U>(y))));
    }
  } else if (mode == kLargest ? !(x >= y) : x > y) {
    Store<T>(a, y);
  }
}

// Latest or earliest of two dates, stored clamped.
void AccumulateDate(const DbFieldDesc& field, uint8_t* a, const uint8_t* b, int mode) {
  double x, y;
  MakeOleDate(x, Load<double>(a));
  MakeOleDate(y, Load<double>(b));
  const int order = CompareFieldValues(&field, &y, &x, nullptr);
  Store<double>(a, (mode == kLargest ? order > 0 : order < 0) ? y : x);
}

// The mean of int64 values truncated toward zero, from the sums of their high
// halves (signed) and low halves (unsigned), so that no sum overflows.
int64_t MeanOfHalves(int64_t high, uint64_t low, int64_t n) {
  high += static_cast<int64_t>(low >> 32);
  low &= 0xFFFFFFFFu;
  int64_t qHigh = high / n, rHigh = high % n;
  if (rHigh < 0) {
    rHigh += n;
    --qHigh;
  }
  const int64_t rest = rHigh * 0x100000000LL + static_cast<int64_t>(low);
  const uint64_t q = static_cast<uint64_t>(qHigh) * 0x100000000ULL + static_cast<uint64_t>(rest / n);
  return static_cast<int64_t>(high < 0 && rest % n != 0 ? q + 1 : q);
}

// The sum of one number field over a run, wide enough for the average.
struct Mean {
  int64_t whole = 0;  // byte, short, int; the high halves of a long
  uint64_t low = 0;   // the low halves of a long
  double real = 0;    // float, double

  void Add(int type, const uint8_t* v) {
    switch (type) {
      case DBF_BYTE: whole += Load<uint8_t>(v); break;
      case DBF_SHORT: whole += Load<int16_t>(v); break;
      case DBF_INT: whole += Load<int32_t>(v); break;
      case DBF_LONG: {
        const int64_t x = Load<int64_t>(v);
        whole += x >> 32;
        low += static_cast<uint32_t>(x);
        break;
      }
      case DBF_FLOAT: real += Load<float>(v); break;
      case DBF_DOUBLE: real += Load<double>(v); break;
    }
  }
  void StoreAverage(int type, int64_t n, uint8_t* out) const {
    switch (type) {
      case DBF_BYTE: Store<uint8_t>(out, static_cast<uint8_t>(whole / n)); break;
      case DBF_SHORT: Store<int16_t>(out, static_cast<int16_t>(whole / n)); break;
      case DBF_INT: Store<int32_t>(out, static_cast<int32_t>(whole / n)); break;
      case DBF_LONG: Store<int64_t>(out, MeanOfHalves(whole, low, n)); break;
      case DBF_FLOAT: Store<float>(out, static_cast<float>(real / n)); break;
      case DBF_DOUBLE: Store<double>(out, real / n); break;
    }
  }
};

// The run being totalled: a copy of its first record in the source layout,
// in which sums and extremes build up, and the wide sums of the averages.
class RunTotals {
public:
  RunTotals(const CDbTable& source, dbcmd::CopyTarget& target, int mode, int batch)
      : m_fields(target.fields.fields),
        m_mode(mode),
        m_run(static_cast<size_t>(source.GetRecordLength())),
        m_means(m_fields.size()),
        m_writer(target, batch) {}

  bool Open() const { return m_count > 0; }
  int32_t Written() const { return m_written; }

  void Start(const uint8_t* record) {
    std::memcpy(m_run.data(), record, m_run.size());
    m_count = 1;
    if (m_mode != kAverage) return;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      m_means[i] = Mean{};
      m_means[i].Add(m_fields[i]->type, record + m_fields[i]->offset);
    }
  }

  void Join(const uint8_t* record) {
    ++m_count;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      const DbFieldDesc& f = *m_fields[i];
      uint8_t* a = m_run.data() + f.offset;
      const uint8_t* b = record + f.offset;
      if (m_mode == kAverage) {
        m_means[i].Add(f.type, b);
        continue;
      }
      switch (f.type) {
        case DBF_BYTE: Accumulate<uint8_t>(a, b, m_mode); break;
        case DBF_SHORT: Accumulate<int16_t>(a, b, m_mode); break;
        case DBF_INT: Accumulate<int32_t>(a, b, m_mode); break;
        case DBF_LONG: Accumulate<int64_t>(a, b, m_mode); break;
        case DBF_FLOAT: Accumulate<float>(a, b, m_mode); break;
        case DBF_DOUBLE: Accumulate<double>(a, b, m_mode); break;
        case DBF_DATETIME:
          if (m_mode != kSum) AccumulateDate(f, a, b, m_mode);
          break;
      }
    }
  }

  // Appends the run's record (a live record; byte sets and memos empty).
  void WriteOut() {
    uint8_t* out = m_writer.Next();
    const int32_t prefix = m_written + 1;
    std::memcpy(out, &prefix, 4);
    int at = 4;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      const DbFieldDesc& f = *m_fields[i];
      const int size = FieldBytes(f);
      if (IsAuxFieldType(f.type))
        std::memset(out + at, 0, static_cast<size_t>(size));
      else if (m_mode == kAverage && IsNumberFieldType(f.type))
        m_means[i].StoreAverage(f.type, m_count, out + at);
      else
        std::memcpy(out + at, m_run.data() + f.offset, static_cast<size_t>(size));
      at += size;
    }
    m_writer.Commit();
    ++m_written;
    m_count = 0;
  }

  void Finish() { m_writer.Finish(m_written); }

private:
  const std::vector<const DbFieldDesc*>& m_fields;
  int m_mode;
  std::vector<uint8_t> m_run;
  std::vector<Mean> m_means;
  dbcmd::CopyRecordWriter m_writer;
  int32_t m_count = 0;
  int32_t m_written = 0;
};

// Runs are told apart by the keys the entries were sorted by, so that
// totals building up in a key field do not split a run.
int TotalRuns(CDbTable& source, const dbcmd::SortEntries& entries, const dbcmd::KeyOrder& order, RunTotals& runs) {
  std::vector<uint8_t> record(static_cast<size_t>(source.GetRecordLength()));
  const int rc = RunDbAccess(DBERR_UNKNOWN, [&] {
    int first = 0;  // the entry that opened the run
    for (int i = 0; i < entries.Count(); ++i) {
      if (int rc = dbcmd::ReadRecordAgain(source, entries.RecordAt(i), record.data())) return rc;
      if (runs.Open() && order(entries.KeyAt(i), entries.KeyAt(first)) == 0) {
        runs.Join(record.data());
        continue;
      }
      if (runs.Open()) runs.WriteOut();
      runs.Start(record.data());
      first = i;
    }
    if (runs.Open()) runs.WriteOut();
    return 0;
  });
  const int end = RunDbAccess(DBERR_UNKNOWN, [&] {
    runs.Finish();
    return 0;
  });
  return rc ? rc : end;
}

int Total(CDbTable& source, int argc, ValueSlot* args) {
  const int mode = std::clamp(cmdargs::ArgInt(argc, args, 2, kSum), int{kAverage}, int{kSmallest});
  dbcmd::SortKeys keys;
  if (int rc = dbcmd::CollectSortKeys(source, cmdargs::ArgSlot(argc, args, 1), keys)) return rc;
  const dbcmd::KeyOrder order(keys);
  auto makeKey = [&](const uint8_t* record, uint8_t* key) { dbcmd::CopySortKey(keys, record, key); };
  return dbcmd::SortedPass(source, argc, args, keys.length, makeKey, order,
                           [&](const dbcmd::SortEntries& entries, dbcmd::CopyTarget& target, int batch) {
                             RunTotals runs(source, target, mode, batch);
                             return TotalRuns(source, entries, order, runs);
                           });
}
}  // namespace

extern "C" void __cdecl CmdTotal(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& source) { return Total(source, argc, args); });
}
