// The request codes that support libraries and the runtime's own units and
// commands send through ko_NotifySys / SendRequest, and the records some of
// them take. Each request has two 32-bit arguments and one 32-bit answer.
#pragma once
#include <cstdint>

enum RequestCode : int {
  REQ_GET_APP_ICONS = 1000,
  REQ_GET_WINDOW_REGISTRY = 1001,
  REQ_GET_DATA_TYPE_INFO = 1002,
  REQ_PICTURE_TO_BITMAP = 1003,
  REQ_IS_RUNTIME = 1004,
  REQ_GET_VERSION = 1005,
  REQ_GET_PATH = 1006,
  REQ_WRAP_HWND = 1007,
  REQ_DELETE_WND_OBJECT = 1008,
  REQ_DETACH_HWND = 1009,
  REQ_GET_HWND = 1010,
  REQ_ATTACH_HWND = 1011,
  REQ_ADD_IDLE_CALLBACK = 1012,
  REQ_REMOVE_IDLE_CALLBACK = 1013,
  REQ_IS_UNIT_HWND = 1014,
  REQ_UNIT_DESTROYED = 2000,
  REQ_VALUE_TO_INT = 2001,
  REQ_NOP = 2002,
  REQ_GET_EXE_DIR = 2003,
  REQ_GET_EXE_NAME = 2004,
  REQ_LOAD_WINDOW = 2005,
  REQ_FIND_UNIT = 2006,
  REQ_GET_UNIT = 2007,
  REQ_RAISE_EVENT = 2008,
  REQ_LOCK_EVENTS = 2009,
  REQ_UNLOCK_EVENTS = 2010,
  REQ_GET_FILE_KIND = 2011,
  REQ_REGISTER_FILE = 2012,
  REQ_UNREGISTER_FILE = 2013,
  REQ_CLOSE_ALL_FILES = 2014,
  REQ_PLAY_SOUND = 2015,
  REQ_STOP_SOUND = 2016,
  REQ_GET_EVENT_SOURCE = 2017,
  REQ_PROCESS_MESSAGES = 2018,
  REQ_ADD_PICTURE = 2019,
  REQ_FREE_PICTURE = 2020,
  REQ_IS_PICTURE = 2021,
  REQ_GET_UNIT_TYPE = 2022,
  REQ_FREE_ARRAY = 2023,
  REQ_ALLOC = 2024,
  REQ_FREE = 2025,
  REQ_REALLOC = 2026,
  REQ_RUNTIME_ERROR = 2027,
  REQ_END_PROGRAM = 2028,
  REQ_GET_TYPE_KIND = 2029,
  REQ_GET_PROGRAM_TYPE = 2030,
  REQ_RAISE_EVENT_EX = 2031,
  REQ_GET_WINDOW_COUNT = 2032,
  REQ_GET_WINDOW_HWND = 2033,
  REQ_BITMAP_TO_BMP_IMAGE = 2034,
  REQ_RELEASE_OBJECT = 2035,
  REQ_GET_TYPE_IID = 2036,
  REQ_SET_MENU_OWNERDRAW = 2037,
  REQ_GET_MENU_ITEM_INFO = 2038,
  REQ_SHOW_TAB_PAGE = 2039,
  REQ_REBUILD_MENU = 2040,
};

// Path kinds of REQ_GET_PATH.
constexpr int kPathRuntimeDir = 1;
constexpr int kPathExeDir = 2001;
constexpr int kPathExeName = 2002;

constexpr int kRuntimeVersion = 0x70005;  // low word the major, high word the minor version

#pragma pack(push, 4)
struct IdleCallbackRecord {
  uint32_t window;  // HWND
  uint32_t callback;
  uint32_t data;
};
struct SoundRecord {
  uint32_t data;
  int32_t length;
  int32_t loop;
};
struct LoadWindowRecord {
  uint32_t windowId;
  uint32_t parentObject;
  int32_t modal;
};
struct EventSourceRecord {
  uint32_t windowId;
  uint32_t unitId;
};
struct MenuItemInfo {
  uint32_t windowId;
  int32_t commandId;
  char text[256];
  uint32_t itemId;
  int32_t level;
  int32_t visible;
};
#pragma pack(pop)
static_assert(sizeof(IdleCallbackRecord) == 12 && sizeof(SoundRecord) == 12 && sizeof(LoadWindowRecord) == 12);
static_assert(sizeof(MenuItemInfo) == 0x114);
static_assert(__builtin_offsetof(MenuItemInfo, itemId) == 0x108 && __builtin_offsetof(MenuItemInfo, visible) == 0x110);

// The first command id of a window's menu block.
constexpr int kFirstMenuCommand = 20000;
