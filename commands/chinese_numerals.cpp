// Numbers in Chinese numerals: UNum (a numeral with up to two decimal
// places) and NumToRMB (an amount in yuan, jiao and fen). Both build their
// text from the lowest digit leftwards, two bytes a character.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace {

struct NumeralSet {
  const char* digits;  // 0-9
  const char* units;   // positions 1-12
};

const NumeralSet kCapital = {"零壹贰叁肆伍陆柒捌玖", "拾佰仟万拾佰仟亿拾佰仟万"};
const NumeralSet kOrdinary = {"零一二三四五六七八九", "十百千万十百千亿十百千万"};
constexpr int kUnitCount = 12;

const char kPoint[] = "点";
const char kYuan[] = "元";
const char kJiao[] = "角";
const char kFen[] = "分";
const char kExact[] = "整";
const char kMinus[] = "负";
const char kWan[] = "万";
const char kYi[] = "亿";
const char kOverflow[] = "溢出";

std::string Digit(const NumeralSet& set, int d) { return std::string(set.digits + 2 * d, 2); }
std::string Unit(const NumeralSet& set, int index) { return std::string(set.units + 2 * index, 2); }

const NumeralSet& SetOf(int argc, const ValueSlot* args) { return ArgBool(argc, args, 1) ? kOrdinary : kCapital; }

// x rounded to a whole number the way money is: a hair (1e-12) is added so
// that a scaled value just below a half still rounds up.
double RoundHalfUp(double x) {
  double whole;
  double fraction = std::modf(x + 0.000000000001, &whole);
  return fraction >= 0.5 ? whole + 1 : whole;
}

// The digits of n from the lowest as numerals, with units and the section
// words; `shift` is the position of the lowest digit that has units (2 for
// an amount in fen, where positions 0 and 1 are fen and jiao).
class NumeralWriter {
 public:
  NumeralWriter(const NumeralSet& set, int shift) : m_set(set), m_shift(shift) {}

  // Position i of the whole number; `unitText` goes right of a non-zero
  // digit at a position below the shift (fen, jiao).
  void Add(int i, int d, const char* unitText = nullptr) {
    int k = i - m_shift;  // position counted from the lowest digit with units
    if (k == 4 || k == 8) m_sectionWritten = false;
    if (d == 0) {
      if (!m_lastZero) Prepend(Digit(m_set, 0));
      m_lastZero = true;
      return;
    }
    if (unitText) {
      Prepend(unitText);
    } else {
      if (m_shift > 0 && !m_yuanWritten) {
        Prepend(kYuan);
        m_yuanWritten = true;
      }
      if (!m_sectionWritten && k >= 4) {
        // A section whose own lowest digit was zero still needs its word.
        if (k > 4 && k < 8) Prepend(kWan);
        if (k > 8) Prepend(kYi);
        m_sectionWritten = true;
      }
      if (k > 0) Prepend(Unit(m_set, k - 1));
    }
    Prepend(Digit(m_set, d));
    m_lastZero = false;
  }

  const std::string& Text() const { return m_text; }

 private:
  void Prepend(const std::string& words) { m_text.insert(0, words); }

  const NumeralSet& m_set;
  int m_shift;
  std::string m_text;
  bool m_lastZero = true;  // no zero after the lowest non-zero digit
  bool m_sectionWritten = false;
  bool m_yuanWritten = false;
};

}  // namespace

extern "C" void __cdecl CmdUNum(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return;
  const NumeralSet& set = SetOf(argc, args);
  double value = ArgDouble(argc, args, 0);
  constexpr double kLargest = 9999999999999.0;  // thirteen digits, the units' reach
  double x = std::fabs(value);
  if (x == 0) return SetResultTextCopy(result, Digit(set, 0));
  // NaN has no digits to index the tables with.
  if (!(x <= kLargest)) return SetResultTextCopy(result, kOverflow);
  double whole;
  double fraction = std::modf(x, &whole);
  int64_t n = static_cast<int64_t>(whole);
  int cents = static_cast<int>(RoundHalfUp(fraction * 100));
  if (cents >= 100) {
    ++n;
    cents = 0;
  }

  std::string decimals;
  if (cents > 0) {
    char buffer[8];
    int length = std::sprintf(buffer, "%d", cents + 100);
    while (length > 1 && buffer[length - 1] == '0') --length;
    decimals = kPoint;
    for (int i = 1; i < length; ++i) decimals += Digit(set, buffer[i] - '0');
  }
  std::string text;
  if (n == 0) {
    text = Digit(set, 0);
  } else {
    NumeralWriter writer(set, 0);
    for (int i = 0; n > 0; ++i, n /= 10) writer.Add(i, static_cast<int>(n % 10));
    text = writer.Text();
  }
  text += decimals;
  if (value < 0) text.insert(0, kMinus);
  SetResultTextCopy(result, text);
}

extern "C" void __cdecl CmdNumToRMB(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return;
  const NumeralSet& set = SetOf(argc, args);
  double amount = ArgDouble(argc, args, 0);
  double cents = RoundHalfUp(std::fabs(amount) * 100);
  // Fifteen digits of fen reach the last unit; NaN counts as too large.
  if (!(cents <= 999999999999999.0)) return SetResultTextCopy(result, kOverflow);
  int64_t c = static_cast<int64_t>(cents);
  if (c == 0) return SetResultTextCopy(result, Digit(set, 0));
  NumeralWriter writer(set, 2);
  bool exact = c % 10 == 0;
  for (int i = 0; c > 0; ++i, c /= 10) {
    int d = static_cast<int>(c % 10);
    writer.Add(i, d, i == 0 ? kFen : i == 1 ? kJiao : nullptr);
  }
  std::string text = writer.Text();
  if (exact) text += kExact;
  if (amount < 0) text.insert(0, kMinus);
  SetResultTextCopy(result, text);
}
