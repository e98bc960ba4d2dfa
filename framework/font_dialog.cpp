/*
 * Points a CHOOSEFONTA at the object's own m_lf, so the system dialog takes its starting font from
 * there and writes the choice back.
 */
#include "font_dialog.h"

#include "wnd.h"

CFontDialog::CFontDialog(const LOGFONTA* initial, DWORD flags, HDC printer, CWnd* parent) : m_parent(parent) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.hDC = printer;
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = flags;
  if (initial) {
    m_lf = *initial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : ::GetActiveWindow();
  return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}
