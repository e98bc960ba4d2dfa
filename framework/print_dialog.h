// CPrintDialog: the system's print dialog over a PRINTDLGA that the caller
// may adjust (m_pd) before DoModal, and the application's printer, which
// CWinApp keeps (m_hDevNames, m_hDevMode) and the print dialog starts from.
//
// - The dialog's device names and mode are global memory handles. Run
//   through CWinApp::DoPrintDialog they are the application's own: the
//   application frees them, the dialog object does not.
// - CGlobalLock<T> locks a handle for the life of the lock.
//
// Not done: print setup as a dialog of its own, custom templates and hooks,
// PrintDlgEx.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include "cstring.h"

class CWnd;

template <class T>
class CGlobalLock {
public:
  explicit CGlobalLock(HGLOBAL handle)
      : m_handle(handle), m_data(handle ? static_cast<T*>(::GlobalLock(handle)) : nullptr) {}
  ~CGlobalLock() {
    if (m_data) ::GlobalUnlock(m_handle);
  }
  CGlobalLock(const CGlobalLock&) = delete;
  CGlobalLock& operator=(const CGlobalLock&) = delete;
  T* get() const { return m_data; }
  T* operator->() const { return m_data; }
  explicit operator bool() const { return m_data != nullptr; }

private:
  HGLOBAL m_handle;
  T* m_data;
};

class CPrintDialog {
public:
  // The flags are PRINTDLGA's; PD_RETURNDC is the caller's to ask for.
  explicit CPrintDialog(DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;
  virtual ~CPrintDialog() = default;

  // IDOK when the user chose a printer, else IDCANCEL (also when the dialog
  // failed: CommDlgExtendedError tells why).
  virtual INT_PTR DoModal();

  // Names from m_pd.hDevNames; empty without them.
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  // A device context for the chosen printer and mode; null when none can be made.
  HDC CreatePrinterDC() const;
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }

  PRINTDLGA m_pd{};

private:
  CWnd* m_parent;
};

// The device name, driver and port of a DEVNAMES handle; empty texts without one.
CString DevNamesText(HGLOBAL devNames, int which);  // 0 driver, 1 device, 2 port
