/*
 * Rounds on the magnitude and puts the sign back last, so negative values mirror positive ones; a
 * separate helper moves values a hair off a whole number.
 */
#include "number_rounding.h"

#include <cmath>

double RoundToPlaces(double value, int places) {
  if (value == 0) return value;
  const bool negative = value < 0;
  const double m = std::fabs(value);
  const double p = std::pow(10.0, places < 0 ? -places : places);
  double y = places > 0 ? m * p : places < 0 ? m / p : m;
  // A scale past the double range: every digit kept, or nothing left.
  if (!std::isfinite(y)) return value;
  if (places < 0 && !std::isfinite(p)) return negative ? -0.0 : 0.0;
  double i;
  // 1.005 at 2 places scales to 100.49999999999999; the small addition lifts it past .5, giving
  // 1.01.
  const double f = std::modf(y + 0.000000000001, &i);
  const double r = f >= 0.5 ? i + 1 : i;
  double rounded = places > 0 ? r / p : places < 0 ? r * p : r;
  if (!std::isfinite(rounded)) return value;
  return negative ? -rounded : rounded;
}

double SnapToInteger(double value) {
  double i;
  const double f = std::modf(value, &i);
  if (std::fabs(f) > 0.999999999999) return value < 0 ? i - 1 : i + 1;
  return value;
}
