// CProgressCtrl: the progress bar's object, bound from a dialog template by
// data exchange; range and position are the control's own messages.
//
// Not done: creation by the object, steps, colours and the marquee.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "wnd.h"

class CProgressCtrl : public CWnd {
public:
  void SetRange(short lower, short upper) { ::SendMessageA(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  int SetPos(int position) { return static_cast<int>(::SendMessageA(m_hWnd, PBM_SETPOS, position, 0)); }
  int GetPos() const { return static_cast<int>(::SendMessageA(m_hWnd, PBM_GETPOS, 0, 0)); }
};
