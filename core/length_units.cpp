/*
 * Converts between pixels and points at 72 points to the inch, rounding through MulDiv.
 */
#include "length_units.h"

#include <cstdlib>

int ScreenDpiY() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int FontHeightToPoints(const LOGFONTA& font) { return MulDiv(std::abs(font.lfHeight), 72, ScreenDpiY()); }
int PixelsToPoints(int pixels) { return MulDiv(std::abs(pixels), 72, ScreenDpiY()); }
int PointsToPixels(int points) { return MulDiv(points, ScreenDpiY(), 72); }
// Negative heights mean character height to GDI: 12 points at 96 dpi give -16.
void PointsToFontHeight(LONG* height, int points) { *height = -MulDiv(std::abs(points), ScreenDpiY(), 72); }
