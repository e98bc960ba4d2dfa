// The bytes the socket commands send, and the data of a running event.
#include "socket_send_bytes.h"

#include "client_unit.h"
#include "command_args.h"
#include "command_functions.h"
#include "unit_common.h"
#include "value_services.h"

const void* GetSendBytes(const ValueSlot* value, int* length) {
  int size = 0;
  const void* bytes = value ? GetValueBytes(value, &size) : nullptr;
  if (!bytes) return nullptr;
  if (value->type == TYPE_TEXT) --size;  // the NUL stays behind
  *length = size;
  return size > 0 ? bytes : nullptr;
}

extern "C" void __cdecl CmdSockRecv(ValueSlot* result, int argc, ValueSlot* args) {
  if (auto* client = LiveUnitOf<CClientUnit>(cmdargs::ArgUnit(argc, args, 0)))
    cmdargs::SetResultBytesCopy(result, client->m_received.GetData(), client->m_received.GetSize());
}
