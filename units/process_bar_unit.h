// The progress bar on the system "msctls_progress32" class: a range, a
// position shown within it, a border and two styles that need a new window.
// It raises no events.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "range_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CProcessBarUnit : public CUnitWnd<CWnd, CProcessBarProps> {
public:
  bool Create(const UnitCreateArgs& args);
};

// The interface function (standard call, callee pops).
void* __stdcall ProcessBarGetInterface(int service);
