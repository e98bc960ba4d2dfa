/*
 * Translates between the serial unit's own codes and the Windows comm API, in both directions. On
 * the way in, the settings become a DCB and an event mask. On the way out, the mask of a completed
 * wait, with the modem status where a line changed, becomes a list of notifications, which in turn
 * map to event numbers. Nothing is kept between calls: the results depend only on the arguments,
 * and the one object changed is the caller's DCB.
 */
#include "serial_port_lines.h"

#include <iterator>

#include "serial_port_props.h"

// A plain subtraction would not do, because SERIAL_RX_BYTE sits inside the code range: 0x407 gives
// 6 but 0x409 gives 7.
int SerialEventNumber(uint32_t notification) {
  switch (notification) {
    case SERIAL_BREAK: return 1;
    case SERIAL_CTS_ON: return 2;
    case SERIAL_DSR_ON: return 3;
    case SERIAL_ERROR: return 4;
    case SERIAL_RING: return 5;
    case SERIAL_RLSD_ON: return 6;
    case SERIAL_RX_FLAG: return 7;
    case SERIAL_CTS_OFF: return 8;
    case SERIAL_DSR_OFF: return 9;
    case SERIAL_RLSD_OFF: return 10;
    default: return 0;
  }
}

DWORD SerialEventMask(char eventChar) {
  constexpr DWORD kLines = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR | EV_RING;
  // The event-character bit is left out for 0, since ApplySerialSettings then leaves EvtChar as
  // the driver had it.
  return eventChar ? kLines | EV_RXFLAG : kLines;
}

namespace {
struct FlowRow {
  DWORD ctsFlow, dsrFlow;
  bool rtsHandshake, dtrHandshake, xonXoff;
};
// By flow-control mode 0-5; any other mode is the first row.
constexpr FlowRow kFlowRows[] = {
    {0, 0, false, false, false},  // none
    {1, 0, true, false, false},   // CTS, RTS handshake
    {1, 0, false, true, false},   // CTS, DTR handshake
    {0, 1, true, false, false},   // DSR, RTS handshake
    {0, 1, false, true, false},   // DSR, DTR handshake
    {0, 0, false, false, true},   // XON/XOFF
};
}  // namespace

// The order matters: the RTS and DTR options are written first, and a flow-control mode that uses
// a line for handshaking then replaces its option.
void ApplySerialSettings(DCB& dcb, const SerialPortSettings& s) {
  dcb.BaudRate = static_cast<DWORD>(s.baudRate);
  dcb.ByteSize = static_cast<BYTE>(s.byteSize);
  // The unit counts stop-bit codes from 1 and the DCB from 0, so the codes are mapped and not
  // cast; an unknown code gives one stop bit.
  dcb.StopBits = s.stopBits == SERIAL_ONE_AND_HALF_STOP ? ONE5STOPBITS
                 : s.stopBits == SERIAL_TWO_STOP        ? TWOSTOPBITS
                                                        : ONESTOPBIT;
  // The unit's codes 1 to 4 equal the platform's parity constants, which makes the cast valid.
  dcb.Parity = s.parity >= SERIAL_ODD && s.parity <= SERIAL_SPACE ? static_cast<BYTE>(s.parity) : NOPARITY;
  dcb.fParity = s.parityCheck & 1;
  if (s.eventChar) dcb.EvtChar = s.eventChar;
  dcb.fBinary = 1;
  // RTS has no case that keeps the driver's value, whereas DTR below is left alone for the default
  // option.
  dcb.fRtsControl = s.rtsOption == SERIAL_LINE_OFF ? RTS_CONTROL_DISABLE : RTS_CONTROL_ENABLE;
  if (s.dtrOption == SERIAL_LINE_OFF) dcb.fDtrControl = DTR_CONTROL_DISABLE;
  if (s.dtrOption == SERIAL_LINE_ON) dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = 0;

  bool known = s.flowControl >= 0 && s.flowControl < static_cast<int>(std::size(kFlowRows));
  const FlowRow& flow = kFlowRows[known ? s.flowControl : 0];
  dcb.fOutxCtsFlow = flow.ctsFlow;
  dcb.fOutxDsrFlow = flow.dsrFlow;
  if (flow.rtsHandshake) dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  if (flow.dtrHandshake) dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  dcb.fOutX = flow.xonXoff;
  dcb.fInX = flow.xonXoff;
  if (flow.xonXoff) {
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
  }
}

// These three events say only that a line changed, not which way, so the status must supply the
// level.
bool MaskNeedsModemStatus(DWORD mask) { return (mask & (EV_CTS | EV_DSR | EV_RLSD)) != 0; }

// For example, EV_RING and EV_CTS with MS_CTS_ON set give SERIAL_RING, then SERIAL_CTS_ON.
// EV_RXCHAR adds nothing to the list.
std::vector<uint32_t> LineNotifications(DWORD mask, DWORD modemStatus) {
  std::vector<uint32_t> codes;
  if (mask & EV_BREAK) codes.push_back(SERIAL_BREAK);
  if (mask & EV_ERR) codes.push_back(SERIAL_ERROR);
  if (mask & EV_RXFLAG) codes.push_back(SERIAL_RX_FLAG);
  if (mask & EV_RING) codes.push_back(SERIAL_RING);
  if (mask & EV_CTS) codes.push_back(modemStatus & MS_CTS_ON ? SERIAL_CTS_ON : SERIAL_CTS_OFF);
  if (mask & EV_DSR) codes.push_back(modemStatus & MS_DSR_ON ? SERIAL_DSR_ON : SERIAL_DSR_OFF);
  if (mask & EV_RLSD) codes.push_back(modemStatus & MS_RLSD_ON ? SERIAL_RLSD_ON : SERIAL_RLSD_OFF);
  return codes;
}
