// The item commands the combo box (ko_CB...) and list box (ko_LB...) families
// share: each talks to the unit's window with its family's messages, so it
// works on any unit whose window is such a control. A unit of another kind
// leaves the result as it came (false, 0, the empty text); a missing unit is
// the fatal error of ResolveUnitArg.
#pragma once
#include <windows.h>

#include "list_item_text.h"
#include "value_slot.h"

struct ListFamily {
  const char* className;  // the system class of the family's controls
  const ListMessages& messages;
  UINT getTopIndex, setTopIndex, addString, resetContent, selectString;
  LONG ownerDrawStyles, hasStrings;  // the styles of a list that draws its items itself, and keeps their texts
};
extern const ListFamily kComboBoxFamily;
extern const ListFamily kListBoxFamily;

// The window of unit argument i when it is a control of the family; else null.
HWND FamilyControl(const ListFamily& family, int argc, const ValueSlot* args, int i = 0);

// The shared commands; arguments after the unit as the commands take them.
void GetTopIndexCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void SetTopIndexCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void GetCountCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void GetItemDataCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void SetItemDataCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void GetItemTextCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void SetItemTextCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
// Unit, text, [data]: the new item's position with its data word, or -1.
void AddStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
// Unit, position, text, [data]: a negative position does not append; -1.
void InsertStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void DeleteStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
void ClearCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);
// The first item that begins with the text, from the start of the list, selected; or -1.
void SelectStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args);

// A command entry of one family that runs a shared command.
#define LIST_FAMILY_COMMAND(name, family, shared) \
  extern "C" void __cdecl Cmd##name(ValueSlot* result, int argc, ValueSlot* args) { shared(family, result, argc, args); }
