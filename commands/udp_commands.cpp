// The datagram unit's send and the receive command of the socket units: the
// bytes of the running receive event of a datagram or client unit.
#include "command_args.h"
#include "command_functions.h"
#include "send_bytes.h"
#include "socket_received.h"
#include "udp_unit.h"

using namespace cmdargs;

extern "C" void __cdecl CmdUDPSend(ValueSlot* result, int argc, ValueSlot* args) {
  auto* unit = dynamic_cast<CUDPSocketWnd*>(ArgUnit(argc, args, 0));
  const char* host = ArgGiven(argc, args, 1) ? ArgText(argc, args, 1) : nullptr;
  int port = ArgInt(argc, args, 2);
  Bytes data = GetSendBytes(ArgSlot(argc, args, 3));
  if (!unit || !data.data) return SetResultBool(result, false);
  SetResultBool(result, unit->SendTo(host, port < 1 ? 1 : port, data.data, data.size) != 0);
}

extern "C" void __cdecl CmdSockRecv(ValueSlot* result, int argc, ValueSlot* args) {
  auto* unit = dynamic_cast<CSocketReceived*>(ArgUnit(argc, args, 0));
  if (!unit || unit->Received().IsEmpty()) return;
  SetResultBytesCopy(result, unit->Received().GetData(), unit->Received().GetSize());
}
