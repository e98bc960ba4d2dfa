// Data sources, providers and the units bound to them find each other by
// unit name within one window. The table layer, above the core, registers
// how its unit objects give their table model or provider and how a model
// stores its editors' pending input.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

class CWnd;
class CTableModel;
class CDataProvider;

struct DataBindingHooks {
  CTableModel* (*modelOfUnit)(CWnd* unit);         // a data-source unit's model
  CDataProvider* (*providerOfUnit)(CWnd* unit);    // a provider unit's provider
  CDataProvider* (*providerOfModel)(CTableModel* model);
  void (*commitEdits)(CTableModel* model);
};
void RegisterDataBindingHooks(const DataBindingHooks& hooks);

// The model of the first unit of the window whose name equals name ignoring
// case, when that unit is a data source; its window through window (0 first,
// also on failure; window may be null).
CTableModel* FindDataSource(uint32_t windowId, const char* name, HWND* window = nullptr);
// The provider of the unit so named, when it is a provider unit.
CDataProvider* FindDataProvider(uint32_t windowId, const char* name);
// The model of the first data source of the window, in record order, bound
// to provider.
CTableModel* FindDataSourceOfProvider(uint32_t windowId, CDataProvider* provider);
// The models of every data source of the window bound to provider, in
// record order: a provider that rebuilds its table or goes away tells them all.
std::vector<CTableModel*> DataSourcesOfProvider(uint32_t windowId, CDataProvider* provider);
// Every data source of the window stores its editors' pending input (a form
// being destroyed).
void CommitDataSources(uint32_t windowId);
