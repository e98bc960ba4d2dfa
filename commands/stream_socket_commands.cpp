// The commands of the client and server socket units: connecting, sending,
// reading the data of a running event and naming its client, and closing.
// ko_ClientRecv is the datagram unit's receive command (udp_commands.cpp).
// A unit of another type answers false, the empty text or the empty byte
// set; data to send comes from any system-type value (GetSendBytes), and no
// data sends nothing.
#include <algorithm>

#include "client_unit.h"
#include "command_args.h"
#include "command_functions.h"
#include "send_bytes.h"
#include "server_unit.h"
#include "unit_common.h"

using namespace cmdargs;

namespace {
CClientUnit* ClientArg(int argc, ValueSlot* args) { return LiveUnitOf<CClientUnit>(ArgUnit(argc, args, 0)); }
CServerUnit* ServerArg(int argc, ValueSlot* args) { return LiveUnitOf<CServerUnit>(ArgUnit(argc, args, 0)); }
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
  Bytes data = GetSendBytes(ArgSlot(argc, args, 1));
  if (client && data.data) SetResultBool(result, client->Send(data.data, data.size, -1));
}

extern "C" void __cdecl CmdServerRecv(ValueSlot* result, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args))
    SetResultBytesCopy(result, server->Received().GetData(), server->Received().GetSize());
}

extern "C" void __cdecl CmdGetClient(ValueSlot* result, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args)) SetResultText(result, AllocText(server->m_currentPeer));
}

// The optional fourth argument is the time-out in seconds; omitted, no wait first.
extern "C" void __cdecl CmdServerSend(ValueSlot* result, int argc, ValueSlot* args) {
  CServerUnit* server = ServerArg(argc, args);
  Bytes data = GetSendBytes(ArgSlot(argc, args, 2));
  if (server && data.data)
    SetResultBool(result, server->SendTo(ArgText(argc, args, 1), data.data, data.size, ArgInt(argc, args, 3, -1)));
}

extern "C" void __cdecl CmdServerCloseClient(ValueSlot*, int argc, ValueSlot* args) {
  if (CServerUnit* server = ServerArg(argc, args)) server->CloseClient(ArgText(argc, args, 1));
}
