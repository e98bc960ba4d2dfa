// CFontDialog: the system's font dialog over a CHOOSEFONTA that the caller
// may adjust (m_cf) before DoModal.
//
// - A starting font given to the constructor is where the dialog starts
//   (CF_INITTOLOGFONTSTRUCT); after IDOK m_lf holds the chosen font.
// - Without a parent the owner is the thread's active window; the system
//   disables the owner while the dialog runs.
//
// Not done: printer fonts, custom templates and hooks, style names,
// GetFaceName/GetSize and the other readers (callers read m_lf).
#pragma once
#include <windows.h>
#include <commdlg.h>

class CWnd;

class CFontDialog {
public:
  explicit CFontDialog(const LOGFONTA* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       HDC printer = nullptr, CWnd* parent = nullptr);
  CFontDialog(const CFontDialog&) = delete;
  CFontDialog& operator=(const CFontDialog&) = delete;
  virtual ~CFontDialog() = default;

  // IDOK when the user chose, else IDCANCEL (also when the dialog failed).
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cf.rgbColors; }

  CHOOSEFONTA m_cf{};
  LOGFONTA m_lf{};

private:
  CWnd* m_parent;
};
