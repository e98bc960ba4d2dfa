// Registering an ActiveX control or a type library for the time the program
// runs, when the support-library binder finds it unknown to Windows; shut-down
// undoes each registration made here, in the order they were made.
//
// The registration text: the GUID (32 hexadecimal digits, or braced), then for
// a type library "#" and its version ("major.minor") and "#" and its locale
// in decimal. A text without a second part, or whose second part begins with
// "{", names a control.
//
// A registration the program did not make is never touched: a GUID that
// Windows already knows is left alone (nothing is recorded, so shut-down does
// not remove it), and a control whose own registration routine fails is not
// recorded either.
#include <windows.h>
#include <oleauto.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "code_page.h"
#include "image_format.h"
#include "runtime_app.h"
#include "split_token.h"
#include "text_walk.h"
#include "type_library_file.h"

namespace {
using SelfRegisterFn = HRESULT(__stdcall*)();

// "{8-4-4-4-12}" from the 32 digits a library's text carries; a
// braced text stays as it is.
std::string BracedGuidText(const char* text) {
  if (text[0] == '{' || std::strlen(text) != 32) return text;
  std::string braced = "{";
  static const int groups[] = {8, 4, 4, 4, 12};
  for (int g = 0; g < 5; ++g) {
    if (g) braced += '-';
    braced.append(text, groups[g]);
    text += groups[g];
  }
  return braced + "}";
}

bool GuidFromText(const char* text, GUID* guid) {
  CByteBuffer wide;
  return IIDFromString(AnsiToWide(BracedGuidText(text).c_str(), wide), guid) == S_OK;
}

// True when the GUID text is a GUID and HKEY_CLASSES_ROOT\<folder>\{guid}
// exists already.
bool AlreadyRegistered(const char* folder, const char* guidText) {
  GUID guid;
  if (!GuidFromText(guidText, &guid)) return false;
  std::string key = std::string(folder) + "\\" + BracedGuidText(guidText);
  HKEY found = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &found) != ERROR_SUCCESS) return false;
  RegCloseKey(found);
  return true;
}

ITypeLib* LoadTypeLibraryFrom(const CString& path) {
  CByteBuffer wide;
  ITypeLib* library = nullptr;
  const wchar_t* file = AnsiToWide(path, wide);
  if (!file || !TypeLibraryFileIsWhole(file) || LoadTypeLibEx(file, REGKIND_NONE, &library) != S_OK) return nullptr;
  return library;
}

// The decimal number after the last point of the version text, 0 without one.
WORD MinorVersionOf(const char* version) {
  int point = FindLastCharInText(version, '.');
  return point < 0 ? 0 : static_cast<WORD>(std::atoi(version + point + 1));
}
}  // namespace

int CRuntimeApp::RegisterControl(const char* text, const char* file, int registering) {
  if (m_programType == kProgramTypeDebugRun || !file || !*file) return 0;  // a debug run registers nothing
  std::string parts = text ? text : "";
  char* rest = nullptr;
  const char* guidText = SplitToken(parts.data(), '#', &rest);
  const char* version = SplitToken(nullptr, '#', &rest);
  const char* locale = SplitToken(nullptr, '#', &rest);

  if (!*version || *version == '{') {
    if (registering && AlreadyRegistered("CLSID", guidText)) return 0;
    HMODULE module = LoadLibraryA(m_runtimeDir + file);
    if (!module) module = LoadLibraryA(m_exeDir + "\\" + file);
    if (!module) return 0;
    auto entry = reinterpret_cast<SelfRegisterFn>(reinterpret_cast<void*>(
        GetProcAddress(module, registering ? "DllRegisterServer" : "DllUnregisterServer")));
    HRESULT result = entry ? entry() : E_FAIL;
    FreeLibrary(module);
    if (!entry || FAILED(result)) return 0;
  } else if (!registering) {
    GUID guid;
    if (GuidFromText(guidText, &guid))
      UnRegisterTypeLib(guid, static_cast<WORD>(std::atoi(version)), MinorVersionOf(version),
                        static_cast<LCID>(std::atoi(locale)), SYS_WIN32);
    return 1;
  } else {
    if (AlreadyRegistered("TypeLib", guidText)) return 0;
    CString path;
    ITypeLib* library = nullptr;
    for (const CString& candidate : {m_runtimeDir + file, m_exeDir + "\\" + file, CString(file)}) {
      if ((library = LoadTypeLibraryFrom(candidate))) {
        path = candidate;
        break;
      }
    }
    if (!library) return 0;
    CByteBuffer wide;
    HRESULT result = RegisterTypeLib(library, AnsiToWide(path, wide), nullptr);
    library->Release();
    if (FAILED(result)) return 0;
  }
  if (registering) {
    m_regControlGuids.push_back(CString(text));
    m_regControlFiles.push_back(CString(file));
  }
  return 1;
}

void CRuntimeApp::UnregisterControls() {
  for (size_t i = 0; i < m_regControlGuids.size(); ++i) RegisterControl(m_regControlGuids[i], m_regControlFiles[i], 0);
  m_regControlGuids.clear();
  m_regControlFiles.clear();
}
