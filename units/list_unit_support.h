// What the combo box and the list box share beside the item-list format: the
// item height moved by the row spacing, and the current item kept within the
// live control's items.
#pragma once
#include <windows.h>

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
