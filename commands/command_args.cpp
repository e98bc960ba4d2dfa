// The argument readers that need the runtime: resolving unit arguments and
// looking up their data types.
#include "command_args.h"

#include "byte_buffer.h"
#include "runtime_app.h"
#include "unit_support.h"

namespace cmdargs {

CWnd* ArgUnit(int argc, const ValueSlot* args, int i) {
  return ResolveUnitArg(ArgGiven(argc, args, i) ? &args[i] : nullptr);
}

uint32_t ArgTypeState(int argc, const ValueSlot* args, int i) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(ArgType(argc, args, i), nullptr);
  return info ? info->state : 0;
}

Bytes FileOrBytesArg(int argc, const ValueSlot* args, int i, CByteBuffer& file) {
  switch (ArgType(argc, args, i)) {
    case TYPE_TEXT: {
      const char* name = ArgText(argc, args, i);
      if (*name && file.ReadFile(name, -1) > 0) return {file.GetData(), file.GetSize()};
      return {nullptr, 0};
    }
    case TYPE_BYTES: return ArgBytes(argc, args, i);
    default: return {nullptr, 0};
  }
}

}  // namespace cmdargs
