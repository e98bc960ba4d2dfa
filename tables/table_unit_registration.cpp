// The unit types the table layer serves, one row each: the core type and
// the type's interface function, registered with the core at start-up as
// the unit layer registers its own.
#include "core_data_types.h"
#include "data_src_unit.h"
#include "db_provider_unit.h"
#include "grid_unit.h"
#include "n_provider_unit.h"
#include "odbc_db_unit.h"
#include "odbc_provider_unit.h"

namespace {
struct TableUnitRow {
  CoreType type;
  UnitInterfaceFn interfaceFn;
};

constexpr TableUnitRow kTableUnitRows[] = {
    {CORE_GRID, GridGetInterface},
    {CORE_DATA_SOURCE, DataSrcGetInterface},
    {CORE_GENERIC_PROVIDER, NProviderGetInterface},
    {CORE_DB_PROVIDER, DBProviderGetInterface},
    {CORE_ODBC_DB, ODBCDBGetInterface},
    {CORE_ODBC_PROVIDER, ODBCProviderGetInterface},
};

struct TableUnitRegistration {
  TableUnitRegistration() {
    for (const TableUnitRow& row : kTableUnitRows) RegisterUnitInterface(row.type, row.interfaceFn);
  }
} registration;
}  // namespace
