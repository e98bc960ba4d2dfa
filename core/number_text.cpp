/*
 * Turns integers and floating-point numbers into decimal text in a buffer the caller supplies,
 * answering the length without the NUL. Integers go through SignedToText. Floating-point values go
 * through FormatGeneral, which expands the double to its exact decimal digits with BigDecimal,
 * rounds once and then picks plain or exponent notation. No buffer size is passed, so the caller
 * must leave room for the longest result.
 */
#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "conversions.h"

namespace {
// A non-negative integer in base 10^9, least significant limb first; big
// enough for m * 5^1074 (the smallest subnormal's exact digits) and m * 2^971.
class BigDecimal {
public:
  explicit BigDecimal(uint64_t value) {
    do {
      m_limb[m_count++] = static_cast<uint32_t>(value % kBase);
      value /= kBase;
    } while (value);
  }

  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < m_count; ++i) {
      // Below 10^9 * 2^32 plus a small carry, so it fits 64 bits. The final carry can exceed the
      // base, which is why the loop below may add two limbs.
      uint64_t t = static_cast<uint64_t>(m_limb[i]) * factor + carry;
      m_limb[i] = static_cast<uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry) {
      m_limb[m_count++] = static_cast<uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  void MultiplyByPowerOf2(int n) {
    for (; n >= 31; n -= 31) Multiply(1u << 31);
    if (n) Multiply(1u << n);
  }

  void MultiplyByPowerOf5(int n) {
    // The largest power of 5 that fits 32 bits, so each pass does as much as one Multiply can.
    for (; n >= 13; n -= 13) Multiply(1220703125u);  // 5^13
    uint32_t rest = 1;
    while (n--) rest *= 5;
    if (rest > 1) Multiply(rest);
  }

  // The decimal digits, most significant first; answers their count.
  int Digits(char* out) const {
    int n = 0;
    char top[10];
    int t = 0;
    for (uint32_t v = m_limb[m_count - 1]; v; v /= 10) top[t++] = static_cast<char>('0' + v % 10);
    while (t) out[n++] = top[--t];
    for (int i = m_count - 2; i >= 0; --i) {
      uint32_t v = m_limb[i];
      // Lower limbs keep their leading zeros: limbs 5 and 12, least significant first, read
      // 12000000005.
      for (int k = 8; k >= 0; --k) {
        out[n + k] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
      n += 9;
    }
    return n;
  }

private:
  static constexpr uint32_t kBase = 1000000000;
  uint32_t m_limb[96] = {};
  int m_count = 0;
};

// 864 digits; the longest value, just under 2^53 * 5^1074, needs 767.
constexpr int kMaxDigits = 96 * 9;

// The exact decimal form of a finite, non-zero magnitude: value = 0.digits * 10^point.
int ExactDigits(double magnitude, char* digits, int* point) {
  uint64_t bits;
  std::memcpy(&bits, &magnitude, 8);
  int field = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t mantissa = bits & ((1ull << 52) - 1);
  int exponent;
  if (field == 0) {
    // Subnormals have no implied leading mantissa bit and share the exponent of the smallest
    // normal numbers.
    exponent = -1074;
  } else {
    mantissa |= 1ull << 52;
    // The bias 1023 plus 52 fraction bits, as the mantissa is taken as an integer.
    exponent = field - 1075;
  }
  BigDecimal number(mantissa);
  if (exponent > 0) number.MultiplyByPowerOf2(exponent);
  // m * 2^-k equals m * 5^k / 10^k, so multiplying by 5^k gives the digits and point takes off the
  // k places. For 0.5, k is 53 and the product 5 * 10^52 has 53 digits, so point is 0.
  if (exponent < 0) number.MultiplyByPowerOf5(-exponent);
  int count = number.Digits(digits);
  *point = count + (exponent < 0 ? exponent : 0);
  return count;
}

// 32-bit values keep 32-bit division, which a 32-bit target does inline.
template <class Unsigned>
char* PutUnsigned(char* out, Unsigned value) {
  // The largest 64-bit value has exactly 20 digits.
  char reversed[20];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) *out++ = reversed[--n];
  return out;
}

char* PutText(char* out, const char* text) {
  while (*text) *out++ = *text++;
  return out;
}

// Infinities and NaNs as the Windows C runtime spells them; null for finite values.
const char* SpecialText(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  if ((bits >> 52 & 0x7FF) != 0x7FF) return nullptr;
  bool negative = bits >> 63;
  uint64_t payload = bits & ((1ull << 52) - 1);
  if (payload == 0) return negative ? "-1.#INF" : "1.#INF";
  // Tested before the quiet bit, which this pattern has set as well.
  if (bits == 0xFFF8000000000000ull) return "-1.#IND";  // the FPU's default NaN
  bool quiet = payload >> 51;
  if (quiet) return negative ? "-1.#QNAN" : "1.#QNAN";
  return negative ? "-1.#SNAN" : "1.#SNAN";
}
}  // namespace

