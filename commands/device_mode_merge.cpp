/*
 * A successful OpenPrinterA in the constructor leaves a handle in m_printer, and that handle alone
 * decides whether the destructor merges the mode in place.
 */
#include "device_mode_merge.h"

#include <winspool.h>

CDeviceModeMerge::CDeviceModeMerge(const char* device, DEVMODEA* mode)
    : m_device(const_cast<char*>(device)), m_mode(mode) {
  if (device && *device && mode && ::OpenPrinterA(m_device, &m_printer, nullptr)) mode->dmFields = 0;
}

CDeviceModeMerge::~CDeviceModeMerge() {
  if (!m_printer) return;
  ::DocumentPropertiesA(nullptr, m_printer, m_device, m_mode, m_mode, DM_IN_BUFFER | DM_OUT_BUFFER);
  ::ClosePrinter(m_printer);
}
