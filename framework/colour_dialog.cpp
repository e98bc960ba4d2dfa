/*
 * Fills a CHOOSECOLORA in the constructor, runs the system dialog on it in DoModal and leaves the
 * choice in m_cc for GetColor.
 */
#include "colour_dialog.h"

#include "wnd.h"

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_parent(parent) {
  for (COLORREF& c : m_custom) c = RGB(255, 255, 255);
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = m_custom;
  m_cc.Flags = flags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : ::GetActiveWindow();
  return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
