// Changes to a printer's device mode, merged by the printer's driver: while
// the printer is open the mode's fields word starts empty, so that only the
// fields set afterwards are merged when the object ends. A printer that
// cannot be opened leaves the mode as the caller edits it, unmerged.
// (Kept apart from the runtime's headers: the spooler's header names one of
// its functions as the core names the printer's property table.)
#pragma once
#include <windows.h>

class CDeviceModeMerge {
public:
  CDeviceModeMerge(const char* device, DEVMODEA* mode);
  ~CDeviceModeMerge();
  CDeviceModeMerge(const CDeviceModeMerge&) = delete;
  CDeviceModeMerge& operator=(const CDeviceModeMerge&) = delete;

private:
  HANDLE m_printer = nullptr;
  char* m_device;
  DEVMODEA* m_mode;
};
