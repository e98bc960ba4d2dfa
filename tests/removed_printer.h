// A machine without any printer: the test printer taken off the system for
// the life of an object. Only the parent of a scenario uses it; the program
// runs in the child.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "print_peer.h"  // the spooler's functions

namespace kotest {
// The test printer removed for the life of the object, then added again
// with its port, driver and default device mode and made the default. The
// mode goes back explicitly: left out, the spooler would take it from this
// process's driver, whose default any earlier call with a mode in changed.
class RemovedPrinter {
public:
  RemovedPrinter() : m_name(kotest::DefaultPrinterName()) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (m_name.empty() || !OpenPrinterA(m_name.data(), &printer, &access)) return;
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (needed && GetPrinterA(printer, 2, info.data(), needed, &needed)) {
      auto* p2 = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
      m_port = p2->pPortName;
      m_driver = p2->pDriverName;
      if (const DEVMODEA* mode = p2->pDevMode) {
        const auto* bytes = reinterpret_cast<const BYTE*>(mode);
        m_mode.assign(bytes, bytes + mode->dmSize + mode->dmDriverExtra);
      }
      m_removed = DeletePrinter(printer) != FALSE;
    }
    ClosePrinter(printer);
  }
  ~RemovedPrinter() {
    if (!m_removed) return;
    PRINTER_INFO_2A info{};
    info.pPrinterName = m_name.data();
    info.pPortName = m_port.data();
    info.pDriverName = m_driver.data();
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    if (!m_mode.empty()) info.pDevMode = reinterpret_cast<DEVMODEA*>(m_mode.data());
    if (HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info))) ClosePrinter(printer);
    SetDefaultPrinterA(m_name.c_str());
  }
  bool Removed() const { return m_removed; }

private:
  std::string m_name, m_port, m_driver;
  std::vector<BYTE> m_mode;
  bool m_removed = false;
};

}  // namespace kotest
