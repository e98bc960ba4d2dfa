// The core library's own self-description: this runtime is library 1 of
// every program, and binds itself while the first image loads.
#include <algorithm>

#include "command_catalog.h"
#include "core_data_types.h"
#include "library_info.h"
#include "runtime_values.h"
#include "sound_requests.h"

const char kCoreLibraryGuid[] = "88d0254de8924c6ba1da26f2fef16ae4";

int __stdcall CoreLibraryNotify(int code, int p1, int p2) {
  (void)p2;
  switch (code) {
    case LIBNOTIFY_SET_REQUEST_FN:
      RequestFunction = reinterpret_cast<RequestFn>(p1);
      return 0;
    case LIBNOTIFY_PLAY_SOUND:  // p1: a SoundRecord or null
      return PlaySoundData(reinterpret_cast<const SoundRecord*>(p1));
    default:
      // Pre-translation, cipher files and the password digest come
      // with the services that own them.
      return -1;
  }
}

int __stdcall ReturnZero(int) { return 0; }

// The core holds the table, so that the HelperTable reaches a slot at a fixed
// address; the command layer fills it at start-up.
constinit CommandFn CoreCommandTable[kCoreCommandCount] = {};

// Constant data: it is complete before any code of this library runs.
constinit LibraryInfo CoreLibraryInfo = {
    .format = kLibraryInfoFormat,
    .guid = kCoreLibraryGuid,
    .versionMajor = 5,
    .versionMinor = 7,
    .build = 64,
    .needHostMajor = 3,
    .needHostMinor = 7,
    .needCoreMajor = 3,
    .needCoreMinor = 7,
    .name = "系统核心支持库",
    .language = 1,
    .explanation = "",
    .state = 0xC0000009,
    .authorTexts = {"", "", "", "", "", "", "", ""},
    .typeCount = kCoreTypeCount,
    .types = CoreDataTypes,
    .unused5C = {},
    .commandTable = CoreCommandTable,
    .unusedRoutine = &ReturnZero,
    .unused74 = 0,
    .notify = &CoreLibraryNotify,
    .unused7C = {},
};

LibraryInfo* CoreLibraryInfoRecord() { return &CoreLibraryInfo; }

void RegisterCoreCommandTable(const CommandFn (&rows)[kCoreCommandCount]) {
  std::copy(std::begin(rows), std::end(rows), CoreCommandTable);
}

// The core library describes itself like every support library.
extern "C" LibraryInfo* __stdcall GetNewInf() { return &CoreLibraryInfo; }
