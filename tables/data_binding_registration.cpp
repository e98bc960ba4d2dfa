// What the core asks the table layer about data binding, handed down at
// start-up: how a model gives its provider and stores its editors' pending
// input. The units' own hooks (a data source's model, a provider unit's
// provider) join this registration when those units are built.
#include "data_binding.h"
#include "table_model.h"

namespace {
CDataProvider* ProviderOfModel(CTableModel* model) { return model ? model->GetProvider() : nullptr; }

void CommitModelEdits(CTableModel* model) {
  if (model) model->CommitEdits();
}

struct DataBindingRegistration {
  DataBindingRegistration() {
    DataBindingHooks hooks{};
    hooks.providerOfModel = &ProviderOfModel;
    hooks.commitEdits = &CommitModelEdits;
    RegisterDataBindingHooks(hooks);
  }
} registration;
}  // namespace
