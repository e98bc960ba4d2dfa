// The ODBC module (odbcdb.run) loaded from beside the test and called as the
// runtime calls it: exports looked up by name, standard call, with a value
// record laid out as the runtime's. Also the host side the tests check
// against: the same sources through the host's isql.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "host_processes.h"

namespace kotest {
// The runtime's value record for a column read.
struct OdbcValueRecord {
  void* header = nullptr;
  uint32_t unused1 = 0;
  int32_t type = 0;
  uint32_t unused2 = 0;
  union {
    uint8_t byteValue;
    int16_t shortValue;
    int32_t intValue;
    float floatValue;
    double doubleValue;
    const char* text;
    struct {
      const uint8_t* data;
      uint32_t count;
    } bytes;
    uint8_t raw[8];
  };
  OdbcValueRecord() { std::memset(raw, 0, sizeof raw); }
};
static_assert(sizeof(OdbcValueRecord) == 24);
static_assert(offsetof(OdbcValueRecord, type) == 8);
static_assert(offsetof(OdbcValueRecord, raw) == 16);

// One parameter of "ExecuteSql".
struct OdbcParameter {
  const void* data;
  int32_t length;
};

class OdbcModule {
public:
  OdbcModule() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir = self;
    dir = dir.substr(0, dir.find_last_of("\\/") + 1);
    module_ = LoadLibraryA((dir + "odbcdb.run").c_str());
  }
  ~OdbcModule() {
    if (module_) FreeLibrary(module_);
  }
  OdbcModule(const OdbcModule&) = delete;
  OdbcModule& operator=(const OdbcModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }

  // Calls the export (which must exist) with the caller's argument types.
  template <class R, class... Args>
  R Call(const char* name, Args... args) const {
    auto fn = reinterpret_cast<R(WINAPI*)(Args...)>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    if (!fn) throw std::string("missing export ") + name;
    return fn(args...);
  }

  uint32_t Open(const std::string& text) const { return Call<uint32_t>("OpenDatabase", text.c_str(), static_cast<const char*>(nullptr)); }
  int Execute(uint32_t db, const std::string& sql) const {
    return Call<int>("ExecuteSql", db, sql.c_str(), static_cast<const OdbcParameter*>(nullptr), 0);
  }

private:
  HMODULE module_ = nullptr;
};

// The host path of a Windows path (kernel32's converter under Wine).
inline std::string UnixPathOf(const std::string& windowsPath) {
  using Converter = char*(CDECL*)(LPCWSTR);
  auto convert = reinterpret_cast<Converter>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = convert ? convert(wide.c_str()) : nullptr;
  std::string out = unix ? unix : "";
  if (unix) HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// The first row the host's isql answers for the SQL, its columns separated
// by '|'; "" when it answers none. isqlTarget: a DSN, or -k and a quoted
// connection text. The SQL goes through a file in the folder (a Windows path).
inline std::string HostQuery(const std::string& folder, const std::string& isqlTarget, const std::string& sql) {
  std::ofstream(folder + "\\host.sql", std::ios::binary) << sql << "\n";
  std::string unixFolder = UnixPathOf(folder);
  return RunHostShellWaiting("isql -b -d'|' " + isqlTarget + " < " + unixFolder + "/host.sql", unixFolder + "/host.out");
}
}  // namespace kotest
