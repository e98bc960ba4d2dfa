// The property records of the units that show a position inside a range:
// both scroll bars (one record), the progress bar and the slider, with their
// defaults and archive layouts, and the range arithmetic their setters and
// scrolling share. Every range value lies in 0..kRangeHighest, the positions
// the controls report in their 16-bit notifications.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "unit_contract.h"
#include "unit_props.h"

constexpr int kRangeHighest = 0x7FFF;

// A value pulled into [minimum, maximum]: the larger of value and minimum,
// unless that exceeds the maximum. With a reversed range (minimum above
// maximum) this answers the maximum, which the controls have always shown.
inline int32_t PullIntoRange(int32_t value, int32_t minimum, int32_t maximum) {
  int32_t v = std::max(value, minimum);
  return v > maximum ? maximum : v;
}
// The range as the progress bar and slider take it: (smaller, larger) in
// the low and high words.
inline LPARAM RangeParam(int32_t minimum, int32_t maximum) {
  return MAKELPARAM(std::min(minimum, maximum), std::max(minimum, maximum));
}
// A step (page or line change): at least 1, at most kRangeHighest.
inline int32_t BoundedStep(int32_t value) { return value <= 0 ? 1 : std::min<int32_t>(value, kRangeHighest); }

enum ScrollBarProperty : int {
  SCROLL_MINIMUM = 0,
  SCROLL_MAXIMUM = 1,
  SCROLL_PAGE_CHANGE = 2,
  SCROLL_LINE_CHANGE = 3,
  SCROLL_POSITION = 4,
  SCROLL_TRACK = 5,
  kScrollBarPropertyCount = 6,
};

// Both scroll bars' record (the horizontal and the vertical one differ only
// in their window style).
class CScrollBarProps : public CUnitProps {
public:
  CScrollBarProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_minimum;
  int32_t m_maximum;
  int32_t m_pageChange;
  int32_t m_lineChange;
  int32_t m_position;
  int32_t m_track;  // 1: the position follows the thumb while it is dragged
};

enum ProcessBarProperty : int {
  PROCESS_BORDER = 0,
  PROCESS_VERTICAL = 1,
  PROCESS_SMOOTH = 2,
  PROCESS_MINIMUM = 3,
  PROCESS_MAXIMUM = 4,
  PROCESS_POSITION = 5,
  kProcessBarPropertyCount = 6,
};

class CProcessBarProps : public CUnitProps {
public:
  CProcessBarProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_border;  // as SetBorderStyle
  int32_t m_vertical;
  int32_t m_smooth;
  int32_t m_minimum;
  int32_t m_maximum;
  int32_t m_position;
};

enum SliderBarProperty : int {
  SLIDER_BORDER = 0,
  SLIDER_VERTICAL = 1,
  SLIDER_TICKS = 2,
  SLIDER_TICK_FREQUENCY = 3,
  SLIDER_SHOW_SELECTION = 4,
  SLIDER_SELECTION_START = 5,
  SLIDER_SELECTION_LENGTH = 6,
  SLIDER_PAGE_SIZE = 7,
  SLIDER_LINE_SIZE = 8,
  SLIDER_MINIMUM = 9,
  SLIDER_MAXIMUM = 10,
  SLIDER_POSITION = 11,
  kSliderBarPropertyCount = 12,
};

// The tick marks (property SLIDER_TICKS).
enum SliderTicks : int { TICKS_NONE = 0, TICKS_TOP_LEFT = 1, TICKS_BOTTOM_RIGHT = 2, TICKS_BOTH = 3 };

class CSliderBarProps : public CUnitProps {
public:
  CSliderBarProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  // The span of the range, |maximum - minimum|.
  int32_t Span() const { return m_maximum > m_minimum ? m_maximum - m_minimum : m_minimum - m_maximum; }

  int32_t m_border;
  int32_t m_vertical;
  int32_t m_ticks;
  int32_t m_tickFrequency;
  int32_t m_showSelection;
  int32_t m_selectionStart;
  int32_t m_selectionLength;
  int32_t m_pageSize;
  int32_t m_lineSize;
  int32_t m_minimum;
  int32_t m_maximum;
  int32_t m_position;
};

constexpr int kRangePropsVersion = 1;
