// The unit types' interface functions, filled by the unit layer from its
// registration rows. The array is zero before any initialiser runs, so the
// order of the layers' static initialisers does not matter.
#include "core_data_types.h"

constinit UnitInterfaceFn CoreUnitInterfaces[kCoreTypeCount] = {};

void RegisterUnitInterface(int typeNumber, UnitInterfaceFn fn) {
  if (typeNumber < 1 || typeNumber > kCoreTypeCount) return;
  CoreUnitInterfaces[typeNumber - 1] = fn;
  CoreDataTypes[typeNumber - 1].interfaceFn = fn;
}
