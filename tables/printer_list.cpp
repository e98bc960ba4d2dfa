#include "printer_list.h"

#include <windows.h>

#include <string>

namespace {
// A profile value, however long.
std::string ProfileText(const char* section, const char* key, const char* fallback) {
  std::string text(256, '\0');
  for (;;) {
    const DWORD got = ::GetProfileStringA(section, key, fallback, text.data(), static_cast<DWORD>(text.size()));
    // A full buffer answers its size less 1 (less 2 for a list of names).
    if (got + 2 < text.size() || text.size() >= (1u << 20)) {
      text.resize(got);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// The comma-separated field at index (empty when there are fewer fields).
CString Field(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = text.find(',', start);
    if (start == std::string::npos) return CString();
    ++start;
  }
  const size_t end = text.find(',', start);
  return CString(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
}
}  // namespace

int ProfilePrinters::Find(const char* name) const {
  if (!name || !*name) return -1;
  for (size_t i = 0; i < printers.size(); ++i)
    if (printers[i].name.CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

ProfilePrinters ReadProfilePrinters() {
  ProfilePrinters list;
  list.defaultName = Field(ProfileText("windows", "device", ",,,"), 0);
  // The section's entry names, each ended by a NUL, the list by another.
  const std::string names = ProfileText("devices", nullptr, "");
  for (size_t at = 0; at < names.size() && names[at];) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    const std::string value = ProfileText("devices", name.c_str(), "");
    ProfilePrinter printer{CString(name.c_str()), Field(value, 0), Field(value, 1)};
    if (printer.driver.IsEmpty() || printer.port.IsEmpty() || printer.port.CompareNoCase("none") == 0) continue;
    list.printers.push_back(printer);
  }
  list.defaultIndex = list.Find(list.defaultName);
  return list;
}
