// The general provider's properties, window and interface.
#include "n_provider_unit.h"

#include <algorithm>

#include "resource_ids.h"
#include "unit_property_table.h"

namespace {
constexpr char kClassName[] = "_OV_Provider";

// Runs after either property is set and corrects the stored values themselves, so a row count of
// -3 is kept as 0.
void ShapeChanged(CNProviderUnit& unit, HWND) {
  unit.m_props.m_rows = std::max(unit.m_props.m_rows, 0);
  unit.m_props.m_cols = std::max(unit.m_props.m_cols, 0);
  unit.RebuildTable();
}

using Row = UnitProperty<CNProviderUnit>;
constexpr Row kNProviderProperties[] = {
    Prop<CNProviderUnit, PROP_TYPE_INT, &CNProviderProps::m_rows>().Then(&ShapeChanged),
    Prop<CNProviderUnit, PROP_TYPE_INT, &CNProviderProps::m_cols>().Then(&ShapeChanged),
};
// The rows stand in the order of NProviderProperty; a property added to only one of the two lists
// stops the build here.
static_assert(std::size(kNProviderProperties) == kNProviderPropertyCount);
static_assert(MatchesCoreRows(kNProviderProperties, CORE_GENERIC_PROVIDER));
}  // namespace

bool CNProviderUnit::Create(const UnitCreateArgs& args) { return CreateProviderWindow(kClassName, args); }

int CNProviderUnit::DesignPicture() const { return IDB_NPROVIDER_DESIGN; }

// Clamps again because the properties can also come from Serialize, which does not pass through
// ShapeChanged. Data sources are told only when Reset succeeds.
void CNProviderUnit::RebuildTable() {
  if (m_table.Reset(std::max(m_props.m_rows, 0), std::max(m_props.m_cols, 0)) == 1) NotifyTableRebuilt();
}

void* __stdcall NProviderGetInterface(int service) {
  if (service == UNIT_GET_ALL_DATA) return reinterpret_cast<void*>(&GetHiddenUnitAllData);
  return UnitInterface<CNProviderUnit, kNProviderProperties>(service);
}
