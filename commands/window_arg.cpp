/*
 * Finds a dialog's owner window from one argument: a window value's id is sent in a request that
 * answers a window object, which is then turned into its handle, while an int32 is simply cast.
 */
#include "window_arg.h"

#include <cstdint>

#include "command_args.h"
#include "core_data_types.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "window_objects.h"

using namespace cmdargs;

HWND ArgOwnerWindow(int argc, const ValueSlot* args, int i) {
  switch (ArgType(argc, args, i)) {
    case CORE_WINDOW: {
      int windowId = static_cast<int>(ArgUnitRef(argc, args, i).windowId);
      return HandleOfWindowObject(static_cast<uint32_t>(SendRequest(REQ_FIND_UNIT, windowId, 0)));
    }
    case TYPE_INT: return reinterpret_cast<HWND>(static_cast<intptr_t>(ArgInt(argc, args, i)));
    default: return nullptr;
  }
}
