#include "printer_device_mode.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "print_settings.h"
#include "printer_page.h"

OpenedPrinter::OpenedPrinter(const char* device) {
  if (device && *device) ::OpenPrinterA(const_cast<char*>(device), &m_handle, nullptr);
}

OpenedPrinter::~OpenedPrinter() {
  if (m_handle) ::ClosePrinter(m_handle);
}

namespace {
// A kept mode is used only when it is whole and this printer's: its own
// sizes add up to the driver's, and it names this device (a mode kept for
// another printer of the same size would hand that driver foreign data).
bool KeptModeFits(const CByteBuffer& kept, LONG size, const char* device) {
  if (kept.GetSize() != size) return false;
  const auto* mode = reinterpret_cast<const DEVMODEA*>(kept.GetData());
  return mode->dmSize + mode->dmDriverExtra == size &&
         _strnicmp(reinterpret_cast<const char*>(mode->dmDeviceName), device, CCHDEVICENAME - 1) == 0;
}
}  // namespace

std::vector<BYTE> PrinterDeviceMode(HANDLE printer, const char* device, const CPrintSettings& settings) {
  char* name = const_cast<char*>(device);
  const LONG size = ::DocumentPropertiesA(nullptr, printer, name, nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return {};
  std::vector<BYTE> bytes(size);
  auto* mode = reinterpret_cast<DEVMODEA*>(bytes.data());
  if (KeptModeFits(settings.deviceMode, size, device)) {
    std::copy_n(settings.deviceMode.GetData(), size, bytes.data());
  } else if (::DocumentPropertiesA(nullptr, printer, name, mode, nullptr, DM_OUT_BUFFER) != IDOK) {
    return {};
  }
  mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  mode->dmOrientation = settings.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (settings.paperSize != 0) {
    // A kept custom length, width or form would win over the paper named.
    if (settings.paperSize != DMPAPER_USER) mode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    mode->dmPaperSize = settings.paperSize;
  }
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
