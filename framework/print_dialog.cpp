/*
 * Runs the system print dialog over m_pd and reads the chosen printer back from the global memory
 * handles it leaves there. The name getters share DevNamesText, and CreatePrinterDC builds on
 * them, so they are of use once m_pd.hDevNames is set.
 */
#include "print_dialog.h"

#include "wnd.h"

CString DevNamesText(HGLOBAL devNames, int which) {
  CGlobalLock<DEVNAMES> names(devNames);
  if (!names) return CString();
  const WORD offsets[] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
  if (which < 0 || which > 2) return CString();
  // The offsets count characters from the start of the block; the text is copied while the lock
  // still holds.
  return CString(reinterpret_cast<const char*>(names.get()) + offsets[which]);
}

CPrintDialog::CPrintDialog(DWORD flags, CWnd* parent) : m_parent(parent) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags;
  m_pd.hInstance = AfxGetInstanceHandle();
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nToPage = 1;
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : ::GetActiveWindow();
  return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

CString CPrintDialog::GetDriverName() const { return DevNamesText(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesText(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevNamesText(m_pd.hDevNames, 2); }

HDC CPrintDialog::CreatePrinterDC() const {
  CString device = GetDeviceName();
  if (device.IsEmpty()) return nullptr;
  // The lock must last through CreateDCA, which reads the mode; without a handle it passes null,
  // and the driver's defaults apply.
  CGlobalLock<DEVMODEA> mode(m_pd.hDevMode);
  CString driver = GetDriverName();
  return ::CreateDCA(driver.IsEmpty() ? nullptr : static_cast<const char*>(driver), device, nullptr, mode.get());
}
