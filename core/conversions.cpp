#include "conversions.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// log10(2): decimal digits per binary exponent step. A constant rather than a
// value computed at start-up, so that callers during static initialisation
// see it too.
constexpr double kLog10Of2 = 0.30102999566398119521;

// Exact powers of ten as the compiler rounds them; 10^0 .. 10^45 covers every
// float exponent, subnormals included.
constexpr double kPowersOf10[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31,
    1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45};

bool IsIntegerType(TypeCode type) {
  return type == TYPE_BYTE || type == TYPE_SHORT || type == TYPE_INT || type == TYPE_INT64;
}

bool IsFloatingType(TypeCode type) { return type == TYPE_FLOAT || type == TYPE_DOUBLE; }

int64_t ReadInteger(TypeCode type, const void* source) {
  switch (type) {
    case TYPE_BYTE: return *static_cast<const uint8_t*>(source);
    case TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, source, 2);
      return v;
    }
    case TYPE_INT: {
      int32_t v;
      std::memcpy(&v, source, 4);
      return v;
    }
    default: {
      int64_t v;
      std::memcpy(&v, source, 8);
      return v;
    }
  }
}

// The low bytes of the value at the integer type's width (little-endian).
void WriteInteger(TypeCode type, int64_t value, void* destination) {
  std::memcpy(destination, &value, TypeSize(type));
}

// Truncation toward zero; values beyond the 64-bit range and NaNs give the
// FPU's "integer indefinite", as the hardware conversion does.
int64_t TruncateToInt64(double value) {
  if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) return static_cast<int64_t>(value);
  return INT64_MIN;
}
}  // namespace

int TypeClassOf(TypeCode type) {
  if (type == 0) return 0;
  switch (type >> 30) {
    case 2: return 1;
    case 1: return 2;
    default: return 3;
  }
}

int TypeSize(TypeCode type) {
  switch (type) {
    case TYPE_BYTE: return 1;
    case TYPE_SHORT: return 2;
    case TYPE_INT:
    case TYPE_FLOAT:
    case TYPE_BOOL:
    case TYPE_TEXT:
    case TYPE_BYTES:
    case TYPE_SUBPTR: return 4;
    case TYPE_INT64:
    case TYPE_DOUBLE:
    case TYPE_DATETIME:
    case TYPE_LAZYARG: return 8;
    default: return 0;
  }
}

void ConvertNumber(TypeCode from, TypeCode to, const void* source, void* destination) {
  bool fromInteger = IsIntegerType(from);
  if (!(fromInteger || IsFloatingType(from)) || !(IsIntegerType(to) || IsFloatingType(to))) return;
  if (from == to) {
    std::memcpy(destination, source, TypeSize(from));
    return;
  }
  if (fromInteger) {
    int64_t value = ReadInteger(from, source);
    if (to == TYPE_FLOAT) {
      float f = static_cast<float>(value);
      std::memcpy(destination, &f, 4);
    } else if (to == TYPE_DOUBLE) {
      double d = static_cast<double>(value);
      std::memcpy(destination, &d, 8);
    } else {
      WriteInteger(to, value, destination);
    }
    return;
  }
  double value;
  if (from == TYPE_FLOAT) {
    float f;
    std::memcpy(&f, source, 4);
    if (to == TYPE_DOUBLE) {
      double d = RoundFloat6(f);
      std::memcpy(destination, &d, 8);
      return;
    }
    value = f;
  } else {
    std::memcpy(&value, source, 8);
    if (to == TYPE_FLOAT) {
      float f = static_cast<float>(value);
      std::memcpy(destination, &f, 4);
      return;
    }
  }
  WriteInteger(to, TruncateToInt64(value), destination);
}

double RoundFloat6(float value) {
  if (value == 0) return 0;
  if (!std::isfinite(value)) return value;
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  int exponent = static_cast<int8_t>(static_cast<uint8_t>((bits >> 23 & 0xFF) - 127));
  int d = static_cast<int>(exponent * kLog10Of2);
  double p = kPowersOf10[d < 0 ? -d : d];
  double magnitude = std::fabs(static_cast<double>(value));
  double y = d > 0 ? magnitude / p : magnitude * p;
  // Bring y to six digits before the point; p and d follow the scale.
  if (y >= 10) {
    p *= 10;
    d += 1;
    y *= 1e4;
  } else if (y >= 1) {
    y *= 1e5;
  } else {
    p *= 10;
    d -= 1;
    y *= 1e6;
  }
  double whole = std::floor(y);
  if (y - whole >= 0.5) whole += 1;
  if (value < 0) p = -p;
  return d > 0 ? whole * (p * 1e-5) : whole / (p * 1e5);
}
