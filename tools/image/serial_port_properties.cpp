/*
 * Lays out a serial port's settings as a version word, seven words, the counted event text and
 * four more words.
 */
#include "serial_port_properties.h"

namespace kobuild {

Bytes SerialPortPropertyBytes(const SerialPortProperties& p) {
  ByteWriter w;
  w.u32(4);
  for (int32_t v : {p.port, p.baudRate, p.byteSize, p.stopBits, p.parityCheck, p.timeOut, p.openAtStart}) w.i32(v);
  w.counted(p.eventChar);
  for (int32_t v : {p.parity, p.flowControl, p.rtsOption, p.dtrOption}) w.i32(v);
  return w.take();
}

}  // namespace kobuild
