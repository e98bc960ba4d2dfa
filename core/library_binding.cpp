// Binding the support libraries an image lists. The core library is this
// runtime and is bound while the image loads; every other library waits in
// its slot until its first use.
// Not yet done: loading other libraries (DLL, control and type-library
// wrappers) with their checks; a forced binding of one reports that.
#include <cstring>

#include "library_info.h"
#include "library_spec.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"

namespace {
constexpr char kInvalidSpec[] = "无效的支持库指定!";

template <class T>
void ClearAt(std::vector<T>& array, int index) {
  if (index >= 0 && index < static_cast<int>(array.size())) array[index] = T();
}
}  // namespace

int CRuntimeApp::BindLibrary(const char* spec, int index, int force) {
  auto clearSlots = [&] {
    ClearAt(m_libModules, index);
    ClearAt(m_libWrapperData, index);
    ClearAt(m_libInfos, index);
    ClearAt(m_libCommandTables, index);
  };
  if (!spec || !*spec) {
    clearSlots();
    ClearAt(m_libSpecs, index);
    return 1;
  }
  CString file, guid, title, extra;
  if (!ParseLibrarySpec(spec, &file, &guid, nullptr, nullptr, &title, &extra)) ReportRuntimeError(kInvalidSpec, 0, 0, 0);
  bool isCore = guid.CompareNoCase(kCoreLibraryGuid) == 0;
  if (!isCore && !force) {
    clearSlots();
    if (index >= 0 && index < static_cast<int>(m_libSpecs.size())) m_libSpecs[index] = spec;
    return 1;
  }
  if (!isCore) ReportRuntimeError("尚不能载入核心库以外的支持库", 0, 0, 0);
  LibraryInfo* info = CoreLibraryInfoRecord();
  info->notify(LIBNOTIFY_SET_REQUEST_FN, reinterpret_cast<int>(&ko_NotifySys), 0);
  if (index >= 0 && index < static_cast<int>(m_libInfos.size())) {
    m_libModules[index] = RuntimeModule();
    m_libWrapperData[index] = 0;
    m_libInfos[index] = info;
    m_libCommandTables[index] = info->commandTable;
    m_libSpecs[index].Empty();
  }
  return 1;
}

void CRuntimeApp::EnsureLibraryBound(int index) {
  if (m_libInfos[index]) return;
  if (m_libSpecs[index].IsEmpty()) ReportRuntimeError(kInvalidSpec, 0, 0, 0);
  CString spec = m_libSpecs[index];
  BindLibrary(spec, index, 1);
}

DataTypeInfo* CRuntimeApp::GetDataTypeInfo(TypeCode type, LibraryInfo** library) {
  if (library) *library = nullptr;
  if ((type >> 30) == 1 || (type >> 30) == 2) return nullptr;  // system and user types have none
  uint32_t libraryPart = type >> 16, typePart = type & 0xFFFF;
  if (libraryPart == 0 || typePart == 0 || libraryPart > m_libInfos.size()) return nullptr;
  int index = static_cast<int>(libraryPart - 1);
  EnsureLibraryBound(index);
  LibraryInfo* info = m_libInfos[index];
  if (!info || typePart > static_cast<uint32_t>(info->typeCount)) return nullptr;
  if (library) *library = info;
  return info->types + (typePart - 1);
}

