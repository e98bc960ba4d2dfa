// Rebuilding a live window's menu bar and accelerators from its menu records.
#include "form_contract.h"
#include "menu_builder.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_objects.h"

void CRuntimeApp::RebuildMenu(WindowRecord* window) {
  if (!window) return;
  uint8_t* own = window->units.GetAt(0);
  HWND h = LiveWindowOfRecord(own);
  if (!h) return;
  CFormContract* form = FormContractOf(UnitRecordView(own).block.Object());
  if (!form) return;
  HMENU old = GetMenu(h);
  HMENU menu = nullptr;
  HACCEL accelerators = nullptr;
  int first = 0;
  // Without menu records both handles stay null: SetMenu then removes the menu bar, and the form
  // is left with no accelerators.
  if (int count = window->units.FindMenuBlock(&first); count > 0) {
    int ownerDraw = UnitRecordView(own).Has(UNIT_MENU_OWNER_DRAWN) ? 1 : 0;
    menu = BuildMenu(window->units.GetAt(first), count, -1, 0, &accelerators, ownerDraw);
  }
  if (form->m_accelerators) DestroyAcceleratorTable(form->m_accelerators);
  form->m_accelerators = accelerators;
  SetMenu(h, menu);
  // SetMenu does not free the menu it replaces. The old one may go only now, when the window no
  // longer uses it.
  if (old) DestroyMenu(old);
}
