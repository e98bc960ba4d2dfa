/*
 * Checks an address against the live window objects before casting it, so a null or stale one
 * gives null or 0.
 */
#include "form_contract.h"

#include "wnd.h"

CFormContract* FormContractOf(uint32_t object) {
  void* p = reinterpret_cast<void*>(object);
  return p && CWnd::IsLiveObject(p) ? dynamic_cast<CFormContract*>(static_cast<CWnd*>(p)) : nullptr;
}

int RaiseWindowIdleEvent(uint32_t formObject, int elapsed) {
  CFormContract* form = FormContractOf(formObject);
  return form ? form->RaiseIdleEvent(elapsed) : 0;
}
