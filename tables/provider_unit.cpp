// Binding by name from the provider's side, and unbinding when it goes.
#include "provider_unit.h"

#include "data_binding.h"
#include "data_src_unit.h"
#include "library_info.h"
#include "unit_contract.h"
#include "unit_design_bitmap.h"
#include "window_units.h"

BEGIN_MESSAGE_MAP(CProviderUnit, CWnd)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(UWM_DATA_BIND, OnDataBind)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CProviderUnit::NotifyTableRebuilt() {
  for (CTableModel* model : DataSourcesOfProvider(OwnWindowId(), m_provider))
    model->Notify(TABLE_NOTIFY_CHANGED, TABLE_CHANGE_RESET, 0, nullptr);
}

// Every data source still holding the provider lets go of it, not only the
// first: none may go on using a provider that is about to be deleted.
LRESULT CProviderUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  for (CTableModel* model : DataSourcesOfProvider(OwnWindowId(), m_provider)) model->SetProvider(nullptr);
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

// wParam 0: the provider goes to every data source naming this unit byte for
// byte (a name differing in letter case binds by the data source's own
// look-up).
LRESULT CProviderUnit::OnDataBind(WPARAM wParam, LPARAM) {
  if (wParam != 0) return 0;
  const uint32_t windowId = OwnWindowId();
  const CString name = UnitNameOf(windowId, OwnUnitId());
  if (name.IsEmpty()) return 0;
  PrepareBinding();
  for (CWnd* object : UnitObjectsWithState(windowId, DTF_DATA_SOURCE)) {
    auto* source = dynamic_cast<CDataSrcUnit*>(object);
    if (source && source->m_props.m_providerName == name) source->m_model.SetProvider(m_provider);
  }
  return 0;
}

LRESULT CProviderUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  if (!InDesignMode()) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, DesignPicture());
  return 0;
}
