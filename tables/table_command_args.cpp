#include "table_command_args.h"

#include "data_src_unit.h"
#include "unit_support.h"

namespace tableargs {
CTableModel& Model(int argc, const ValueSlot* args) {
  static const ValueSlot kOmitted{};
  // Never bound, never listened to: it only answers as an empty table does.
  static CTableModel unbound;
  auto* source = dynamic_cast<CDataSrcUnit*>(ResolveUnitArg(argc > 0 ? &args[0] : &kOmitted));
  return source ? source->m_model : unbound;
}
}  // namespace tableargs
