// Window, record and menu-item ids: a 24-bit serial, a kind nibble and a flag nibble.
#pragma once
#include <cstdint>

constexpr uint32_t ID_SERIAL_MASK = 0x00FFFFFF;
constexpr uint32_t ID_KIND_MASK = 0x0F000000;
constexpr uint32_t ID_FLAG_MASK = 0xF0000000;
constexpr uint32_t ID_KIND_WINDOW = 0x02000000;
constexpr uint32_t ID_KIND_RECORD = 0x06000000;
constexpr uint32_t ID_FLAG_UNIT = 0x10000000;
constexpr uint32_t ID_FLAG_MENU_ITEM = 0x20000000;

inline uint32_t GetIdFlags(uint32_t id) { return id & ID_FLAG_MASK; }
inline uint32_t GetIdKind(uint32_t id) { return id & ID_KIND_MASK; }
inline uint32_t GetIdSerial(uint32_t id) { return id & ID_SERIAL_MASK; }
// The whole top byte stays, flags and kind alike: 0x26000005 with serial 7 gives 0x26000007.
// Serial bits above the lower 24 are dropped.
inline uint32_t ReplaceIdSerial(uint32_t id, uint32_t serial) { return (id & 0xFF000000) | (serial & ID_SERIAL_MASK); }
inline bool IsValidId(uint32_t id) { return GetIdSerial(id) != 0 && GetIdKind(id) != 0; }
// Both nibbles must match exactly: 0x26000001 passes, while 0x36000001, with one more flag bit,
// does not.
inline bool IsMenuItemId(uint32_t id) { return GetIdKind(id) == ID_KIND_RECORD && GetIdFlags(id) == ID_FLAG_MENU_ITEM; }
