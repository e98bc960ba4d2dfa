// The unit types the table layer serves, one row each, registered with the
// core at start-up beside the unit layer's own rows.
#include "core_data_types.h"
#include "data_src_unit.h"
#include "n_provider_unit.h"

namespace {
struct TableUnitRow {
  CoreType type;
  UnitInterfaceFn interfaceFn;
};

constexpr TableUnitRow kTableUnitRows[] = {
    {CORE_DATA_SOURCE, DataSrcGetInterface},
    {CORE_GENERIC_PROVIDER, NProviderGetInterface},
};

struct TableUnitRegistration {
  TableUnitRegistration() {
    for (const TableUnitRow& row : kTableUnitRows) RegisterUnitInterface(row.type, row.interfaceFn);
  }
} registration;
}  // namespace
