// The core library's own self-description: this runtime is library 1 of
// every program, and binds itself while the first image loads.
#include "library_info.h"
#include "runtime_values.h"

const char kCoreLibraryGuid[] = "88d0254de8924c6ba1da26f2fef16ae4";

namespace {
int __stdcall CoreLibraryNotify(int code, int p1, int p2) {
  switch (code) {
    case LIBNOTIFY_SET_REQUEST_FN:
      RequestFunction = reinterpret_cast<RequestFn>(p1);
      return 0;
    default:
      // Pre-translation, cipher files, the password digest and sound come
      // with the services that own them.
      return -1;
  }
}

int __stdcall ReturnZero(int) { return 0; }

LibraryInfo MakeCoreLibraryInfo() {
  LibraryInfo info = {};
  info.format = kLibraryInfoFormat;
  info.guid = kCoreLibraryGuid;
  info.versionMajor = 1;
  info.versionMinor = 0;
  info.name = "系统核心支持库";
  info.language = 1;
  info.explanation = "";
  info.commandTable = CoreCommandTable;
  info.unusedRoutine = &ReturnZero;
  info.notify = &CoreLibraryNotify;
  return info;
}

}  // namespace

LibraryInfo* CoreLibraryInfoRecord() {
  static LibraryInfo info = MakeCoreLibraryInfo();
  return &info;
}

// The core library describes itself like every support library.
extern "C" LibraryInfo* __stdcall GetNewInf() { return CoreLibraryInfoRecord(); }
