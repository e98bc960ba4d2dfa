// The component wrapper module: "ocx.run" (ActiveX controls) or "com.run"
// (type libraries, built with WRAPS_TYPE_LIBRARIES). The runtime calls
// "InitCtl2" with the component's GUID text (32 hexadecimal digits, perhaps
// followed by "#" and extra text) and expects the component's LibraryInfo
// and a data word of ours, or a text saying why it cannot be served.
//
// What it does today: it checks the GUID text and whether Windows knows the
// component (HKEY_CLASSES_ROOT\CLSID or \TypeLib), and then answers that it
// cannot serve it yet. It never delivers a LibraryInfo.
// Not yet done: hosting controls and describing type libraries as libraries.
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct LibraryInfo;

namespace {
#ifdef WRAPS_TYPE_LIBRARIES
constexpr char kRegistryFolder[] = "TypeLib";
constexpr char kWhat[] = "类型库";
#else
constexpr char kRegistryFolder[] = "CLSID";
constexpr char kWhat[] = "组件";
#endif

// The answer lives until the next call; the runtime copies it at once.
char g_answer[256];

const char* Answer(const char* format, const char* text) {
  std::snprintf(g_answer, sizeof g_answer, format, kWhat, text);
  return g_answer;
}

// "{8-4-4-4-12}" from the 32 digits at the start of the text; false when they are not there.
bool BracedGuid(const char* text, char* out) {
  static const int groups[] = {8, 4, 4, 4, 12};
  char* p = out;
  *p++ = '{';
  for (int g = 0; g < 5; ++g) {
    if (g) *p++ = '-';
    for (int i = 0; i < groups[g]; ++i, ++text) {
      if (!std::isxdigit(static_cast<unsigned char>(*text))) return false;
      *p++ = *text;
    }
  }
  *p++ = '}';
  *p = 0;
  return *text == 0 || *text == '#';
}

bool IsRegistered(const char* braced) {
  char key[64];
  std::snprintf(key, sizeof key, "%s\\%s", kRegistryFolder, braced);
  HKEY found = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &found) != ERROR_SUCCESS) return false;
  RegCloseKey(found);
  return true;
}
}  // namespace

extern "C" const char* __stdcall InitCtl2(const char* control, LibraryInfo** info,
                                          uint32_t* wrapperData) {
  if (info) *info = nullptr;
  if (wrapperData) *wrapperData = 0;
  if (!control) control = "";
  char braced[40];
  if (!BracedGuid(control, braced)) return Answer("%s数字签名“%s”无效", control);
  if (!IsRegistered(braced)) return Answer("%s“%s”未在Windows系统中注册", braced);
  return Answer("尚不能为%s“%s”提供运行支持", braced);
}
