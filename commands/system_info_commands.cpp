// Commands that report on the system and the runtime: the Windows version
// codes, the thread's last Win32 error, the button-face colour and the
// runtime's own version number; and the pause of the calling thread.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"

using namespace cmdargs;

namespace {

// The platform codes that both version commands share: 1 Win32s, 2 the
// Windows 95/98/Me family, 3 the NT family, 0 anything else.
int PlatformCode(DWORD platformId) {
  switch (platformId) {
    case VER_PLATFORM_WIN32s: return 1;
    case VER_PLATFORM_WIN32_WINDOWS: return 2;
    case VER_PLATFORM_WIN32_NT: return 3;
    default: return 0;
  }
}

// The NT versions with codes of their own: {major, minor, workstation code,
// server code}. Version 6.0 orders its pair the other way round.
struct NtVersionCodes {
  DWORD major, minor;
  int workstation, server;
};
constexpr NtVersionCodes kNtVersionCodes[] = {
    {10, 0, 5, 6}, {6, 3, 7, 8}, {6, 2, 9, 10}, {6, 1, 11, 12}, {6, 0, 14, 13},
};

int VersionCode(const OSVERSIONINFOEXA& info) {
  int platform = PlatformCode(info.dwPlatformId);
  if (platform != 3) return platform;
  for (const NtVersionCodes& v : kNtVersionCodes)
    if (info.dwMajorVersion == v.major && info.dwMinorVersion == v.minor)
      return info.wProductType == VER_NT_WORKSTATION ? v.workstation : v.server;
  return 3;
}

// The basic and the extended version records, as the two commands pass them.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

}  // namespace

extern "C" void __cdecl CmdGetSysVer(ValueSlot* result, int, ValueSlot*) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (GetVersionExA(&info)) SetResultInt(result, PlatformCode(info.dwPlatformId));
}

extern "C" void __cdecl CmdGetSysVer2(ValueSlot* result, int, ValueSlot*) {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) SetResultInt(result, VersionCode(info));
}

extern "C" void __cdecl CmdGetLastError(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, static_cast<int32_t>(GetLastError()));
}

extern "C" void __cdecl CmdSleep(ValueSlot*, int argc, ValueSlot* args) {
  int32_t ms = ArgInt(argc, args, 0);
  Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms));
}

extern "C" void __cdecl CmdGetSysBackColor(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
}

extern "C" void __cdecl CmdGetKrnlLibVer(ValueSlot* result, int, ValueSlot*) { SetResultDouble(result, 5.7); }
