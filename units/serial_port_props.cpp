// The serial port's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "serial_port_props.h"

void CSerialPortProps::Reset() {
  m_port = 1;
  m_baudRate = 19200;
  m_byteSize = 8;
  m_stopBits = SERIAL_ONE_STOP;
  m_parityCheck = 0;
  m_eventChar.Empty();
  m_timeOut = 1000;
  m_openAtStart = 0;
  m_parity = SERIAL_NO_PARITY;
  m_flowControl = SERIAL_NO_FLOW;
  m_rtsOption = SERIAL_LINE_DEFAULT;
  m_dtrOption = SERIAL_LINE_DEFAULT;
}

// Archive layout: version; port, baud rate, byte size, stop bits, parity
// check, time-out, open at start; the event character as a text; then the
// parity (from version 2), the flow control (3), the RTS and DTR options (4).
// An older version keeps the defaults of the fields it lacks.
int CSerialPortProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kSerialPortPropsVersion, [&](int version) {
    for (int32_t* word : {&m_port, &m_baudRate, &m_byteSize, &m_stopBits, &m_parityCheck, &m_timeOut, &m_openAtStart})
      ExchangeWord(ar, *word);
    SerializeText(m_eventChar, ar);
    if (version >= 2) ExchangeWord(ar, m_parity);
    if (version >= 3) ExchangeWord(ar, m_flowControl);
    if (version >= 4) {
      ExchangeWord(ar, m_rtsOption);
      ExchangeWord(ar, m_dtrOption);
    }
  });
}
