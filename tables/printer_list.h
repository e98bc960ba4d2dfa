// The printers a table can print on, as the system profile lists them: the
// default printer is the first field of "device" in the section "windows",
// the printers are the entries of the section "devices", each holding the
// driver, the port and further fields separated by commas. An entry without
// a driver or a port, or whose port is "none", is no printer to print on.
#pragma once
#include <vector>

#include "cstring.h"

struct ProfilePrinter {
  CString name;
  CString driver;
  CString port;
};

struct ProfilePrinters {
  CString defaultName;  // empty when none is configured
  std::vector<ProfilePrinter> printers;
  int defaultIndex = -1;  // of the default printer in the list, -1 when not listed

  // The index of the printer of that name, letters compared ignoring case;
  // -1 for an empty name or one not listed.
  int Find(const char* name) const;
};

ProfilePrinters ReadProfilePrinters();
