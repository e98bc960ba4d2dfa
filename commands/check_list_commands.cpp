// The check and enabled states of a check list box's items, and the text
// replacement that keeps them. The list-box commands act on the same control
// through its messages; these need the framework's check-list-box object, so
// a unit of another type answers false.
#include <windows.h>

#include "check_list_box.h"
#include "command_args.h"
#include "command_functions.h"
#include "list_item_text.h"
#include "unit_common.h"

using namespace cmdargs;

namespace {
// The check list box of the unit argument, null for a unit of another type
// or one without a window.
CCheckListBox* CheckListOf(int argc, ValueSlot* args) {
  CCheckListBox* box = LiveUnitOf<CCheckListBox>(ArgUnit(argc, args, 0));
  return box && box->m_hWnd && ::IsWindow(box->m_hWnd) ? box : nullptr;
}
// The item position argument, when it names an item of the box.
bool ItemArg(CCheckListBox* box, int argc, ValueSlot* args, int& position) {
  position = ArgInt(argc, args, 1, -1);
  return box && position >= 0 && position < box->GetCount();
}
// An omitted switch and 1 are on; any other value is off.
bool SwitchArg(int argc, ValueSlot* args) { return ArgInt(argc, args, 2, 1) == 1; }
}  // namespace

extern "C" void __cdecl CmdCLBSetItemtext(ValueSlot* result, int argc, ValueSlot* args) {
  CCheckListBox* box = CheckListOf(argc, args);
  if (!box) return;
  int check = 0;
  BOOL enabled = TRUE;
  KeptItemState kept{[&](int position) {
                       check = box->GetCheck(position);
                       enabled = box->IsEnabled(position);
                     },
                     [&](int position) {
                       box->Enable(position, enabled);
                       box->SetCheck(position, check);
                     }};
  SetResultBool(result, ReplaceListItemText(box->m_hWnd, kListBoxMessages, ArgInt(argc, args, 1, -1),
                                            ArgText(argc, args, 2), &kept));
}

extern "C" void __cdecl CmdCLBIsChecked(ValueSlot* result, int argc, ValueSlot* args) {
  CCheckListBox* box = CheckListOf(argc, args);
  int position = -1;
  SetResultBool(result, ItemArg(box, argc, args, position) && box->GetCheck(position) != 0);
}

extern "C" void __cdecl CmdCLBSetCheck(ValueSlot* result, int argc, ValueSlot* args) {
  CCheckListBox* box = CheckListOf(argc, args);
  int position = -1;
  if (!ItemArg(box, argc, args, position)) return;
  box->SetCheck(position, SwitchArg(argc, args) ? 1 : 0);
  SetResultBool(result, true);
}

extern "C" void __cdecl CmdCLBIsEnabled(ValueSlot* result, int argc, ValueSlot* args) {
  CCheckListBox* box = CheckListOf(argc, args);
  int position = -1;
  SetResultBool(result, ItemArg(box, argc, args, position) && box->IsEnabled(position));
}

extern "C" void __cdecl CmdCLBEnable(ValueSlot* result, int argc, ValueSlot* args) {
  CCheckListBox* box = CheckListOf(argc, args);
  int position = -1;
  if (!ItemArg(box, argc, args, position)) return;
  box->Enable(position, SwitchArg(argc, args));
  SetResultBool(result, true);
}
