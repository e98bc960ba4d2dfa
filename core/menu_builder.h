// Windows menus from a window's menu block: the menu bar with its
// drop-downs and accelerators, and context menus of one item's sub-items.
#pragma once
#include <windows.h>

#include <cstdint>

// The fields of a menu-item record after its head and two texts.
struct MenuItemFields {
  uint8_t* shortcut = nullptr;  // int32 shortcut index
  uint8_t* level = nullptr;     // int32 nesting level
  uint8_t* flags = nullptr;     // int32: bit 0 hidden, bit 1 disabled, bit 2 checked
  char* caption = nullptr;
  uint8_t* handler = nullptr;
  uint8_t* slots = nullptr;     // 16 bytes of run-time slots
  explicit MenuItemFields(uint8_t* record);
};

constexpr uint32_t MENU_HIDDEN = 1, MENU_DISABLED = 2, MENU_CHECKED = 4;

// commandBase -1: a menu bar of `count` records from `first`, command ids
// from 20000, and (when accelerators is not null) its accelerator table.
// Otherwise the drop-down of the item at `first`, ids from commandBase.
HMENU BuildMenu(uint8_t* first, int count, int commandBase, int reserved, HACCEL* accelerators, int ownerDraw);
// The display text of a shortcut index; null for 0, 77 and out of range.
const char* GetShortcutText(int shortcut);
// The accelerator entry of a shortcut index: false when it has no key.
bool GetShortcutKey(int shortcut, BYTE* modifiers, WORD* key);
