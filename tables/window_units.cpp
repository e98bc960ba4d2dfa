/*
 * Finds a loaded window through theApp by its id and reads its unit records. A name is looked up
 * directly by unit id, while the two gathering functions share one walk over the records and
 * differ only in what they keep. An unknown window gives an empty result everywhere.
 */
#include "window_units.h"

#include "runtime_app.h"
#include "unit_record.h"
#include "window_objects.h"

namespace {
const CUnitRecordList* UnitsOf(uint32_t windowId) {
  WindowRecord* window = nullptr;
  if (windowId == 0 || !theApp.m_windows.Find(windowId, &window, nullptr)) return nullptr;
  return &window->units;
}

template <class F>
void EachUnitRecord(uint32_t windowId, F&& f) {
  const CUnitRecordList* units = UnitsOf(windowId);
  if (!units) return;
  for (int i = 0; i < units->GetCount(); ++i)
    if (!units->IsMenuItemAt(i)) f(units->GetAt(i));
}
}  // namespace

CString UnitNameOf(uint32_t windowId, uint32_t unitId) {
  const CUnitRecordList* units = UnitsOf(windowId);
  uint8_t* record = units ? units->Find(unitId) : nullptr;
  return record ? CString(units->GetRecordName(record)) : CString();
}

std::vector<HWND> LiveUnitWindows(uint32_t windowId) {
  std::vector<HWND> windows;
  EachUnitRecord(windowId, [&](uint8_t* record) {
    if (HWND h = LiveWindowOfRecord(record)) windows.push_back(h);
  });
  return windows;
}

std::vector<CWnd*> UnitObjectsWithState(uint32_t windowId, uint32_t state) {
  std::vector<CWnd*> objects;
  EachUnitRecord(windowId, [&](uint8_t* record) {
    UnitRecordView unit(record);
    const DataTypeInfo* type = theApp.GetDataTypeInfo(unit.Type(), nullptr);
    auto* object = reinterpret_cast<CWnd*>(unit.block.Object());
    // Comparing with state demands all its bits, so one of two is not enough. Units without a
    // known type or without an object are left out.
    if (type && (DataTypeState(type) & state) == state && object) objects.push_back(object);
  });
  return objects;
}
