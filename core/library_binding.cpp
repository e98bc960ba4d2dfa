// Binding the support libraries an image lists. The core library is this
// runtime and is bound while the image loads; every other library waits in
// its slot until its first use, then is loaded as an ordinary DLL (its
// "GetNewInf" export) or, for controls and type libraries, started through
// the wrapper modules "ocx.run" and "com.run" ("InitCtl2"). A component
// named by its own file ("@" forms) that the wrapper cannot start is
// registered for the run and tried once more.
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "library_info.h"
#include "library_spec.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"

namespace {
constexpr char kInvalidSpec[] = "无效的支持库指定!";
// Where the missing-library message sends the user for a fresh installation.
constexpr char kLanguageSiteAddress[] = "http://www.orvane.com";

constexpr char kTypeLibraryWrapper[] = "com.run";
constexpr char kControlWrapper[] = "ocx.run";

using GetNewInfFn = LibraryInfo*(__stdcall*)();
// Answers null once it delivered the library's LibraryInfo and its own data
// word, else a text saying why the component cannot be served.
using InitCtl2Fn = const char*(__stdcall*)(const char* control, LibraryInfo** info, uint32_t* wrapperData);

template <class T>
void ClearAt(std::vector<T>& array, int index) {
  if (index >= 0 && index < static_cast<int>(array.size())) array[index] = T();
}

template <class T>
void StoreAt(std::vector<T>& array, int index, T value) {
  if (index >= 0 && index < static_cast<int>(array.size())) array[index] = value;
}

bool StartsWith(const CString& text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first of the paths that loads; lastTried names the last one attempted.
HMODULE LoadFirst(std::initializer_list<CString> paths, CString* lastTried) {
  for (const CString& path : paths) {
    *lastTried = path;
    if (HMODULE module = LoadLibraryA(path)) return module;
  }
  return nullptr;
}

// What the file field says about how the library is started.
struct LibraryForm {
  CString file;          // the file field without its "@" / "@@"
  bool component = false;  // a control or type library, through a wrapper
  bool typeLibrary = false;
  bool namedDirectly = false;  // the "@" forms: the component's own file
};

LibraryForm FormOf(const CString& file) {
  LibraryForm form;
  form.file = file;
  if (StartsWith(file, "@@")) {
    form.file = file.Mid(2);
    form.component = form.typeLibrary = form.namedDirectly = true;
  } else if (StartsWith(file, "@")) {
    form.file = file.Mid(1);
    form.component = form.namedDirectly = true;
  } else if (EndsWithNoCase(&file, ".npk")) {
    form.component = form.typeLibrary = true;
  } else if (EndsWithNoCase(&file, ".opk")) {
    form.component = true;
  }
  return form;
}

// The checks every LibraryInfo passes before it is used; false with the details.
bool CheckLibraryInfo(const LibraryInfo* info, const CString& guid, bool isCore, const LibraryInfo* core,
                      CString* details) {
  if (!info || info->format != kLibraryInfoFormat || !info->notify || info->versionMajor <= 0 || !info->guid ||
      !*info->guid) {
    *details = "无效的支持库";
    return false;
  }
  if (guid.CompareNoCase(info->guid) != 0) {
    *details = "支持库数字签名与程序的记录不同";
    return false;
  }
  if (!CheckLibraryLanguage(info, details)) return false;
  if (info->state & LIBSTATE_NO_RUNTIME_CODE) {
    *details = "该支持库未提供运行支持代码";
    return false;
  }
  if (isCore) return true;
  if (!core) {
    *details = "系统核心支持库应最先载入";
    return false;
  }
  if (CompareVersions(core->versionMajor, core->versionMinor, info->needCoreMajor, info->needCoreMinor) == 3) {
    details->Format("支持库需要版本为 %d.%d 或以上的系统核心支持库的支持", info->needCoreMajor, info->needCoreMinor);
    return false;
  }
  return true;
}

CString MissingLibraryMessage(const LibraryForm& form, const CString& title, const CString& guid) {
  CString message;
  const char* t = title;
  const char* g = guid;
  if (!form.component) {
    const char* f = form.file;
    message.Format("您的程序缺少一个名为“%s”的Orvane支持库，其文件名为“%s.dll”或“%s.DLL”，数字签名为“%s”，"
                   "此文件可以通过重新安装您的程序修复，或直接到Orvane网站",
                   t, f, f, g);
    message += CString(" ") + kLanguageSiteAddress + " ";
    message += "下载Orvane最新版安装后得到这个文件并拷贝到您的程序目录中。";
  } else {
    CString fileText;
    fileText.Format(form.namedDirectly ? "组件或类型库文件名为“%s”" : "包装支持库文件名为“%s”（运行时不需要）",
                    static_cast<const char*>(form.file));
    message.Format("不能载入OCX组件“%s”，其%s，数字签名为“%s”，请确认该组件已经被安装到Windows系统中。", t,
                   static_cast<const char*>(fileText), g);
  }
  return message;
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
    StoreAt(m_libSpecs, index, CString(spec));
    return 1;
  }

  LibraryForm form = FormOf(file);
  HMODULE module = nullptr;
  LibraryInfo* info = nullptr;
  uint32_t wrapperData = 0;
  CString details;
  bool found = false;
  if (isCore) {
    module = RuntimeModule();
    info = CoreLibraryInfoRecord();  // what our own "GetNewInf" answers
    found = true;
  } else if (!form.component) {
    CString tried;
    module = LoadFirst({m_runtimeDir + form.file + ".dll", m_runtimeDir + form.file + ".DLL",
                        m_exeDir + "\\" + form.file + ".dll", m_exeDir + "\\" + form.file + ".DLL"},
                       &tried);
    if (module) {
      auto getNewInf = reinterpret_cast<GetNewInfFn>(reinterpret_cast<void*>(GetProcAddress(module, "GetNewInf")));
      info = getNewInf ? getNewInf() : nullptr;
      found = true;
    }
  } else {
    const char* wrapper = form.typeLibrary ? kTypeLibraryWrapper : kControlWrapper;
    CString path;
    module = LoadFirst({m_runtimeDir + wrapper, m_exeDir + "\\" + wrapper}, &path);
    InitCtl2Fn initCtl2 = nullptr;
    if (module) initCtl2 = reinterpret_cast<InitCtl2Fn>(reinterpret_cast<void*>(GetProcAddress(module, "InitCtl2")));
    if (!module) {
      details.Format("无法载入OCX支持文件“%s”!", static_cast<const char*>(path));
    } else if (!initCtl2) {
      details.Format("OCX支持文件“%s”无效!", static_cast<const char*>(path));
    } else {
      CString control = guid;
      if (!extra.IsEmpty()) control += "#" + extra;
      const char* error = initCtl2(control, &info, &wrapperData);
      // A type library is registered by its version and locale, which the
      // extra text carries as the registration text wants them.
      if (error && form.namedDirectly && RegisterControl(form.typeLibrary ? control : guid, form.file, 1))
        error = initCtl2(control, &info, &wrapperData);
      // The text lives in the wrapper: copy it before the wrapper goes.
      if (error) details = CString("OCX组件初始化错误：") + error;
      found = !error;
    }
  }
  if (found && CheckLibraryInfo(info, guid, isCore, GetCoreLibraryInfo(), &details)) {
    info->notify(LIBNOTIFY_SET_REQUEST_FN, reinterpret_cast<int>(&ko_NotifySys), 0);
    StoreAt(m_libModules, index, module);
    StoreAt(m_libWrapperData, index, wrapperData);
    StoreAt(m_libInfos, index, info);
    StoreAt(m_libCommandTables, index, info->commandTable);
    ClearAt(m_libSpecs, index);
    return 1;
  }

  // A wrapper is told to let go of what it started while its code is still
  // loaded; then the module goes, before the user is told.
  if (form.component && wrapperData && info && info->notify)
    info->notify(LIBNOTIFY_UNLOAD, static_cast<int>(wrapperData), 0);
  if (module && module != RuntimeModule()) FreeLibrary(module);
  CString message = MissingLibraryMessage(form, title, guid);
  if (!details.IsEmpty()) message += "\r\n\r\n具体信息：" + details;
  ReportRuntimeError(message, 0, 0, 0);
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
