// What the serial port's settings and line events mean to the platform's
// comm functions: the DCB a port is opened with, the event mask it watches
// and the notifications a completed wait gives. No window, no thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// A port's settings, in the unit's own codes (serial_port_props.h).
struct SerialPortSettings {
  int port = 1;
  int baudRate = 19200;
  int parityCheck = 0;
  int byteSize = 8;
  int stopBits = 1;
  char eventChar = 0;  // 0: none
  int timeOut = 1000;  // milliseconds, every read and write time-out
  int parity = 0;
  int flowControl = 0;
  int rtsOption = 0;
  int dtrOption = 0;
};

// What the worker queues; the user-interface thread delivers each one.
enum SerialNotification : uint32_t {
  SERIAL_BREAK = 0x402,
  SERIAL_CTS_ON = 0x403,
  SERIAL_DSR_ON = 0x404,
  SERIAL_ERROR = 0x405,
  SERIAL_RING = 0x406,
  SERIAL_RLSD_ON = 0x407,
  SERIAL_RX_BYTE = 0x408,  // parameter: the byte
  SERIAL_RX_FLAG = 0x409,
  SERIAL_CTS_OFF = 0x40A,
  SERIAL_DSR_OFF = 0x40B,
  SERIAL_RLSD_OFF = 0x40C,
};

// The unit's event number (1-10) of a line notification; 0 for a received byte.
int SerialEventNumber(uint32_t notification);

// Every line event, and the event character's when there is one.
DWORD SerialEventMask(char eventChar);

// Changes the driver's state as the settings say; the fields the settings do
// not name keep the driver's values.
void ApplySerialSettings(DCB& dcb, const SerialPortSettings& settings);

// Whether the mask holds a modem-line change (the status must then be read).
bool MaskNeedsModemStatus(DWORD mask);
// The notifications of a completed wait, in delivery order: break, error,
// event character, ring, then CTS, DSR and carrier by the modem status.
std::vector<uint32_t> LineNotifications(DWORD mask, DWORD modemStatus);

// The line errors of ClearCommError that are reported as SERIAL_ERROR.
constexpr DWORD kSerialLineErrors = CE_OVERRUN | CE_RXPARITY | CE_FRAME;