namespace {
// The sign, then the magnitude as unsigned, so the smallest value has digits too.
template <class Unsigned, class Signed>
int SignedToText(Signed value, char* buffer) {
  char* out = buffer;
  auto magnitude = static_cast<Unsigned>(value);
  if (value < 0) {
    *out++ = '-';
    // Unsigned negation is defined even for the smallest value: -2147483648 becomes 2147483648,
    // which int cannot hold.
    magnitude = Unsigned{0} - magnitude;
  }
  out = PutUnsigned(out, magnitude);
  *out = 0;
  return static_cast<int>(out - buffer);
}
}  // namespace

// The longest result, -2147483648, takes 12 bytes with its NUL.
int IntToText(int value, char* buffer) { return SignedToText<uint32_t>(value, buffer); }

// The longest result takes 21 bytes with its NUL.
int Int64ToText(int64_t value, char* buffer) { return SignedToText<uint64_t>(value, buffer); }

int FormatGeneral(double value, int precision, char* buffer) {
  if (precision <= 0) precision = 1;
  if (precision > 40) precision = 40;
  char* out = buffer;
  if (const char* special = SpecialText(value)) {
    out = PutText(out, special);
    *out = 0;
    return static_cast<int>(out - buffer);
  }
  // signbit rather than a comparison, so negative zero gives "-0".
  if (std::signbit(value)) *out++ = '-';
  double magnitude = value < 0 ? -value : value;
  if (magnitude == 0) {
    *out++ = '0';
    *out = 0;
    return static_cast<int>(out - buffer);
  }

  char digits[kMaxDigits];
  int point = 0;
  int count = ExactDigits(magnitude, digits, &point);
  if (count > precision) {
    // The digits are exact, so the first dropped one decides alone, and ties go away from zero:
    // 2.5 at precision 1 gives 3.
    bool up = digits[precision] >= '5';
    count = precision;
    for (int i = count - 1; up && i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        up = false;
      }
    }
    // The carry ran out of the front: 9.996 at precision 3 turns 999 into 000, then 100 with point
    // raised from 1 to 2, and prints as 10.
    if (up) {
      digits[0] = '1';
      for (int i = 1; i < count; ++i) digits[i] = '0';
      ++point;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  int exponent = point - 1;
  // Exponent notation when the value is below 0.0001 or has more integer digits than precision:
  // 1234567 at precision 6 gives 1.23457e+006.
  if (exponent < -4 || exponent >= precision) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      for (int i = 1; i < count; ++i) *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    uint32_t e = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
    // Pads the exponent to three digits.
    if (e < 100) *out++ = '0';
    if (e < 10) *out++ = '0';
    out = PutUnsigned(out, e);
  } else if (exponent >= 0) {
    // Puts back zeros that were stripped or never stored: 100 is held as the single digit 1 with
    // exponent 2.
    for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *out++ = '.';
      for (int i = exponent + 1; i < count; ++i) *out++ = digits[i];
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    // One zero for each place between the point and the first digit: 0.05 has exponent -2 and gets
    // one.
    for (int i = exponent + 1; i < 0; ++i) *out++ = '0';
    for (int i = 0; i < count; ++i) *out++ = digits[i];
  }
  *out = 0;
  return static_cast<int>(out - buffer);
}

int FloatToText(float value, char* buffer) { return FormatGeneral(RoundFloat6(value), 6, buffer); }

// At most 20 characters and the NUL, as in -1.234567890123e+100.
int DoubleToText(double value, char* buffer) { return FormatGeneral(value, 13, buffer); }

int BoolToText(int value, char* buffer) {
  std::memcpy(buffer, value ? "真" : "假", 3);
  return 3;
}
