// Context menus from a window's menu block: the sub-items of one menu item,
// shown at the cursor or for a tray icon. Command ids are those of the
// window's menu bar, so a chosen entry reaches the form's menu commands.
#include <windows.h>

#include <cstdint>

#include "command_args.h"
#include "command_functions.h"
#include "menu_builder.h"
#include "runtime_app.h"
#include "unit_contract.h"
#include "unit_record.h"

using namespace cmdargs;

namespace {
enum class PopupKind { AtCursor, ForTray };

// The pop-up menu of the item's sub-items, or null when the item is not a
// menu item of the window with sub-items.
HMENU BuildItemMenu(uint32_t windowId, uint32_t itemId) {
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(windowId, &window, nullptr)) return nullptr;
  CUnitRecordList& units = window->units;
  int index = -1;
  if (!units.Find(itemId, nullptr, &index) || !units.IsMenuItemAt(index)) return nullptr;
  int first = 0;
  int count = units.FindMenuBlock(&first);
  if (count <= 0 || index < first || index >= first + count - 1) return nullptr;
  int level = static_cast<int>(ReadWord(MenuItemFields(units.GetAt(index)).level));
  int nextLevel = static_cast<int>(ReadWord(MenuItemFields(units.GetAt(index + 1)).level));
  if (nextLevel <= level) return nullptr;
  int ownerDraw = UnitRecordView(units.GetAt(0)).Has(UNIT_MENU_OWNER_DRAWN) ? 1 : 0;
  int place = index - first;
  return BuildMenu(units.GetAt(index), count - place, kMenuCommandBase + place, 0, nullptr, ownerDraw);
}

void ShowPopupMenu(int argc, ValueSlot* args, PopupKind kind) {
  HWND form = ArgUnit(argc, args, 0)->m_hWnd;
  if (!ArgGiven(argc, args, 1)) return;
  UnitRef window = ArgUnitRef(argc, args, 0), item = ArgUnitRef(argc, args, 1);
  if (item.windowId != window.windowId) return;
  HMENU menu = BuildItemMenu(window.windowId, item.unitId);
  if (!menu) return;
  POINT at{};
  GetCursorPos(&at);
  if (kind == PopupKind::AtCursor) {
    at.x = ArgInt(argc, args, 2, at.x + 3);
    at.y = ArgInt(argc, args, 3, at.y + 3);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, form, nullptr);
  } else {
    // A tray menu closes when the user clicks elsewhere only when its owner
    // is the foreground window; WM_NULL lets the next click reach the menu.
    SetForegroundWindow(form);
    TrackPopupMenu(menu, TPM_RIGHTALIGN, at.x - 5, at.y - 5, 0, form, nullptr);
    PostMessageA(form, WM_NULL, 0, 0);
  }
  DestroyMenu(menu);
}
}  // namespace

extern "C" void __cdecl CmdPopupMenu(ValueSlot*, int argc, ValueSlot* args) {
  ShowPopupMenu(argc, args, PopupKind::AtCursor);
}

extern "C" void __cdecl CmdPopupTrayMenu(ValueSlot*, int argc, ValueSlot* args) {
  ShowPopupMenu(argc, args, PopupKind::ForTray);
}
