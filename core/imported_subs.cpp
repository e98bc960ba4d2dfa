// Sub-programs imported from packages (HelperTable entry 13): the address
// behind an import number, cached once found, with the package loaded from
// the program's folder, else the runtime's, on its first call.
#include "helper_services.h"
#include "packages.h"
#include "runtime_app.h"

namespace {
constexpr char kSubNotFound[] = "无法找到所输入的子程序\"%s\"";
}

extern "C" uint32_t __cdecl ImportedSubAddress(int importNumber) { return theApp.ResolveImportedSub(importNumber); }

uint32_t CRuntimeApp::ResolveImportedSub(int n) {
  const bool known = n >= 0 && static_cast<size_t>(n) < m_importNames.size();
  CString name = known ? m_importNames[n] : CString();
  if (known) {
    if (uint32_t cached = m_importAddresses[n]) return cached;
    auto lookUp = [this, n, &name]() -> uint32_t {
      auto found = m_exports.find(std::string(name));
      if (found == m_exports.end()) return 0;
      // The import tables may have moved while the package loaded.
      if (static_cast<size_t>(n) < m_importAddresses.size()) m_importAddresses[n] = found->second;
      return found->second;
    };
    if (uint32_t address = lookUp()) return address;
    int point = name.Find('.');
    if (point > 0) {
      CString package = name.Left(point);
      if (!IsPackageLoaded(package) && (LoadOVKFile(m_exeDir + "\\" + package + ".ovk", package) ||
                                        LoadOVKFile(m_runtimeDir + package + ".ovk", package)))
        if (uint32_t address = lookUp()) return address;
    }
  }
  CString message;
  message.Format(kSubNotFound, static_cast<const char*>(name));
  ReportRuntimeError(message, 0, 0, 0);
}
