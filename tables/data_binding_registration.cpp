// What the core asks the table layer about data binding, handed down at
// start-up: a data source's model, a provider unit's provider, and how a
// model gives its provider and stores its editors' pending input.
#include "data_binding.h"
#include "data_src_unit.h"
#include "provider_unit.h"
#include "table_model.h"

namespace {
CTableModel* ModelOfUnit(CWnd* unit) {
  auto* source = dynamic_cast<CDataSrcUnit*>(unit);
  return source ? &source->m_model : nullptr;
}

CDataProvider* ProviderOfUnit(CWnd* unit) {
  auto* provider = dynamic_cast<CProviderUnit*>(unit);
  return provider ? provider->Provider() : nullptr;
}

CDataProvider* ProviderOfModel(CTableModel* model) { return model ? model->GetProvider() : nullptr; }

void CommitModelEdits(CTableModel* model) {
  if (model) model->CommitEdits();
}

struct DataBindingRegistration {
  DataBindingRegistration() {
    DataBindingHooks hooks{};
    hooks.modelOfUnit = &ModelOfUnit;
    hooks.providerOfUnit = &ProviderOfUnit;
    hooks.providerOfModel = &ProviderOfModel;
    hooks.commitEdits = &CommitModelEdits;
    RegisterDataBindingHooks(hooks);
  }
} registration;
}  // namespace
