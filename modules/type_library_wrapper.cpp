// "com.run": starts a registered type library as a support library. The
// extra text of the component text may name the version and locale
// ("major.minor#locale", decimal); without it the newest registered version
// is taken. The wrapper data word is the library's slot number plus one.
#include <windows.h>
#include <oleauto.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "type_library_description.h"
#include "type_library_file.h"
#include "wrapper_support.h"

namespace {
constexpr char kKind[] = "类型库";

struct Version {
  WORD major = 0, minor = 0;
  LCID locale = 0;
};

// Guards g_libraries, which Notify and InitCtl2 both use. InitCtl2 takes it only after loading and
// describing, so notifications for other libraries don't wait for that work.
std::mutex g_lock;
std::unique_ptr<DescribedTypeLibrary> g_libraries[wrapper::kSlotCount];

int __stdcall Notify(int slot, int code, int p1, int p2);
// kNotify[3] called with (code, p1, p2) ends in Notify(3, code, p1, p2), which is how a
// notification finds its library.
constexpr auto kNotify = wrapper::SlotEntries<&Notify, int, int, int, int>::Make(
    std::make_integer_sequence<int, wrapper::kSlotCount>{});

int __stdcall Notify(int slot, int code, int p1, int p2) {
  std::lock_guard<std::mutex> hold(g_lock);
  DescribedTypeLibrary* library = g_libraries[slot].get();
  switch (code) {
    case LIBNOTIFY_SET_REQUEST_FN: return 0;
    case LIBNOTIFY_GET_TYPE_IID:
      // p1 is the type's index in the described library and p2 the address of the GUID to fill,
      // passed as an int. The answer is 1 only when the GUID was written.
      if (!library || !p2 || p1 < 0 || p1 >= static_cast<int>(library->interfaceIds.size())) return 0;
      *reinterpret_cast<GUID*>(p2) = library->interfaceIds[p1];
      return 1;
    case LIBNOTIFY_UNLOAD:
      // p1 must be the data word InitCtl2 gave out, slot plus one: entry 2 unloads only on 3. The
      // reset also frees the LibraryInfo and the texts it points to, and opens the slot for
      // another library.
      if (p1 == slot + 1) g_libraries[slot].reset();
      return 0;
    default: return -1;
  }
}

// "major.minor" then perhaps "#locale".
Version VersionFromText(const std::string& text) {
  Version v;
  char* end = nullptr;
  v.major = static_cast<WORD>(std::strtoul(text.c_str(), &end, 10));
  // For "2.1#2052" the first number stops at ".", the second at "#", giving 2, 1 and locale 2052.
  // Parts left out stay 0, so "#1033" means version 0.0.
  if (*end == '.') v.minor = static_cast<WORD>(std::strtoul(end + 1, &end, 10));
  if (const char* hash = std::strchr(end, '#')) v.locale = static_cast<LCID>(std::strtoul(hash + 1, nullptr, 10));
  return v;
}

bool IsHexName(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (!std::isxdigit(static_cast<unsigned char>(*name))) return false;
  return true;
}

// The highest "major.minor" key under the library's key (hexadecimal, as
// Windows writes them) and the first locale registered for it.
bool NewestRegistered(const std::string& braced, Version* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("TypeLib\\" + braced).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char name[64];
  std::string newest;
  bool found = false;
  for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    unsigned major = 0, minor = 0;
    // Compared as numbers because text order would mislead: "1.10" is minor 16 and beats "1.a",
    // minor 10.
    if (std::sscanf(name, "%x.%x", &major, &minor) != 2) continue;
    if (!found || major > out->major || (major == out->major && minor > out->minor)) {
      out->major = static_cast<WORD>(major);
      out->minor = static_cast<WORD>(minor);
      // The key's own spelling is kept, so it can be reopened without formatting the numbers
      // again.
      newest = name;
      found = true;
    }
  }
  HKEY version = nullptr;
  if (found && RegOpenKeyExA(key, newest.c_str(), 0, KEY_READ, &version) == ERROR_SUCCESS) {
    for (DWORD i = 0; RegEnumKeyA(version, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
      if (!IsHexName(name)) continue;  // FLAGS, HELPDIR
      // Locale keys are hexadecimal too: "409" gives 1033. If no such key exists, the locale keeps
      // the caller's value.
      out->locale = static_cast<LCID>(std::strtoul(name, nullptr, 16));
      break;
    }
    RegCloseKey(version);
  }
  RegCloseKey(key);
  return found;
}

// The caller must hold g_lock until it has filled the slot, or two threads could be given the same
// one. -1 means every slot is taken.
int FreeSlot() {
  for (int i = 0; i < wrapper::kSlotCount; ++i)
    if (!g_libraries[i]) return i;
  return -1;
}
}  // namespace

extern "C" const char* __stdcall InitCtl2(const char* control, LibraryInfo** info, uint32_t* wrapperData) {
  wrapper::ComponentText text;
  if (const char* answer = wrapper::CheckComponent(control, kKind, "TypeLib", info, wrapperData, &text)) return answer;
  Version version;
  if (!text.extra.empty())
    version = VersionFromText(text.extra);
  else if (!NewestRegistered(text.braced, &version))
    return wrapper::Answer("%s“%s”未在Windows系统中注册", kKind, text.braced);

  GUID guid;
  std::wstring wide(text.braced.begin(), text.braced.end());
  ITypeLib* library = nullptr;
  BSTR path = nullptr;
  // Each step relies on the one before: the GUID must parse before the path is looked up, and the
  // file is checked before LoadRegTypeLib opens it. If the chain stops early, path is still null,
  // which SysFreeString accepts.
  bool whole = IIDFromString(wide.c_str(), &guid) == S_OK &&
               SUCCEEDED(QueryPathOfRegTypeLib(guid, version.major, version.minor, version.locale, &path)) &&
               TypeLibraryFileIsWhole(path);
  SysFreeString(path);
  if (!whole || FAILED(LoadRegTypeLib(guid, version.major, version.minor, version.locale, &library)))
    return wrapper::Answer("%s“%s”无法载入", kKind, text.braced);

  // Built on the heap because its info points into itself: moving the unique_ptr into the slot
  // leaves the object where it is, so the address stored in *info stays valid.
  auto described = std::make_unique<DescribedTypeLibrary>();
  DescribeTypeLibrary(library, text.digits, described.get());
  library->Release();

  std::lock_guard<std::mutex> hold(g_lock);
  int slot = FreeSlot();
  if (slot < 0) return wrapper::Answer("%s“%s”无法载入：同时载入的类型库过多", kKind, text.braced);
  described->info.notify = kNotify[slot];
  if (info) *info = &described->info;
  if (wrapperData) *wrapperData = static_cast<uint32_t>(slot + 1);
  g_libraries[slot] = std::move(described);
  return nullptr;
}
