// Attaching a link: the model keeps its list, the link the model it is in.
#include "data_link.h"

#include "data_binding.h"

void CDataLink::Attach(CTableModel* model) {
  if (model == m_model) return;
  const DataBindingHooks& hooks = RegisteredDataBindingHooks();
  if (m_model && hooks.removeLink) hooks.removeLink(m_model, this);
  m_model = nullptr;
  if (model && hooks.addLink && hooks.addLink(model, this)) m_model = model;
}
