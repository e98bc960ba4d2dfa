// The edit box's spin buddy: stepping the box's number or raising its event 1.
#include "edit_spin_button.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "edit_box_input.h"
#include "edit_box_unit.h"
#include "edit_positions.h"

BEGIN_MESSAGE_MAP(CEditSpinButton, CSpinButtonCtrl)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
  ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnReflectCtlColor)
END_MESSAGE_MAP()

// Nothing happens while the box is disabled or hidden; the control may
// always apply its own change (answer 0).
LRESULT CEditSpinButton::OnReflectNotify(WPARAM, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  CEditBoxUnit* box = m_owner;
  if (!header || header->code != UDN_DELTAPOS || !box || !box->LiveWindow()) return 0;
  if (!::IsWindowEnabled(box->m_hWnd) || !::IsWindowVisible(box->m_hWnd)) return 0;
  int step = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
  if (!m_stepMode) {
    box->RaiseEvent(EVENT_EDIT_SPIN, step >= 0 ? 1 : -1);
    return 0;
  }
  int lower = 0, upper = 0;
  GetRange32(lower, upper);
  int64_t read = std::clamp<int64_t>(LeadingInteger(EditText(box->m_hWnd).c_str()), INT_MIN, INT_MAX);
  int32_t next = SteppedValue(static_cast<int32_t>(read), step, lower, upper);
  box->SetWindowText(std::to_string(next).c_str());  // event 0
  if (!box->LiveWindow()) return 0;  // a handler may have closed the form
  box->SetSel(0, -1);
  ::SetFocus(box->m_hWnd);
  return 0;
}

LRESULT CEditSpinButton::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return m_owner ? m_owner->AnswerColours(lParam) : 0;
}
