/*
 * Builds and compares the packed keys by which records are sorted, and fetches the records back
 * afterwards. Key fields are resolved first; their bytes are then copied end to end per record,
 * and the comparison walks two such keys with the same field list and sizes. Both sides must
 * therefore use the same SortKeys.
 */
#include "db_sort_entries.h"

#include <cmath>
#include <cstring>

#include "db_command_support.h"
#include "db_compare.h"
#include "db_errors.h"
#include "db_table.h"

namespace dbcmd {
namespace {
template <class T>
bool IsNaNAt(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return std::isnan(v);
}

// CompareFieldValues, with a NaN before every number and equal to a NaN.
int CompareKeyValue(const DbFieldDesc& field, const uint8_t* a, const uint8_t* b) {
  if (field.type == DBF_FLOAT || field.type == DBF_DOUBLE) {
    const bool nanA = field.type == DBF_FLOAT ? IsNaNAt<float>(a) : IsNaNAt<double>(a);
    const bool nanB = field.type == DBF_FLOAT ? IsNaNAt<float>(b) : IsNaNAt<double>(b);
    // NaN against 5.0 gives -1, 5.0 against NaN gives 1, and two NaNs give 0.
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
  }
  return CompareFieldValues(&field, a, b, nullptr);
}
}  // namespace

int CollectSortKeys(const CDbTable& table, const ValueSlot& arg, SortKeys& keys) {
  keys = SortKeys{};
  const char* single = nullptr;
  int count = 0;
  const char* const* names = TextArgElements(arg, &count, &single);
  for (int i = 0; i < count; ++i) {
    const char* name = names[i] ? names[i] : "";
    const DbFieldDesc* desc = name[0] ? table.FindFieldDesc(name, nullptr) : nullptr;
    // Fields accepted before a bad name stay in keys, so a caller must not use them after an
    // error.
    if (desc == nullptr || IsAuxFieldType(desc->type)) return DBERR_NO_FIELD_OR_TYPE;
    keys.fields.push_back(desc);
    keys.length += FieldBytes(*desc);
  }
  return keys.length > 0 ? 0 : DBERR_NO_FIELD_OR_TYPE;
}

void CopySortKey(const SortKeys& keys, const uint8_t* record, uint8_t* key) {
  for (const DbFieldDesc* f : keys.fields) {
    const int size = FieldBytes(*f);
    std::memcpy(key, record + f->offset, static_cast<size_t>(size));
    key += size;
  }
}

int KeyOrder::operator()(const uint8_t* a, const uint8_t* b) const {
  int at = 0;
  for (size_t k = 0; k < m_keys.fields.size(); ++k) {
    const DbFieldDesc& f = *m_keys.fields[k];
    // With flags {false} and two key fields, the first sorts descending and the second, having no
    // flag, ascending.
    if (int order = CompareKeyValue(f, a + at, b + at))
      return k < m_ascending.size() && !m_ascending[k] ? -order : order;
    // Offsets follow the packed key, not the record: after a 4-byte integer the next field starts
    // at 4.
    at += FieldBytes(f);
  }
  return 0;
}

int CompareSortNumbers(double a, double b, bool ascending) {
  int order;
  if (std::isnan(a) || std::isnan(b))
    order = std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? -1 : 1);
  else
    order = a < b ? -1 : (b < a ? 1 : 0);
  return ascending ? order : -order;
}

void SortEntries::Add(int record, const void* key) {
  // Taken before the record is pushed, so it is the new entry's own index. Sorting permutes only
  // these indexes; records and key bytes stay put.
  m_order.push_back(static_cast<int32_t>(m_records.size()));
  m_records.push_back(record);
  const auto* bytes = static_cast<const uint8_t*>(key);
  m_keys.insert(m_keys.end(), bytes, bytes + m_keyLength);
}

int ReadRecordAgain(CDbTable& table, int record, uint8_t* out) {
  CCipherFile& file = *table.GetMainFile();
  const int length = table.GetRecordLength();
  // The product is formed in 64 bits, since record times length can exceed an int.
  file.Seek(static_cast<LONG>(table.GetFirstRecordOffset() + static_cast<int64_t>(record) * length), CFile::begin);
  return file.Read(out, static_cast<UINT>(length)) < static_cast<UINT>(length) ? DBERR_RECORD_READ : 0;
}

}  // namespace dbcmd
