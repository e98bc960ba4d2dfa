// What the combo box and the list box share beside the item-list format: the
// item height moved by the row spacing, the current item kept within the
// live control's items, and the property steps they take alike.
#pragma once
#include <windows.h>

#include <cstring>

#include "cstring.h"
#include "item_list.h"

// The control's item height (index 0) changed by `by` pixels (low 16 bits).
inline void ShiftItemHeight(HWND control, UINT getHeight, UINT setHeight, int by) {
  if (!control || by == 0) return;
  LRESULT height = ::SendMessageA(control, getHeight, 0, 0);
  if (height < 0) return;
  ::SendMessageA(control, setHeight, 0, MAKELPARAM(static_cast<WORD>(height + by), 0));
}

// The item clamped to the live control's items; as stored without a window.
inline int ClampToControl(HWND control, UINT getCount, int item) {
  if (!control) return item;
  return ClampCurrentItem(item, static_cast<int>(::SendMessageA(control, getCount, 0, 0)));
}

// The first of count items whose text (read by readItem(index, text))
// equals text byte for byte, or -1. The system's own search matches a
// beginning and ignores case, which would select "China" for "Ch" and the
// first item for an empty cell.
template <class ReadItem>
int FindExactItem(int count, const char* text, ReadItem readItem) {
  CString item;
  for (int index = 0; index < count; ++index) {
    readItem(index, item);
    if (std::strcmp(item, text ? text : "") == 0) return index;
  }
  return -1;
}

// Steps of the property tables, for a unit with m_props.m_rowSpacing, m_kept
// and MakeBackgroundBrush, over its family's item-height messages.
template <class Unit, UINT GetHeight, UINT SetHeight>
struct ListUnitSteps {
  static void Repaint(Unit&, HWND live) {
    if (live) ::InvalidateRect(live, nullptr, TRUE);
  }
  static void NewBackground(Unit& unit, HWND live) {
    unit.MakeBackgroundBrush();
    Repaint(unit, live);
  }
  static void KeepSpacing(Unit& unit) { unit.m_kept = unit.m_props.m_rowSpacing; }
  static void NewSpacing(Unit& unit, HWND live) {
    ShiftItemHeight(live, GetHeight, SetHeight, unit.m_props.m_rowSpacing - unit.m_kept);
    Repaint(unit, live);
  }
  // A new font sets the item height anew; the spacing goes on top of it.
  static void TakeSpacingOff(Unit& unit) {
    ShiftItemHeight(unit.LiveWindow(), GetHeight, SetHeight, -unit.m_props.m_rowSpacing);
  }
  static void PutSpacingOn(Unit& unit, HWND live) {
    ShiftItemHeight(live, GetHeight, SetHeight, unit.m_props.m_rowSpacing);
    Repaint(unit, live);
  }
};
