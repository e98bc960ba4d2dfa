// CompareFieldValues: one comparison per field type, over the stored bytes.
#include "db_compare.h"

#include <cstring>

#include "ole_calendar.h"

namespace {
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Floating values: greater is 1, equal 0, anything else (less, NaN) -1.
template <class T>
int FloatOrder(T a, T b) {
  if (a > b) return 1;
  if (a == b) return 0;
  return -1;
}

// Time order of OLE dates: before 1899-12-30 the fraction counts forward
// from midnight, so -1.25 lies after -1.0.
double TimeValue(double d) {
  if (d >= 0) return d;
  double whole = static_cast<double>(static_cast<long long>(d));  // towards zero
  return whole - (d - whole);
}

// Text over at most `size` bytes, ending at a NUL; a double-byte character
// is one unit valued lead * 256 + trail.
int TextOrder(const uint8_t* a, const uint8_t* b, int size) {
  int i = 0;
  while (i < size) {
    unsigned ca = a[i], cb = b[i];
    int step = 1;
    if (ca == 0 || cb == 0) return Order(ca, cb);
    if (ca >= 0x80 || cb >= 0x80) {
      // Both characters are read as units of their own length.
      unsigned ua = ca, ub = cb;
      if (ca >= 0x80 && i + 1 < size && a[i + 1]) ua = ca * 256 + a[i + 1];
      if (cb >= 0x80 && i + 1 < size && b[i + 1]) ub = cb * 256 + b[i + 1];
      if (ua != ub) return Order(ua, ub);
      step = ua > 0xFF ? 2 : 1;
    } else if (ca != cb) {
      return Order(ca, cb);
    }
    i += step;
  }
  return 0;
}
}  // namespace

int CompareFieldValues(const DbFieldDesc* desc, const void* a, const void* b, int* width) {
  int w = 0;
  int result = 0;
  switch (desc->type) {
    case DBF_BYTE: w = 1; result = Order(Load<uint8_t>(a), Load<uint8_t>(b)); break;
    case DBF_SHORT: w = 2; result = Order(Load<int16_t>(a), Load<int16_t>(b)); break;
    case DBF_INT: w = 4; result = Order(Load<int32_t>(a), Load<int32_t>(b)); break;
    case DBF_LONG: w = 8; result = Order(Load<int64_t>(a), Load<int64_t>(b)); break;
    case DBF_FLOAT: w = 4; result = FloatOrder(Load<float>(a), Load<float>(b)); break;
    case DBF_DOUBLE: w = 8; result = FloatOrder(Load<double>(a), Load<double>(b)); break;
    case DBF_BOOL: w = 1; result = Order(Load<uint8_t>(a) != 0, Load<uint8_t>(b) != 0); break;
    case DBF_DATETIME: {
      w = 8;
      double da, db;
      MakeOleDate(da, Load<double>(a));
      MakeOleDate(db, Load<double>(b));
      result = Order(TimeValue(da), TimeValue(db));
      break;
    }
    case DBF_SUBPTR: w = 4; result = Order(Load<uint32_t>(a), Load<uint32_t>(b)); break;
    case DBF_TEXT:
      w = desc->textSize;
      result = TextOrder(static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b), desc->textSize);
      break;
    default:
      return 0;
  }
  if (width) *width = w;
  return result;
}

int IsNumberFieldType(int type) { return type >= DBF_BYTE && type <= DBF_DOUBLE ? 1 : 0; }
