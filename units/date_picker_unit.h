// CDatePickerUnit: the date picker, the system date control in long date
// format with a drop-down calendar or up-down arrows, a date range and a
// border. Its change event is debounced through a message of its own.
//
// Not done yet: binding to a data column (the data source and column are
// stored, archived and converted; attaching, reloading and writing the date
// back come with the data links).
//
// The class stands on CWnd over the system "SysDateTimePick32" class.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "date_picker_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_DATE_CHANGED = 0;
// Changes that come closer together than this raise one event.
constexpr DWORD kDateChangeQuietMs = 100;

class CDatePickerUnit : public CUnitWnd<CWnd, CDatePickerProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void ShowDate();
  void ApplyLimits();

  bool m_dateChanged = false;  // the date changed since the last reload (for write-back)

  LRESULT OnReflectNotify(WPARAM, LPARAM);
  LRESULT OnDateChanged(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the date picker's property table.
void* __stdcall DatePickerGetInterface(int service);
