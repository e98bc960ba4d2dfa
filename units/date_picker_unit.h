// CDatePickerUnit: the date picker, the system date control in long date
// format with a drop-down calendar or up-down arrows, a date range and a
// border. Its change event is debounced through a message of its own.
// Bound to a data column it shows the current row's cell as a date and,
// once the date changed, writes it back as "%d年%d月%d日".
//
// The class stands on CWnd over the system "SysDateTimePick32" class.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "date_picker_props.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

constexpr int EVENT_DATE_CHANGED = 0;
// Changes that come closer together than this raise one event.
constexpr DWORD kDateChangeQuietMs = 100;

class CDatePickerUnit : public CUnitWnd<CWnd, CDatePickerProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args);
  void ShowDate();
  void ApplyLimits();

  // The bound cell parsed as a date (now when it is empty or no date); the
  // date is unchanged afterwards.
  void Reload() override;
  void FollowReadOnly() override;
  void CommitValue() override;

  // Its changed flag: the date changed since the last reload.
  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};
  bool m_reloading = false;  // set while a reload writes the date

  LRESULT OnReflectNotify(WPARAM, LPARAM);
  LRESULT OnDateChanged(WPARAM, LPARAM);
  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the date picker's property table.
void* __stdcall DatePickerGetInterface(int service);
