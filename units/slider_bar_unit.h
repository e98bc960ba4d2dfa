// The slider on the system "msctls_trackbar32" class: a range with ticks,
// page and line sizes, an optional selection range, and the position event
// raised for every move the control reports.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "range_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_SLIDER_POSITION_CHANGED = 0;

class CSliderBarUnit : public CUnitWnd<CWnd, CSliderBarProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Sends the stored selection pulled into the range, then repaints.
  void ApplySelection();

  LRESULT OnReflectScroll(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall SliderBarGetInterface(int service);
