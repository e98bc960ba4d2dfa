// CSerialPortProps: the serial port's 12 own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "unit_props.h"

enum SerialPortProperty : int {
  SERIAL_PORT_NUMBER = 0,  // COM n
  SERIAL_BAUD_RATE = 1,
  SERIAL_BYTE_SIZE = 2,
  SERIAL_STOP_BITS = 3,  // SerialStopBits
  SERIAL_PARITY_CHECK = 4,
  SERIAL_EVENT_CHAR = 5,  // its first character; empty: none
  SERIAL_TIME_OUT = 6,    // milliseconds
  SERIAL_OPEN_AT_START = 7,
  SERIAL_PARITY = 8,        // SerialParity
  SERIAL_FLOW_CONTROL = 9,  // SerialFlowControl
  SERIAL_RTS_OPTION = 10,   // SerialLineOption
  SERIAL_DTR_OPTION = 11,   // SerialLineOption
  kSerialPortPropertyCount = 12,
};

enum SerialStopBits : int { SERIAL_ONE_STOP = 1, SERIAL_ONE_AND_HALF_STOP = 2, SERIAL_TWO_STOP = 3 };
enum SerialParity : int { SERIAL_NO_PARITY = 0, SERIAL_ODD = 1, SERIAL_EVEN = 2, SERIAL_MARK = 3, SERIAL_SPACE = 4 };
enum SerialFlowControl : int {
  SERIAL_NO_FLOW = 0,
  SERIAL_CTS_RTS = 1,  // CTS watched, RTS the handshake line
  SERIAL_CTS_DTR = 2,
  SERIAL_DSR_RTS = 3,
  SERIAL_DSR_DTR = 4,
  SERIAL_XON_XOFF = 5,
};
// 0: as the driver has it; 1: off; 2: on (RTS: on for 0 and 2).
enum SerialLineOption : int { SERIAL_LINE_DEFAULT = 0, SERIAL_LINE_OFF = 1, SERIAL_LINE_ON = 2 };

// Version 2 added the parity, 3 the flow control, 4 the RTS and DTR options.
constexpr int kSerialPortPropsVersion = 4;

class CSerialPortProps : public CUnitProps {
public:
  CSerialPortProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_port;
  int32_t m_baudRate;
  int32_t m_byteSize;
  int32_t m_stopBits;
  int32_t m_parityCheck;
  CString m_eventChar;
  int32_t m_timeOut;
  int32_t m_openAtStart;
  int32_t m_parity;
  int32_t m_flowControl;
  int32_t m_rtsOption;
  int32_t m_dtrOption;
};
