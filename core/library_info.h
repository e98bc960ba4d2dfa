// LibraryInfo: the self-description every support library hands the runtime
// from its "GetNewInf" export. The layout is the interface with those
// libraries, so it is pinned by static_asserts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "property_types.h"
#include "value_slot.h"

using LibraryNotifyFn = int(__stdcall*)(int code, int p1, int p2);
// A unit type's door to its entries: service number -> entry address or 0.
using UnitInterfaceFn = void*(__stdcall*)(int service);

struct PropertyInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  uint16_t type;   // PROP_TYPE_ code
  uint16_t state;  // carried for tools that read the description; the runtime ignores it
  const char* choiceTexts;
};
static_assert(sizeof(PropertyInfo) == 20);
static_assert(offsetof(PropertyInfo, type) == 12 && offsetof(PropertyInfo, state) == 14 &&
              offsetof(PropertyInfo, choiceTexts) == 16);

struct DataTypeInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  int32_t commandCount;
  const int32_t* commandIndexes;
  uint32_t state;  // DTF_ bits
  int32_t iconId;
  int32_t eventCount;
  const void* events;
  int32_t propertyCount;
  const PropertyInfo* properties;
  UnitInterfaceFn interfaceFn;
  int32_t elementCount;
  const void* elements;
};
static_assert(sizeof(DataTypeInfo) == 56);
static_assert(offsetof(DataTypeInfo, state) == 0x14 && offsetof(DataTypeInfo, iconId) == 0x18);
static_assert(offsetof(DataTypeInfo, propertyCount) == 0x24 && offsetof(DataTypeInfo, properties) == 0x28);
static_assert(offsetof(DataTypeInfo, interfaceFn) == 0x2C && offsetof(DataTypeInfo, elements) == 0x34);

enum DataTypeFlags : uint32_t {
  DTF_MENU = 0x4,
  DTF_FORM = 0x10,
  DTF_PRETRANSLATE = 0x20,
  DTF_WINDOW_UNIT = 0x40,
  DTF_CONTAINER = 0x80,
  DTF_PAGE_CONTAINER = 0x100,
  DTF_HAS_CHILD_WINDOWS = 0x200,
  DTF_RADIO = 0x400,
  DTF_PUSH_BUTTON = 0x800,
  DTF_CHECK_BUTTON = 0x1000,
  DTF_MNEMONIC_LABEL = 0x2000,
  DTF_FRAME = 0x4000,
  DTF_WINDOWLESS = 0x8000,
  DTF_NO_FOCUS = 0x10000,
  DTF_DATA_PROVIDER = 0x40000,
  DTF_DATA_SOURCE = 0x80000,
  DTF_DOCKING_BAR = 0x100000,
  DTF_HOSTS_WINDOWS = 0x200000,
  DTF_COM_OBJECT = 0x1000000,
  DTF_REMAP_IDS = 0x2000000,
  DTF_DRAG_WINDOW = 0x4000000,
};
inline uint32_t DataTypeState(const DataTypeInfo* info) { return info->state; }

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
static_assert(offsetof(LibraryInfo, guid) == 0x04 && offsetof(LibraryInfo, name) == 0x24);
static_assert(offsetof(LibraryInfo, state) == 0x30 && offsetof(LibraryInfo, authorTexts) == 0x34);
static_assert(offsetof(LibraryInfo, typeCount) == 0x54);
static_assert(offsetof(LibraryInfo, types) == 0x58 && offsetof(LibraryInfo, commandTable) == 0x6C);
static_assert(offsetof(LibraryInfo, unusedRoutine) == 0x70);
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
// The core library's record, answered by its "GetNewInf".
extern LibraryInfo CoreLibraryInfo;
LibraryInfo* CoreLibraryInfoRecord();
int __stdcall CoreLibraryNotify(int code, int p1, int p2);
// Fills record slots that must hold a function.
int __stdcall ReturnZero(int);
