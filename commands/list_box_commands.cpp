// The list box item commands (ko_LB..., also used for check list boxes): the
// shared item commands with the list box messages, and the selection
// commands, which follow the list's selection style.
#include <cstdint>
#include <cstring>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "helper_table.h"
#include "list_item_commands.h"

using namespace cmdargs;

LIST_FAMILY_COMMAND(LBGetTopIndex, kListBoxFamily, GetTopIndexCommand)
LIST_FAMILY_COMMAND(LBSetTopIndex, kListBoxFamily, SetTopIndexCommand)
LIST_FAMILY_COMMAND(LBGetCount, kListBoxFamily, GetCountCommand)
LIST_FAMILY_COMMAND(LBGetItemData, kListBoxFamily, GetItemDataCommand)
LIST_FAMILY_COMMAND(LBSetItemData, kListBoxFamily, SetItemDataCommand)
LIST_FAMILY_COMMAND(LBGetItemText, kListBoxFamily, GetItemTextCommand)
LIST_FAMILY_COMMAND(LBSetItemtext, kListBoxFamily, SetItemTextCommand)
LIST_FAMILY_COMMAND(LBAddString, kListBoxFamily, AddStringCommand)
LIST_FAMILY_COMMAND(LBInsertString, kListBoxFamily, InsertStringCommand)
LIST_FAMILY_COMMAND(LBDeleteString, kListBoxFamily, DeleteStringCommand)
LIST_FAMILY_COMMAND(LBClear, kListBoxFamily, ClearCommand)

namespace {
// The 32-bit answer keeps the control's error value -1 negative, which the callers' tests rely on.
int Send(HWND list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return static_cast<int>(::SendMessageA(list, message, wParam, lParam));
}
// Either style counts. The callers must ask this first, because LB_SETSEL and LB_GETSELCOUNT work
// for multiple-selection lists, while LB_SETCURSEL works for single-selection ones.
bool MultipleSelection(HWND list) {
  return (::GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
// If the count itself fails with -1, no position passes.
bool InList(HWND list, int position) { return position >= 0 && position < Send(list, LB_GETCOUNT); }
HWND List(int argc, ValueSlot* args) { return FamilyControl(kListBoxFamily, argc, args); }

// The selected positions in ascending order.
std::vector<int32_t> SelectedItems(HWND list) {
  std::vector<int32_t> items;
  if (!list) return items;
  if (!MultipleSelection(list)) {
    // -1 here means that nothing is selected, which leaves the vector empty.
    int current = Send(list, LB_GETCURSEL);
    if (current >= 0) items.push_back(current);
    return items;
  }
  int count = Send(list, LB_GETCOUNT);
  // Asking item by item from 0 up gives the ascending order. The test for > 0 drops both
  // unselected items (0) and errors (-1).
  for (int i = 0; i < count; ++i)
    if (Send(list, LB_GETSEL, i) > 0) items.push_back(i);
  return items;
}
}  // namespace

extern "C" void __cdecl CmdLBSelItem(ValueSlot* result, int argc, ValueSlot* args) {
  HWND list = List(argc, args);
  if (!list) return;
  // LB_SELECTSTRING is meant for single-selection lists, so a multiple-selection list is answered
  // -1 without searching.
  if (MultipleSelection(list)) {
    SetResultInt(result, -1);
    return;
  }
  SelectStringCommand(kListBoxFamily, result, argc, args);
}

extern "C" void __cdecl CmdLBGetSelCount(ValueSlot* result, int argc, ValueSlot* args) {
  HWND list = List(argc, args);
  if (!list) return;
  // LB_GETSELCOUNT answers an error for a single-selection list, so the count is derived from the
  // current item: 1 or 0.
  if (!MultipleSelection(list)) {
    SetResultInt(result, Send(list, LB_GETCURSEL) >= 0 ? 1 : 0);
    return;
  }
  int count = Send(list, LB_GETSELCOUNT);
  SetResultInt(result, count < 0 ? 0 : count);
}

// A one-dimensional int array on the runtime heap, of size 0 when nothing is
// selected (also for a unit that is no list box).
extern "C" void __cdecl CmdLBGetSelItems(ValueSlot* result, int argc, ValueSlot* args) {
  std::vector<int32_t> items = SelectedItems(List(argc, args));
  int count = static_cast<int>(items.size());
  // Two int32 header words, the number of dimensions and the element count, come before the
  // elements. Three selected items take 8 + 4 * 3 = 20 bytes, with the first position at array[2].
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + 4 * count));
  if (!array) return;
  array[0] = 1;
  array[1] = count;
  if (count > 0) std::memcpy(array + 2, items.data(), 4 * items.size());
  SetResultArray(result, array);
}

extern "C" void __cdecl CmdLBIsSelected(ValueSlot* result, int argc, ValueSlot* args) {
  HWND list = List(argc, args);
  int position = ArgInt(argc, args, 1);
  // The result is left untouched when the unit is no list box; a position outside the list answers
  // false.
  if (list) SetResultBool(result, InList(list, position) && Send(list, LB_GETSEL, position) > 0);
}

// Clearing a single selection answers -1 from the control, so false.
extern "C" void __cdecl CmdLBSelect(ValueSlot* result, int argc, ValueSlot* args) {
  HWND list = List(argc, args);
  int position = ArgInt(argc, args, 1);
  // The range check also keeps -1 away from LB_SETSEL, which would take it as every item in the
  // list.
  if (!list || !InList(list, position)) return;
  // An omitted argument selects; a given value other than 1 clears.
  bool select = ArgInt(argc, args, 2, 1) == 1;
  // The two messages place their arguments differently: LB_SETSEL takes the flag in wParam and the
  // position in lParam, LB_SETCURSEL the position in wParam, with -1 for no selection.
  int answer = MultipleSelection(list) ? Send(list, LB_SETSEL, select, position)
                                       : Send(list, LB_SETCURSEL, select ? position : -1);
  SetResultBool(result, answer != -1);
}

extern "C" void __cdecl CmdLBGetCaretIndex(ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND list = List(argc, args)) SetResultInt(result, Send(list, LB_GETCARETINDEX));
}

extern "C" void __cdecl CmdLBSetCaretIndex(ValueSlot* result, int argc, ValueSlot* args) {
  HWND list = List(argc, args);
  if (!list) return;
  int position = ArgInt(argc, args, 1);
  // In a single-selection list the caret goes with the selection, so this changes the selected
  // item. With multiple selection the caret moves alone, and the 1 lets the control stop scrolling
  // once the item is partly visible.
  int answer = MultipleSelection(list) ? Send(list, LB_SETCARETINDEX, position, 1) : Send(list, LB_SETCURSEL, position);
  SetResultBool(result, answer != -1);
}
