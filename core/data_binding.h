// Data sources, providers and the units bound to them find each other by
// unit name within one window. The table layer, above the core, registers
// how its unit objects give their table model or provider, how a model
// stores its editors' pending input, and the model's side of a link and of
// the reads and writes bound units make (model_access.h).
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

class CByteBuffer;
class CDataLink;
class CDataProvider;
class CString;
class CTableModel;
class CWnd;

struct DataBindingHooks {
  CTableModel* (*modelOfUnit)(CWnd* unit);         // a data-source unit's model
  CDataProvider* (*providerOfUnit)(CWnd* unit);    // a provider unit's provider
  CDataProvider* (*providerOfModel)(CTableModel* model);
  void (*commitEdits)(CTableModel* model);
  // The model's list of links: joining answers false when it could not grow.
  bool (*addLink)(CTableModel* model, CDataLink* link);
  void (*removeLink)(CTableModel* model, CDataLink* link);
  // What a bound unit reads and writes (never called with a null model).
  int (*currentRow)(const CTableModel* model);
  int (*findColumn)(const CTableModel* model, const char* column);
  void (*cellText)(const CTableModel* model, int row, int col, CString& text);
  void (*displayText)(const CTableModel* model, int row, int col, CString& text);
  void (*cellBinary)(const CTableModel* model, int row, int col, CByteBuffer& bytes);
  int (*isReadOnly)(const CTableModel* model);
  int (*setCellText)(CTableModel* model, int row, int col, const char* text);
};
void RegisterDataBindingHooks(const DataBindingHooks& hooks);
const DataBindingHooks& RegisteredDataBindingHooks();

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

// A data source tells the units of its window the name they know it by
// (UWM_DATA_BIND, wParam the name's address). While it does, the address is
// registered on its thread, so that a receiver reads a wParam as a name only
// when it is that address, for a unit of that window: any other value
// (posted or sent from another thread or process, stale) is never read.
class DataSourceNameBroadcast {
public:
  DataSourceNameBroadcast(uint32_t windowId, const char* name);
  ~DataSourceNameBroadcast();
  DataSourceNameBroadcast(const DataSourceNameBroadcast&) = delete;
  DataSourceNameBroadcast& operator=(const DataSourceNameBroadcast&) = delete;
};
// The name being broadcast to the window at the address wParam, or null.
const char* BroadcastDataSourceName(uint32_t windowId, WPARAM wParam);
