// CPrinterDevice: what a printer unit keeps of its printer outside a job, the
// part the printer commands reach through the unit argument: the device name
// of the current or last job (empty until known; the paper-form commands
// fill it with the default printer's). The printer unit derives from it; a
// unit that does not is no printer to those commands.
#pragma once
#include "cstring.h"

class CPrinterDevice {
public:
  virtual ~CPrinterDevice() = default;
  CString m_deviceName;
};
