// The device mode a table prints with on an opened printer: the settings'
// own bytes when they are exactly as long as the driver's mode (they come
// from its properties dialog), else the driver's current mode with its
// orientation and paper fields marked valid; then the settings' orientation
// and paper (a paper of 0 keeps the driver's own) and the runtime's custom
// paper sizes. Shared by the printer device context and the print setup
// dialog's driver settings.
// (Kept apart from the table headers: the spooler's header names one of its
// functions as the core names the printer's property table.)
#pragma once
#include <windows.h>

#include <vector>

class CPrintSettings;

// Empty when the driver answers no size for its mode.
std::vector<BYTE> PrinterDeviceMode(HANDLE printer, const char* device, const CPrintSettings& settings);

// Shows the driver's settings dialog over the mode, owned by owner; on its
// OK the mode holds what the user chose. False when the user cancelled.
bool PromptDeviceMode(HWND owner, HANDLE printer, const char* device, std::vector<BYTE>& mode);

// The printer of that device name, opened for the life of the object.
class OpenedPrinter {
public:
  explicit OpenedPrinter(const char* device);
  ~OpenedPrinter();
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  HANDLE get() const { return m_handle; }

private:
  HANDLE m_handle = nullptr;
};
