// The database provider's properties, window and interface.
#include "db_provider_unit.h"

#include "resource_ids.h"
#include "unit_property_table.h"

namespace {
constexpr char kClassName[] = "_OV_DBProvider";

void DatabaseChanged(CDBProviderUnit& unit, HWND) { unit.Reopen(); }

using Row = UnitProperty<CDBProviderUnit>;
// Rows stand in the order of DBProviderProperty. A new property needs both an enum value and a
// row, or the count assertion below stops the build.
constexpr Row kDBProviderProperties[] = {
    Prop<CDBProviderUnit, PROP_TYPE_TEXT, &CDBProviderProps::m_fileName>().Then(&DatabaseChanged),
    Prop<CDBProviderUnit, PROP_TYPE_INT, &CDBProviderProps::m_byteSetMode>().Highest(2).Then(&DatabaseChanged),
    Prop<CDBProviderUnit, PROP_TYPE_TEXT, &CDBProviderProps::m_password>().Then(&DatabaseChanged),
};
static_assert(std::size(kDBProviderProperties) == kDBProviderPropertyCount);
static_assert(MatchesCoreRows(kDBProviderProperties, CORE_DB_PROVIDER));
}  // namespace

bool CDBProviderUnit::Create(const UnitCreateArgs& args) {
  // Only a missing window fails the creation; the result of opening the file is not passed on.
  if (!CreateProviderWindow(kClassName, args)) return false;
  OpenDatabase();
  return true;
}

int CDBProviderUnit::DesignPicture() const { return IDB_DB_PROVIDER_DESIGN; }

void CDBProviderUnit::OpenDatabase() {
  // The provider keeps the mode within its range; the record follows it.
  m_database.SetByteSetMode(m_props.m_byteSetMode);
  // A record holding mode 7 is opened with 2, and the property then reads 2 as well.
  m_props.m_byteSetMode = m_database.GetByteSetMode();
  m_database.Open(m_props.m_fileName, m_props.m_password);
}

void CDBProviderUnit::Reopen() {
  // The data sources are told even when the open failed, because the old columns are gone by then.
  OpenDatabase();
  NotifyTableRebuilt();
}

void* __stdcall DBProviderGetInterface(int service) {
  if (service == UNIT_GET_ALL_DATA) return reinterpret_cast<void*>(&GetHiddenUnitAllData);
  return UnitInterface<CDBProviderUnit, kDBProviderProperties>(service);
}
