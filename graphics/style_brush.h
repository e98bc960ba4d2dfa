// The pens and brushes of the drawing units' pen-style and brush-style
// properties: seven pen styles; hollow, solid, six hatches and 48
// monochrome brush patterns. The drawing panel and the printer share them.
#pragma once
#include <windows.h>

#include <cstdint>

class CBrush;

constexpr int kHighestPenStyle = 6;
constexpr int kHighestDrawMode = 15;  // a drawing mode's raster operation is the mode plus 1
constexpr int kHighestPenWidth = 32767;
// The system pen style of pen-style choice 0-6 (clamped): 0 the
// alternate-pixel pen, then solid, dash, dot, dash-dot, dash-dot-dot and
// inside-frame.
inline int SystemPenStyle(int choice) {
  constexpr int kStyles[kHighestPenStyle + 1] = {PS_ALTERNATE, PS_SOLID,      PS_DASH,       PS_DOT,
                                                 PS_DASHDOT,   PS_DASHDOTDOT, PS_INSIDEFRAME};
  return kStyles[choice < 0 ? 0 : choice > kHighestPenStyle ? kHighestPenStyle : choice];
}

constexpr int kBrushPatternCount = 48;
constexpr int kFirstPatternStyle = 8;  // style 8 is pattern 0
constexpr int kHighestBrushStyle = kFirstPatternStyle + kBrushPatternCount - 1;  // 55

// Eight rows per pattern, one 16-bit word each: the low byte holds the row's
// pixels (bit 7 leftmost; a 1 bit takes the device context's background
// colour, a 0 bit its text colour), the high byte is 0. That is the layout
// of an 8x8 monochrome bitmap, so a pattern goes to CreateBitmap unchanged.
extern const uint16_t BrushPatterns[kBrushPatternCount][8];

// Makes *brush for the style in colour (where a colour applies): below 0 or
// above 55 no brush (the object stays empty), 0 hollow, 1 solid, 2-7 the
// hatches (backward diagonal, cross, diagonal cross, forward diagonal,
// horizontal, vertical), 8-55 the patterns. Any brush *brush held is
// deleted first. True when *brush holds a brush afterwards.
bool CreateStyleBrush(int style, CBrush* brush, COLORREF colour);
