/*
 * Carries out the item commands that combo boxes and list boxes share. A ListFamily supplies the
 * class name, messages and styles of one control type, so each command is written once. A command
 * first resolves its unit argument through FamilyControl; when that gives null, it sends nothing
 * and leaves the result untouched. Otherwise it sends the family's message and turns the control's
 * answer into the program's value. Adding and inserting both end in AnswerNewItem, which stores
 * the item's data word.
 */
#include "list_item_commands.h"

#include <string>

#include "command_args.h"
#include "runtime_values.h"
#include "wnd.h"

using namespace cmdargs;

// The values are matched to the ListFamily members by position, so both tables must follow the
// same order; swapped message numbers would still compile.
const ListFamily kComboBoxFamily = {"ComboBox",      kComboBoxMessages, CB_GETTOPINDEX,
                                    CB_SETTOPINDEX,  CB_ADDSTRING,      CB_RESETCONTENT,
                                    CB_SELECTSTRING, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE,
                                    CBS_HASSTRINGS};
const ListFamily kListBoxFamily = {"ListBox",       kListBoxMessages, LB_GETTOPINDEX,
                                   LB_SETTOPINDEX,  LB_ADDSTRING,     LB_RESETCONTENT,
                                   LB_SELECTSTRING, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE,
                                   LBS_HASSTRINGS};

namespace {
// Class names are ASCII; the locale's comparison would cost more than many a command.
bool SameClassName(const char* a, const char* b) {
  // Folds A to Z and leaves other bytes as they are.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Stops at the first difference or at the end of a. The last comparison then also requires b to
  // end there: "ListBox" equals "LISTBOX", but against "ListBoxEx" it compares 0 with 'e' and
  // fails.
  for (; *a && lower(*a) == lower(*b); ++a, ++b) {}
  return lower(*a) == lower(*b);
}
}  // namespace

// Null stands for a missing unit, a unit without a window, or a window of another class. The class
// check matters because message numbers have a meaning only within their own control class.
HWND FamilyControl(const ListFamily& family, int argc, const ValueSlot* args, int i) {
  CWnd* unit = ArgUnit(argc, args, i);
  HWND window = unit ? unit->m_hWnd : nullptr;
  // A class name too long for the buffer arrives cut to 31 characters, which still cannot equal
  // the 7 or 8 characters of the family names.
  char name[32] = {};
  if (!window || !::GetClassNameA(window, name, sizeof name)) return nullptr;
  return SameClassName(name, family.className) ? window : nullptr;
}

namespace {
int Send(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return static_cast<int>(::SendMessageA(control, message, wParam, lParam));
}
// An owner-drawn list without its own texts takes the text pointer as the item's data.
bool KeepsTexts(const ListFamily& family, HWND control) {
  LONG style = ::GetWindowLongA(control, GWL_STYLE);
  // Texts are kept when neither owner-draw style is set, or when the has-strings style is set as
  // well.
  return !(style & family.ownerDrawStyles) || (style & family.hasStrings);
}
bool InList(HWND control, const ListFamily& family, int position) {
  return position >= 0 && position < Send(control, family.messages.getCount);
}
// A message whose answer -1 is the control's refusal.
void AnswerAccepted(ValueSlot* result, int answer) { SetResultBool(result, answer != -1); }
// The item at the position answered gets the data word (0 when omitted). A
// new item of a list that keeps its texts already has the word 0: a fill of
// many items without data then costs one message an item.
void AnswerNewItem(const ListFamily& family, HWND control, ValueSlot* result, int at, int argc, ValueSlot* args,
                   int dataArg) {
  // Other negative answers, such as -2 for lack of space, also become -1, and no data is set
  // because there is no new item.
  if (at < 0) {
    SetResultInt(result, -1);
    return;
  }
  int32_t data = ArgInt(argc, args, dataArg, 0);
  // In a list that keeps no texts, the new item's word holds the address of the argument text. It
  // must be replaced even by 0, or the item would go on carrying that pointer.
  if (data != 0 || !KeepsTexts(family, control)) Send(control, family.messages.setItemData, at, data);
  SetResultInt(result, at);
}
}  // namespace

void GetTopIndexCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args)) SetResultInt(result, Send(control, family.getTopIndex));
}

void SetTopIndexCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args))
    AnswerAccepted(result, Send(control, family.setTopIndex, ArgInt(argc, args, 1)));
}

void GetCountCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args))
    SetResultInt(result, Send(control, family.messages.getCount));
}

void GetItemDataCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  HWND control = FamilyControl(family, argc, args);
  if (!control) return;
  int position = ArgInt(argc, args, 1);
  // A stored word of -1 gives the same answer as a position outside the list.
  SetResultInt(result, InList(control, family, position) ? Send(control, family.messages.getItemData, position) : -1);
}

void SetItemDataCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args))
    AnswerAccepted(result,
                   Send(control, family.messages.setItemData, ArgInt(argc, args, 1), ArgInt(argc, args, 2)));
}

void GetItemTextCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args))
    SetResultTextCopy(result, ListItemText(control, family.messages, ArgInt(argc, args, 1)));
}

void SetItemTextCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args))
    SetResultBool(result,
                  ReplaceListItemText(control, family.messages, ArgInt(argc, args, 1), ArgText(argc, args, 2)));
}

void AddStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  HWND control = FamilyControl(family, argc, args);
  if (!control) return;
  // A sorted list chooses the place itself, so the data must go to the position answered and not
  // to the end of the list.
  int at = Send(control, family.addString, 0, reinterpret_cast<LPARAM>(ArgText(argc, args, 1)));
  AnswerNewItem(family, control, result, at, argc, args, 2);
}

void InsertStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  HWND control = FamilyControl(family, argc, args);
  if (!control) return;
  int position = ArgInt(argc, args, 1);
  // The control would take -1 as "append at the end". Negative positions are therefore refused
  // before sending, and AnswerNewItem reports -1.
  int at = position < 0 ? -1
                        : Send(control, family.messages.insertString, position,
                               reinterpret_cast<LPARAM>(ArgText(argc, args, 2)));
  AnswerNewItem(family, control, result, at, argc, args, 3);
}

void DeleteStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  // The control answers the number of items left, so 0 after deleting the last remaining item is a
  // success; only -1 gives false.
  if (HWND control = FamilyControl(family, argc, args))
    AnswerAccepted(result, Send(control, family.messages.deleteString, ArgInt(argc, args, 1)));
}

void ClearCommand(const ListFamily& family, ValueSlot*, int argc, ValueSlot* args) {
  if (HWND control = FamilyControl(family, argc, args)) Send(control, family.resetContent);
}

void SelectStringCommand(const ListFamily& family, ValueSlot* result, int argc, ValueSlot* args) {
  // The start value -1 makes the control search from the first item. It selects the first item
  // that begins with the text, ignoring case, and answers its position, or -1 when none matches.
  if (HWND control = FamilyControl(family, argc, args))
    SetResultInt(result,
                 Send(control, family.selectString, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(ArgText(argc, args, 1))));
}
