// The property data of the serial port as the compiler writes it (record
// version 4).
#pragma once
#include <cstdint>
#include <string>

#include "byte_writer.h"

namespace kobuild {

struct SerialPortProperties {
  int32_t port = 1, baudRate = 19200, byteSize = 8, stopBits = 1, parityCheck = 0, timeOut = 1000, openAtStart = 0;
  std::string eventChar;
  int32_t parity = 0, flowControl = 0, rtsOption = 0, dtrOption = 0;
};
Bytes SerialPortPropertyBytes(const SerialPortProperties& port);

}  // namespace kobuild
