#include "print_scale.h"

#include "print_settings.h"

namespace {
// value x 100 / total rounded to the nearest integer, halves away from zero
// (as the system's MulDiv), in 64 bits so that no table width overflows.
int64_t RoundedPercent(int64_t value, int64_t total) {
  const int64_t scaled = value * 100;
  const int64_t half = total / 2;
  return scaled >= 0 ? (scaled + half) / total : -((-scaled + half) / total);
}
}  // namespace

int ResolvePrintScale(const CPrintSettings& settings, int32_t contentWidth, int64_t tableWidth) {
  const int scale = settings.GetScale();
  if (scale != -1 && scale != -2) return scale;
  if (scale == -2 && tableWidth <= contentWidth) return 100;
  if (tableWidth <= 0) return 100;
  const int64_t fitted = RoundedPercent(contentWidth, tableWidth);
  if (fitted < 1) return 20;
  return fitted > 1000000 ? 1000000 : static_cast<int>(fitted);
}

int32_t ScaledPageHeight(int32_t contentHeight, int scale) {
  const int64_t height = static_cast<int64_t>(contentHeight) * 100 / (scale > 0 ? scale : 100);
  return height > INT32_MAX ? INT32_MAX : height < INT32_MIN ? INT32_MIN : static_cast<int32_t>(height);
}
