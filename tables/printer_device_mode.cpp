#include "printer_device_mode.h"

#include <winspool.h>

#include <algorithm>

#include "print_settings.h"
#include "printer_page.h"

OpenedPrinter::OpenedPrinter(const char* device) {
  if (device && *device) ::OpenPrinterA(const_cast<char*>(device), &m_handle, nullptr);
}

OpenedPrinter::~OpenedPrinter() {
  if (m_handle) ::ClosePrinter(m_handle);
}

std::vector<BYTE> PrinterDeviceMode(HANDLE printer, const char* device, const CPrintSettings& settings) {
  char* name = const_cast<char*>(device);
  const LONG size = ::DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return {};
  std::vector<BYTE> bytes(size);
  auto* mode = reinterpret_cast<DEVMODEA*>(bytes.data());
  if (settings.deviceMode.GetSize() == size) {
    std::copy_n(settings.deviceMode.GetData(), size, bytes.data());
  } else if (::DocumentPropertiesA(nullptr, printer, name, mode, nullptr, DM_OUT_BUFFER) != IDOK) {
    return {};
  }
  mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  mode->dmOrientation = settings.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (settings.paperSize != 0) mode->dmPaperSize = settings.paperSize;
  ApplyCustomPaperSize(mode);
  return bytes;
}

bool PromptDeviceMode(HWND owner, HANDLE printer, const char* device, std::vector<BYTE>& mode) {
  std::vector<BYTE> chosen(mode.size());
  if (::DocumentPropertiesA(owner, printer, const_cast<char*>(device), reinterpret_cast<DEVMODEA*>(chosen.data()),
                            reinterpret_cast<DEVMODEA*>(mode.data()),
                            DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) != IDOK)
    return false;
  mode.swap(chosen);
  return true;
}
