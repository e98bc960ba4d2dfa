// The external provider's properties, window, messages and interface.
#include "odbc_provider_unit.h"

#include <cstring>

#include "odbc_module_calls.h"
#include "resource_ids.h"
#include "text_walk.h"
#include "unit_property_table.h"

namespace {
constexpr char kClassName[] = "_OV_ODBCProvider";

void TableChanged(CODBCProviderUnit& unit, HWND) { unit.Reopen(); }

using Row = UnitProperty<CODBCProviderUnit>;
constexpr Row kODBCProviderProperties[] = {
    Prop<CODBCProviderUnit, PROP_TYPE_TEXT, &CODBCProviderProps::m_connection>(),
    Prop<CODBCProviderUnit, PROP_TYPE_TEXT, &CODBCProviderProps::m_table>().Then(&TableChanged),
};
static_assert(std::size(kODBCProviderProperties) == kODBCProviderPropertyCount);
static_assert(MatchesCoreRows(kODBCProviderProperties, CORE_ODBC_PROVIDER));

}  // namespace

BEGIN_MESSAGE_MAP(CODBCProviderUnit, CProviderUnit)
  ON_MESSAGE(UWM_ODBC_GET_TABLES, OnGetTables)
  ON_MESSAGE(UWM_ODBC_PICK_CONNECTION, OnPickConnection)
END_MESSAGE_MAP()

bool CODBCProviderUnit::Create(const UnitCreateArgs& args) {
  if (!CreateProviderWindow(kClassName, args)) return false;
  m_source.Open(m_props.m_connection, m_props.m_table);
  return true;
}

int CODBCProviderUnit::DesignPicture() const { return IDB_ODBC_PROVIDER_DESIGN; }

void CODBCProviderUnit::Reopen() {
  m_source.Open(m_props.m_connection, m_props.m_table);
  NotifyTableRebuilt();
}

// wParam buffer, lParam size: the module's table list of the connection
// text, NUL-terminated; empty without a connection text.
LRESULT CODBCProviderUnit::OnGetTables(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(wParam);
  const int size = static_cast<int>(lParam);
  if (!buffer || size <= 0 || !IsOwnThreadSend()) return 0;
  buffer[0] = '\0';
  if (!m_props.m_connection.IsEmpty())
    odbcmodule::CallVoid("GetTabList", static_cast<const char*>(m_props.m_connection), buffer, size);
  return 0;
}

// wParam buffer, lParam size: the connection text the user builds in the
// module's dialog, cut between characters to size - 1 bytes and a NUL; the
// buffer stays empty when no connection opens.
LRESULT CODBCProviderUnit::OnPickConnection(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(wParam);
  const int size = static_cast<int>(lParam);
  if (!buffer || size <= 0 || !IsOwnThreadSend()) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  const char* none = nullptr;
  const odbcmodule::Handle connection = odbcmodule::Call<odbcmodule::Handle>("OpenDatabase", 0u, none, none);
  if (connection == 0) return 0;
  if (const char* text = odbcmodule::Call<const char*>("GetConnectString", "", connection))
    std::memcpy(buffer, text, WholeCharsWithin(text, static_cast<size_t>(size) - 1));
  odbcmodule::CallVoid("CloseDatabase", connection);
  return 0;
}

void* __stdcall ODBCProviderGetInterface(int service) {
  if (service == UNIT_GET_ALL_DATA) return reinterpret_cast<void*>(&GetHiddenUnitAllData);
  return UnitInterface<CODBCProviderUnit, kODBCProviderProperties>(service);
}
