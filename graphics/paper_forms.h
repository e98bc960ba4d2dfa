// The printer's paper forms by name, in 0.1 mm: adding or updating one,
// deleting one, reading its measures and listing them all. The printer is
// named by its device name; an empty name becomes the application's default
// printer first (the caller keeps it for later calls).
//
// Every call answers false (an empty list) on a system other than Windows
// NT, for a printer that cannot be opened, and when the system refuses the
// form call.
#pragma once
#include <cstdint>
#include <vector>

#include "cstring.h"

// A form's size and its unprintable edges, 0.1 mm.
struct PaperFormMeasures {
  int32_t width = 0, height = 0;
  int32_t top = 0, bottom = 0, left = 0, right = 0;
};

bool SetPaperForm(CString& device, const char* name, const PaperFormMeasures& measures);
bool DeletePaperForm(CString& device, const char* name);
bool GetPaperForm(CString& device, const char* name, PaperFormMeasures* measures);
std::vector<CString> ListPaperForms(CString& device);

// The application's printer's device name; empty when the system has none.
CString DefaultPrinterName();
