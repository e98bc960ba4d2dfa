// A control for the registration tests: registering adds
// HKEY_CLASSES_ROOT\CLSID\{its CLSID}\InprocServer32 naming its own file,
// unregistering removes both keys. Built with KOTESTCTL_FAILS it is the
// control whose registration fails and writes nothing.
#include <windows.h>
#include <olectl.h>

namespace {
constexpr char kClassKey[] = "CLSID\\{4b4f5445-5354-4354-524c-303030303031}";
constexpr char kServerKey[] = "CLSID\\{4b4f5445-5354-4354-524c-303030303031}\\InprocServer32";
HMODULE self = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" HRESULT __stdcall DllRegisterServer() {
#ifdef KOTESTCTL_FAILS
  return SELFREG_E_CLASS;
#else
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), length + 1);
  RegCloseKey(key);
  return S_OK;
#endif
}

extern "C" HRESULT __stdcall DllUnregisterServer() {
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kServerKey);
  return RegDeleteKeyA(HKEY_CLASSES_ROOT, kClassKey) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
