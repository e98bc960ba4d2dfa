#include "print_measures.h"

namespace {
// kFactors[from - 1][to - 1]: a value in `from` units times the factor is the
// value in `to` units. The inch is 1 / 0.0394 mm; the rows of the inch and the
// point are that, not 25.4.
constexpr double kFactors[5][5] = {
    // to: mm, cm, inch, point, 0.1 mm
    {1, 0.1, 0.0394, 2.8368, 10},                                                                  // mm
    {10, 1, 0.394, 28.368, 100},                                                                   // cm
    {25.38071065989848, 2.5380710659898478, 1, 72, 253.8071065989848},                             // inch
    {0.35250987027636776, 0.03525098702763678, 0.013888888888888888, 1, 3.5250987027636778},       // point
    {0.1, 0.01, 0.00394, 0.28368, 1},                                                              // 0.1 mm
};

bool KnownUnit(int32_t unit) { return unit >= LEN_MM && unit <= LEN_TENTH_MM; }

int32_t RoundWhenAtLeast(double value, double threshold) {
  auto whole = static_cast<int32_t>(value);
  return value - whole >= threshold ? whole + 1 : whole;
}
}  // namespace

int32_t RoundHalfUp(double value) { return RoundWhenAtLeast(value, 0.5); }
int32_t RoundUpTenth(double value) { return RoundWhenAtLeast(value, 0.1); }

double ConvertLengthUnit(double value, int32_t from, int32_t to) {
  if (from == to) return value;
  if (!KnownUnit(from) || !KnownUnit(to)) return 0.0;
  return value * kFactors[from - 1][to - 1];
}
