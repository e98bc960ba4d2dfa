// Opening, closing, writing to and signalling a serial-port unit's port.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "send_bytes.h"
#include "serial_port_unit.h"
#include "unit_common.h"

using namespace cmdargs;

namespace {
// A missing unit is the fatal error of ArgUnit; a unit of another type is none.
CSerialPortUnit* SerialPortArg(int argc, ValueSlot* args) {
  return LiveUnitOf<CSerialPortUnit>(ArgUnit(argc, args, 0));
}

// By line (1 DTR, 2 RTS, 3 break), then state (1 off, 2 on).
constexpr DWORD kEscapes[3][2] = {{CLRDTR, SETDTR}, {CLRRTS, SETRTS}, {CLRBREAK, SETBREAK}};
}  // namespace

extern "C" void __cdecl CmdSerialPortStart(ValueSlot* result, int argc, ValueSlot* args) {
  CSerialPortUnit* port = SerialPortArg(argc, args);
  SetResultBool(result, port && port->OpenWithProperties());
}

extern "C" void __cdecl CmdSerialPortStop(ValueSlot*, int argc, ValueSlot* args) {
  if (CSerialPortUnit* port = SerialPortArg(argc, args)) port->Close();
}

// No data (an empty text or byte set) answers false without touching the port.
extern "C" void __cdecl CmdSerialPortSend(ValueSlot* result, int argc, ValueSlot* args) {
  CSerialPortUnit* port = SerialPortArg(argc, args);
  cmdargs::Bytes data = GetSendBytes(ArgSlot(argc, args, 1));
  SetResultBool(result, port && data.data && port->Send(data.data, data.size));
}

extern "C" void __cdecl CmdSignal(ValueSlot* result, int argc, ValueSlot* args) {
  CSerialPortUnit* port = SerialPortArg(argc, args);
  int state = ArgInt(argc, args, 1), line = ArgInt(argc, args, 2);
  bool known = state >= 1 && state <= 2 && line >= 1 && line <= 3;
  SetResultBool(result, port && known && port->Escape(kEscapes[line - 1][state - 1]));
}
