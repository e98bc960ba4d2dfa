// The commands of the client and server socket units: connecting, sending,
// reading the data of a running event and naming its client, and closing.
// A unit of another type answers false, the empty text or the empty byte
// set; data to send comes from any system-type value (GetSendBytes), and no
// data sends nothing.
#include <algorithm>

#include "client_unit.h"
#include "command_args.h"
#include "command_functions.h"
#include "server_unit.h"
#include "socket_send_bytes.h"
#include "unit_common.h"

using namespace cmdargs;

namespace {
CClientUnit* ClientArg(int argc, ValueSlot* args) { return LiveUnitOf<CClientUnit>(ArgUnit(argc, args, 0)); }
CServerUnit* ServerArg(int argc, ValueSlot* args) { return LiveUnitOf<CServerUnit>(ArgUnit(argc, args, 0)); }

// The bytes argument i gives; false (nothing to send) for none.
bool SendBytesArg(int argc, ValueSlot* args, int i, const void** data, int* length) {
  *length = 0;
  *data = GetSendBytes(&ArgSlot(argc, args, i), length);
  return *data && *length > 0;
}
}  // namespace

extern "C" void __cdecl CmdConnect(ValueSlot* result, int argc, ValueSlot* args) {
  CClientUnit* client = ClientArg(argc, args);
  if (client) SetResultBool(result, client->Connect(ArgText(argc, args, 1), std::max(ArgInt(argc, args, 2), 1)));
}

extern "C" void __cdecl CmdCloseConnect(ValueSlot*, int argc, ValueSlot* args) {
  if (CClientUnit* client = ClientArg(argc, args)) client->Disconnect();
}

// No writability wait first; a full send buffer still waits for room.
extern "C" void __cdecl CmdClientSend(ValueSlot* result, int argc, ValueSlot* args) {
  CClientUnit* client = ClientArg(argc, args);
  const void* data;
  int length;
  if (client && SendBytesArg(argc, args, 1, &data, &length)) SetResultBool(result, client->Send(data, length, -1));
}

extern "C" void __cdecl CmdServerRecv(ValueSlot* result, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args))
    SetResultBytesCopy(result, server->m_received.GetData(), server->m_received.GetSize());
}

extern "C" void __cdecl CmdGetClient(ValueSlot* result, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args)) SetResultText(result, AllocText(server->m_currentPeer));
}

// The optional fourth argument is the time-out in seconds; omitted, no wait first.
extern "C" void __cdecl CmdServerSend(ValueSlot* result, int argc, ValueSlot* args) {
  CServerUnit* server = ServerArg(argc, args);
  const void* data;
  int length;
  if (server && SendBytesArg(argc, args, 2, &data, &length))
    SetResultBool(result, server->SendTo(ArgText(argc, args, 1), data, length, ArgInt(argc, args, 3, -1)));
}

extern "C" void __cdecl CmdServerCloseClient(ValueSlot*, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args)) server->CloseClient(ArgText(argc, args, 1));
}
