/*
 * Looks up data-source models and providers among the units of one window, by unit name or by the
 * provider a model is bound to. A lookup goes from the window id to the window's record list, then
 * to a record and its unit object, which a registered hook turns into a model or provider. Until
 * the hooks are registered, lookups come back empty. Separately, a per-thread list holds the names
 * being broadcast, and a receiver's message parameter is checked against it.
 */
#include "data_binding.h"

#include <algorithm>

#include "runtime_app.h"
#include "unit_record.h"
#include "window_objects.h"

namespace {
DataBindingHooks g_hooks{};

struct Broadcast {
  uint32_t windowId;
  const char* name;
};
// Used as a stack, so broadcasts can nest. The name pointers are borrowed: the text must outlive
// its entry.
thread_local std::vector<Broadcast> broadcasts;

const CUnitRecordList* UnitsOf(uint32_t windowId) {
  WindowRecord* window = nullptr;
  if (windowId == 0 || !theApp.m_windows.Find(windowId, &window, nullptr)) return nullptr;
  return &window->units;
}

uint32_t TypeState(uint8_t* record) {
  const DataTypeInfo* type = theApp.GetDataTypeInfo(UnitRecordView(record).Type(), nullptr);
  return type ? DataTypeState(type) : 0;
}

CWnd* ObjectOf(uint8_t* record) { return reinterpret_cast<CWnd*>(UnitRecordView(record).block.Object()); }

// The first unit record of the window so named (menu items are no units).
uint8_t* RecordNamed(const CUnitRecordList& units, const char* name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    // The search ends at the first match whatever its kind, so a unit of another kind hides a
    // later data source of the same name.
    if (CString(units.GetRecordName(record)).CompareNoCase(name) == 0) return record;
  }
  return nullptr;
}

// The model of a data-source unit's record, the provider of a provider
// unit's; null for a unit of another kind or without its object.
CTableModel* ModelOf(uint8_t* record) {
  // The type is tested before the object is fetched, so the hook is handed only units whose type
  // is flagged as a data source.
  if (!(TypeState(record) & DTF_DATA_SOURCE) || !g_hooks.modelOfUnit) return nullptr;
  CWnd* unit = ObjectOf(record);
  return unit ? g_hooks.modelOfUnit(unit) : nullptr;
}
CDataProvider* ProviderOf(uint8_t* record) {
  if (!(TypeState(record) & DTF_DATA_PROVIDER) || !g_hooks.providerOfUnit) return nullptr;
  CWnd* unit = ObjectOf(record);
  return unit ? g_hooks.providerOfUnit(unit) : nullptr;
}

// Calls f(model) for each data source of the window in record order until
// it answers true.
template <class F>
CTableModel* EachDataSource(const CUnitRecordList& units, F&& f) {
  for (int i = 0; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    CTableModel* model = ModelOf(units.GetAt(i));
    // An f that answers false throughout visits every data source, and the result is then null.
    if (model && f(model)) return model;
  }
  return nullptr;
}
}  // namespace

void RegisterDataBindingHooks(const DataBindingHooks& hooks) { g_hooks = hooks; }
const DataBindingHooks& RegisteredDataBindingHooks() { return g_hooks; }

CTableModel* FindDataSource(uint32_t windowId, const char* name, HWND* window) {
  if (window) *window = nullptr;
  const CUnitRecordList* units = UnitsOf(windowId);
  uint8_t* record = units ? RecordNamed(*units, name) : nullptr;
  CTableModel* model = record ? ModelOf(record) : nullptr;
  if (model && window) *window = LiveWindowOfRecord(record);
  return model;
}

CDataProvider* FindDataProvider(uint32_t windowId, const char* name) {
  const CUnitRecordList* units = UnitsOf(windowId);
  uint8_t* record = units ? RecordNamed(*units, name) : nullptr;
  return record ? ProviderOf(record) : nullptr;
}

CTableModel* FindDataSourceOfProvider(uint32_t windowId, CDataProvider* provider) {
  const CUnitRecordList* units = UnitsOf(windowId);
  if (!units || !provider || !g_hooks.providerOfModel) return nullptr;
  return EachDataSource(*units, [&](CTableModel* model) { return g_hooks.providerOfModel(model) == provider; });
}

std::vector<CTableModel*> DataSourcesOfProvider(uint32_t windowId, CDataProvider* provider) {
  std::vector<CTableModel*> models;
  const CUnitRecordList* units = UnitsOf(windowId);
  if (!units || !provider || !g_hooks.providerOfModel) return models;
  EachDataSource(*units, [&](CTableModel* model) {
    if (g_hooks.providerOfModel(model) == provider) models.push_back(model);
    // False keeps the walk going, so every match is collected and not just the first.
    return false;
  });
  return models;
}

void CommitDataSources(uint32_t windowId) {
  const CUnitRecordList* units = UnitsOf(windowId);
  if (!units || !g_hooks.commitEdits) return;
  EachDataSource(*units, [](CTableModel* model) {
    g_hooks.commitEdits(model);
    return false;
  });
}

DataSourceNameBroadcast::DataSourceNameBroadcast(uint32_t windowId, const char* name) {
  broadcasts.push_back({windowId, name});
}
// Removes the last entry without looking for its own, so these objects must end in reverse order
// of creation and on the thread that made them, as nested locals do.
DataSourceNameBroadcast::~DataSourceNameBroadcast() { broadcasts.pop_back(); }

const char* BroadcastDataSourceName(uint32_t windowId, WPARAM wParam) {
  if (wParam == 0) return nullptr;
  const auto* address = reinterpret_cast<const char*>(wParam);
  // The whole list is searched, not just its end, because an outer broadcast stays valid while a
  // nested one runs.
  const bool registered = std::any_of(broadcasts.begin(), broadcasts.end(), [&](const Broadcast& b) {
    return b.windowId == windowId && b.name == address;
  });
  return registered ? address : nullptr;
}
