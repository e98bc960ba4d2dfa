// CColorDialog: the system's colour dialog over a CHOOSECOLORA that the
// caller may adjust (m_cc) before DoModal. The sixteen custom colours live
// in the object, white until the user defines some.
//
// Not done: the object is no window object (no message map on the dialog),
// custom templates, the colour-change hook notices.
#pragma once
#include <windows.h>
#include <commdlg.h>

class CWnd;

class CColorDialog {
public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  CColorDialog(const CColorDialog&) = delete;
  CColorDialog& operator=(const CColorDialog&) = delete;
  virtual ~CColorDialog() = default;

  // IDOK when the user chose a colour, else IDCANCEL (also when the dialog failed).
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }

  CHOOSECOLORA m_cc{};

private:
  CWnd* m_parent;
  COLORREF m_custom[16];
};
