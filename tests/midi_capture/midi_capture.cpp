// The MIDI capture driver: loaded in place of the system's MIDI mapper
// (midimap.dll, with WINEDLLOVERRIDES=midimap=n,b) so that the sound tests
// can see what a program sends to MIDI output. It answers as a one-device
// output driver and appends a line per message, with its time in
// milliseconds, to the file named by KOVERT_MIDI_LOG when a device opens:
//   <ms> open <n> | data <message as 8 hex digits> | long <bytes> | reset | close <n>
// n counts the opens of the process, so two streams open at once can be told apart.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>

// winmm's notice to a driver's client; the SDK headers here do not declare it.
extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message, DWORD_PTR user,
                                      DWORD_PTR p1, DWORD_PTR p2);

namespace {

struct OpenDevice {
  MIDIOPENDESC desc;
  DWORD callbackType;
  HANDLE log;
  int number;
};

LONG g_opens = 0;

double NowMs() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Log(const OpenDevice* device, const char* what) {
  if (!device || device->log == INVALID_HANDLE_VALUE) return;
  char line[96];
  int n = std::snprintf(line, sizeof line, "%.3f %s\n", NowMs(), what);
  DWORD written = 0;
  ::WriteFile(device->log, line, static_cast<DWORD>(n), &written, nullptr);
}

void Notify(const OpenDevice* device, UINT message, DWORD_PTR p1) {
  ::DriverCallback(device->desc.dwCallback, device->callbackType, reinterpret_cast<HDRVR>(device->desc.hMidi),
                   message, device->desc.dwInstance, p1, 0);
}

DWORD Open(DWORD_PTR* user, const MIDIOPENDESC* desc, DWORD_PTR flags) {
  if (!user || !desc) return MMSYSERR_INVALPARAM;
  auto* device = new OpenDevice{*desc, HIWORD(flags), INVALID_HANDLE_VALUE, static_cast<int>(::InterlockedIncrement(&g_opens))};
  char path[MAX_PATH];
  DWORD length = ::GetEnvironmentVariableA("KOVERT_MIDI_LOG", path, sizeof path);
  if (length > 0 && length < sizeof path) {
    device->log = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  char what[32];
  std::snprintf(what, sizeof what, "open %d", device->number);
  Log(device, what);
  *user = reinterpret_cast<DWORD_PTR>(device);
  Notify(device, MOM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

DWORD Close(OpenDevice* device) {
  char what[32];
  std::snprintf(what, sizeof what, "close %d", device->number);
  Log(device, what);
  Notify(device, MOM_CLOSE, 0);
  if (device->log != INVALID_HANDLE_VALUE) ::CloseHandle(device->log);
  delete device;
  return MMSYSERR_NOERROR;
}

DWORD Caps(MIDIOUTCAPSW* caps, DWORD_PTR size) {
  if (!caps) return MMSYSERR_INVALPARAM;
  MIDIOUTCAPSW mine{};
  mine.wMid = 0xFF;
  mine.wPid = 1;
  wcscpy(mine.szPname, L"kovert MIDI capture");
  mine.wTechnology = MOD_MAPPER;
  mine.wChannelMask = 0xFFFF;
  std::memcpy(caps, &mine, size < sizeof mine ? size : sizeof mine);
  return MMSYSERR_NOERROR;
}

}  // namespace

extern "C" DWORD WINAPI modMessage(UINT, UINT message, DWORD_PTR user, DWORD_PTR p1,
                                                         DWORD_PTR p2) {
  auto* device = reinterpret_cast<OpenDevice*>(user);
  char what[32];
  switch (message) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE:
      return MMSYSERR_NOERROR;
    case MODM_GETNUMDEVS:
      return 1;
    case MODM_GETDEVCAPS:
      return Caps(reinterpret_cast<MIDIOUTCAPSW*>(p1), p2);
    case MODM_OPEN:
      return Open(reinterpret_cast<DWORD_PTR*>(user), reinterpret_cast<const MIDIOPENDESC*>(p1), p2);
    case MODM_CLOSE:
      return device ? Close(device) : MMSYSERR_INVALHANDLE;
    case MODM_DATA:
      std::snprintf(what, sizeof what, "data %08lX", static_cast<unsigned long>(p1));
      Log(device, what);
      return MMSYSERR_NOERROR;
    case MODM_LONGDATA: {
      auto* header = reinterpret_cast<MIDIHDR*>(p1);
      if (!device || !header) return MMSYSERR_INVALPARAM;
      std::snprintf(what, sizeof what, "long %lu", static_cast<unsigned long>(header->dwBufferLength));
      Log(device, what);
      header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      Notify(device, MOM_DONE, p1);
      return MMSYSERR_NOERROR;
    }
    case MODM_PREPARE:
    case MODM_UNPREPARE: {
      auto* header = reinterpret_cast<MIDIHDR*>(p1);
      if (!header || p2 < offsetof(MIDIHDR, dwOffset) || !header->lpData) return MMSYSERR_INVALPARAM;
      if (message == MODM_UNPREPARE) {
        if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        header->dwFlags &= ~MHDR_PREPARED;
      } else {
        header->dwFlags = (header->dwFlags | MHDR_PREPARED) & ~(MHDR_DONE | MHDR_INQUEUE);
      }
      return MMSYSERR_NOERROR;
    }
    case MODM_RESET:
      Log(device, "reset");
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

extern "C" LRESULT WINAPI DriverProc(DWORD_PTR id, HDRVR driver, UINT message, LPARAM p1,
                                                          LPARAM p2) {
  switch (message) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE:
      return 1;
    case DRV_QUERYCONFIGURE:
      return 0;
    default:
      return ::DefDriverProc(id, driver, message, p1, p2);
  }
}
