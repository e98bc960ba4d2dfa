#include "menu_builder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "unit_record.h"

namespace {
// Every item consumes one command id, so an item's id is 20000 plus its
// place in the menu block.
int g_nextCommand = 0;

struct Accelerator {
  int command;
  int shortcut;
};

const char* const kFunctionKeyTexts[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// The shortcut names, made once by the table's rule.
const std::vector<std::string>& ShortcutNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(78);
    n[0] = "（无）";
    for (int i = 0; i < 26; ++i) n[1 + i] = std::string("Ctrl+") + static_cast<char>('A' + i);
    for (int i = 0; i < 12; ++i) {
      n[27 + i] = kFunctionKeyTexts[i];
      n[39 + i] = std::string("Ctrl+") + kFunctionKeyTexts[i];
      n[51 + i] = std::string("Shift+") + kFunctionKeyTexts[i];
      n[63 + i] = std::string("Ctrl+Shift+") + kFunctionKeyTexts[i];
    }
    n[75] = "Ins";
    n[76] = "Del";
    return n;
  }();
  return names;
}

// Records lie back to back in the list, each after its length word.
uint8_t* NextItem(uint8_t* record) { return MenuItemFields(record).slots + 16 + 4; }

void AddItem(HMENU parent, UINT flags, UINT_PTR idOrPopup, const char* text, int command, int ownerDraw) {
  if (ownerDraw) {
    flags = (flags & ~MF_STRING) | MF_OWNERDRAW;
    AppendMenuA(parent, flags, idOrPopup, reinterpret_cast<const char*>(static_cast<uintptr_t>(command)));
  } else {
    AppendMenuA(parent, flags, idOrPopup, text);
  }
}

// Consumes one item and every following item of a deeper level.
HMENU AppendMenuItems(HMENU parent, uint8_t** record, int* remaining, std::vector<Accelerator>* accelerators,
                      int ownerDraw) {
  MenuItemFields head(*record);
  int level = static_cast<int>(ReadWord(head.level));
  uint32_t flags = ReadWord(head.flags);
  int command = g_nextCommand;
  WriteWord(head.slots + (parent ? 0 : 4), 0);
  *record = NextItem(*record);
  --*remaining;
  ++g_nextCommand;

  if (parent && (flags & MENU_HIDDEN)) {
    while (*remaining > 0) {
      MenuItemFields item(*record);
      if (static_cast<int>(ReadWord(item.level)) <= level) break;
      WriteWord(item.slots, 0);
      *record = NextItem(*record);
      --*remaining;
      ++g_nextCommand;
    }
    return nullptr;
  }

  HMENU popup = CreatePopupMenu();
  WriteWord(head.slots + (parent ? 0 : 4), reinterpret_cast<uint32_t>(popup));
  UINT popupFlags = MF_POPUP | ((flags & MENU_DISABLED) ? MF_GRAYED : 0);

  while (*remaining > 0) {
    MenuItemFields item(*record);
    int itemLevel = static_cast<int>(ReadWord(item.level));
    if (itemLevel <= level) break;
    bool headsDropDown = *remaining > 1 && static_cast<int>(ReadWord(MenuItemFields(NextItem(*record)).level)) > itemLevel;
    if (headsDropDown) {
      AppendMenuItems(popup, record, remaining, accelerators, ownerDraw);
      continue;
    }
    uint32_t itemFlags = ReadWord(item.flags);
    int itemCommand = g_nextCommand;
    int shortcut = static_cast<int>(ReadWord(item.shortcut));
    if (!(itemFlags & MENU_HIDDEN)) {
      if (std::strcmp(item.caption, "-") == 0) {
        AddItem(popup, MF_SEPARATOR, 0, nullptr, itemCommand, ownerDraw);
      } else {
        std::string text = item.caption;
        if (const char* keys = GetShortcutText(shortcut)) text += std::string("\t") + keys;
        UINT itemMenuFlags = MF_STRING | ((itemFlags & MENU_CHECKED) ? MF_CHECKED : 0) |
                             ((itemFlags & MENU_DISABLED) ? MF_GRAYED : 0);
        AddItem(popup, itemMenuFlags, static_cast<UINT_PTR>(itemCommand), text.c_str(), itemCommand, ownerDraw);
        if (accelerators && shortcut > 0) accelerators->push_back({itemCommand, shortcut});
      }
    }
    *record = NextItem(*record);
    --*remaining;
    ++g_nextCommand;
  }

  if (!parent) return popup;
  AddItem(parent, popupFlags, reinterpret_cast<UINT_PTR>(popup), head.caption, command, ownerDraw);
  return nullptr;
}
}  // namespace

MenuItemFields::MenuItemFields(uint8_t* record) {
  uint8_t* p = SkipText(SkipText(record + kRecordNameOffset));
  shortcut = p;
  level = p + 4;
  flags = p + 8;
  caption = reinterpret_cast<char*>(p + 12);
  handler = SkipText(p + 12);
  slots = handler + 4;
}

const char* GetShortcutText(int shortcut) {
  if (shortcut < 1 || shortcut > 76) return nullptr;
  return ShortcutNames()[shortcut].c_str();
}

bool GetShortcutKey(int shortcut, BYTE* modifiers, WORD* key) {
  BYTE m = 0;
  WORD k = 0;
  if (shortcut >= 1 && shortcut <= 26) {
    m = FCONTROL;
    k = static_cast<WORD>('A' + shortcut - 1);
  } else if (shortcut >= 27 && shortcut <= 74) {
    static const BYTE kGroups[4] = {0, FCONTROL, FSHIFT, FCONTROL | FSHIFT};
    m = kGroups[(shortcut - 27) / 12];
    k = static_cast<WORD>(VK_F1 + (shortcut - 27) % 12);
  } else if (shortcut == 75) {
    k = VK_INSERT;
  } else if (shortcut == 76) {
    k = VK_DELETE;
  }
  *modifiers = m;
  *key = k;
  return k != 0;
}

HMENU BuildMenu(uint8_t* first, int count, int commandBase, int, HACCEL* accelerators, int ownerDraw) {
  if (!first || count <= 0) return nullptr;
  uint8_t* record = first;
  int remaining = count;
  if (commandBase != -1) {
    g_nextCommand = commandBase;
    return AppendMenuItems(nullptr, &record, &remaining, nullptr, ownerDraw);
  }
  g_nextCommand = 20000;
  HMENU bar = CreateMenu();
  std::vector<Accelerator> collected;
  while (remaining > 0) AppendMenuItems(bar, &record, &remaining, accelerators ? &collected : nullptr, ownerDraw);
  if (accelerators) {
    std::vector<ACCEL> table;
    for (const Accelerator& a : collected) {
      BYTE modifiers;
      WORD key;
      if (!GetShortcutKey(a.shortcut, &modifiers, &key)) continue;
      table.push_back({static_cast<BYTE>(modifiers | FVIRTKEY | FNOINVERT), key, static_cast<WORD>(a.command)});
    }
    *accelerators = table.empty() ? nullptr : CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
  }
  return bar;
}
