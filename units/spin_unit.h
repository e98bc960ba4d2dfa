// The spin: the system up-down control ("msctls_updown32") on its own,
// without a buddy window. Each press (or auto-repeat) of an arrow raises
// event 0 with +1 or -1; the program keeps the value.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "spin_timer_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_SPIN_STEP = 0;

class CSpinUnit : public CUnitWnd<CWnd, CSpinProps> {
public:
  bool Create(const UnitCreateArgs& args);

  LRESULT OnReflectNotify(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall SpinGetInterface(int service);
