// The unit types' interface functions, filled by the unit layer from its
// registration rows. The array is zero before any initialiser runs, so the
// order of the layers' static initialisers does not matter.
#include "core_data_types.h"

constinit UnitInterfaceFn CoreUnitInterfaces[kCoreTypeCount] = {};

void RegisterUnitInterface(CoreType type, UnitInterfaceFn fn) {
  int at = CoreTypeNumber(type) - 1;
  if (at < 0 || at >= kCoreTypeCount) return;
  CoreUnitInterfaces[at] = fn;
  CoreDataTypes[at].interfaceFn = fn;
}
