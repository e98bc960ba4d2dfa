// The print setup dialog run on a table's settings: the user edits a copy,
// and only a confirmed copy that the provider takes replaces them.
#include "data_provider.h"
#include "print_setup_dlg.h"
#include "table_model.h"

int CTableModel::EditPrintSettings() {
  if (!m_provider) return 0;
  CPrintSetupDlg dialog(nullptr);
  dialog.m_settings.CopyFrom(m_provider->GetPrintSettings());  // the defaults when it has none
  if (dialog.DoModal() != IDOK) return 0;
  return SetPrintSettings(&dialog.m_settings);
}
