// The timer: a unit without a visible window at run time (the runtime keeps
// it hidden) that raises event 0 every period. A period of 0, or the design
// flag, keeps the system timer unset. In a design host it shows its picture.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "spin_timer_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_TIMER = 0;
constexpr UINT_PTR kUnitTimerId = 1000;  // the system timer on the unit's own window

class CTimerUnit : public CUnitWnd<CWnd, CTimerProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Kills the running timer and sets it again when the period is above 0.
  void Restart();

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);

  int32_t m_storedPeriod = 0;  // the period before a setter stores a new one
  bool m_running = false;      // the system timer is set

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall TimerGetInterface(int service);
