// The printer a table prints on and the page it offers: the settings'
// printer when the profile lists it, else the default printer, else the
// first one listed.
#include <cstdint>

#include "data_provider.h"
#include "print_settings.h"
#include "printer_device_mode.h"
#include "printer_list.h"
#include "printer_page.h"
#include "table_model.h"

namespace {
// An A4 sheet, printable to its edges: the page without a printer.
constexpr SIZE kSheetWithoutPrinter{2100, 2970};
}  // namespace

HDC CTableModel::CreatePrinterDC() const {
  if (!m_provider) return nullptr;
  CPrintSettings settings;
  settings.CopyFrom(m_provider->GetPrintSettings());
  const ProfilePrinters list = ReadProfilePrinters();
  int index = list.Find(settings.printerName);
  if (index < 0) index = list.defaultIndex;
  if (index < 0) index = list.printers.empty() ? -1 : 0;
  if (index < 0) return nullptr;
  const ProfilePrinter& printer = list.printers[index];
  OpenedPrinter opened(printer.name);
  if (!opened.get()) return nullptr;
  std::vector<BYTE> mode = PrinterDeviceMode(opened.get(), printer.name, settings);
  return ::CreateDCA(printer.driver, printer.name, printer.port,
                     mode.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(mode.data()));
}

SIZE CTableModel::GetContentSize(SIZE& size) const {
  CPrintSettings settings;
  if (CPrintSettings* own = GetPrintSettings()) settings.CopyFrom(own);
  SIZE printable = kSheetWithoutPrinter;
  if (HDC dc = CreatePrinterDC()) {
    const PrinterPageMetrics page = GetPrinterPageMetrics(dc);
    printable = {page.printableWidth, page.printableHeight};
    ::DeleteDC(dc);
  }
  // Margins may be as large as a program sets them: the difference is held
  // inside 32 bits.
  auto less = [](int64_t length, int64_t a, int64_t b) {
    const int64_t rest = length - a - b;
    return static_cast<LONG>(rest < INT32_MIN ? INT32_MIN : rest > INT32_MAX ? INT32_MAX : rest);
  };
  size.cx = less(printable.cx, settings.marginLeft, settings.marginRight);
  size.cy = less(printable.cy, settings.marginTop, settings.marginBottom);
  return size;
}
