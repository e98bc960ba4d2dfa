// CMonthCalendarUnit: the month calendar, the system calendar control with a
// selected day or range of days, a settable today, date limits, week
// numbers, a first day of the week, six colours, a font and a border. It
// raises one event when the selection changes.
//
// The class stands on CWnd over the system "SysMonthCal32" class.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "month_calendar_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_SELECTION_CHANGED = 0;

class CMonthCalendarUnit : public CUnitWnd<CWnd, CMonthCalendarProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void ApplyToday();
  void ApplyLimits();
  void ApplyMaxSelection();
  // The stored selection, cut to the control's maximum count of days.
  void ApplySelection();
  void ApplyColours();

  LRESULT OnReflectNotify(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the month calendar's property table.
void* __stdcall MonthCalendarGetInterface(int service);
