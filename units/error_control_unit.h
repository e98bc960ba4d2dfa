// CErrorControlUnit: the placeholder that stands in a window for a unit whose
// support library could not be loaded. It keeps the unit's place, size and
// child units, shows a red notice, and ignores every property; it has no
// property record and raises no events of its own.
#pragma once
#include <windows.h>

#include <cstdint>

#include "container_wnd.h"

class CErrorControlUnit : public CContainerWnd {
public:
  void PostNcDestroy() override;

  LRESULT OnPaint(WPARAM, LPARAM);

  uint32_t m_windowId = 0;
  uint32_t m_unitId = 0;
  bool m_inCreate = false;  // set while the window is being created

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): create, and the
// entries that ignore properties and answer none.
void* __stdcall ErrorControlGetInterface(int service);
