// LibraryInfo: the self-description every support library hands the runtime
// from its "GetNewInf" export. The layout is the interface with those
// libraries, so it is pinned by static_asserts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "value_slot.h"

using LibraryNotifyFn = int(__stdcall*)(int code, int p1, int p2);

struct DataTypeInfo;

struct LibraryInfo {
  int32_t format;
  const char* guid;
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t build;
  int32_t needHostMajor;
  int32_t needHostMinor;
  int32_t needCoreMajor;
  int32_t needCoreMinor;
  const char* name;
  int32_t language;
  const char* explanation;
  uint32_t state;
  const char* authorTexts[8];
  int32_t typeCount;
  DataTypeInfo* types;
  uint32_t unused5C[4];
  CommandFn* commandTable;
  int(__stdcall* unusedRoutine)(int);
  uint32_t unused74;
  LibraryNotifyFn notify;
  uint32_t unused7C[5];
};
static_assert(sizeof(LibraryInfo) == 144);
static_assert(offsetof(LibraryInfo, state) == 0x30);
static_assert(offsetof(LibraryInfo, typeCount) == 0x54);
static_assert(offsetof(LibraryInfo, commandTable) == 0x6C);
static_assert(offsetof(LibraryInfo, notify) == 0x78);

constexpr int32_t kLibraryInfoFormat = 20000101;
constexpr uint32_t LIBSTATE_NO_RUNTIME_CODE = 0x4;

// The library notify codes the runtime sends to a support library.
enum LibraryNotifyCode : int {
  LIBNOTIFY_SET_REQUEST_FN = 1,
  LIBNOTIFY_PRETRANSLATE = 2,
  LIBNOTIFY_UNLOAD = 6,
  LIBNOTIFY_GET_TYPE_IID = 8,
  LIBNOTIFY_REMAP_UNIT_DATA = 9,
  LIBNOTIFY_NEW_CRYPT_FILE = 10,
  LIBNOTIFY_DELETE_CRYPT_FILE = 11,
  LIBNOTIFY_PASSWORD_DIGEST = 12,
  LIBNOTIFY_PLAY_SOUND = 13,
};

// The core library's signature text: the runtime recognises itself by it in a
// program's library list.
extern const char kCoreLibraryGuid[];
LibraryInfo* CoreLibraryInfoRecord();
