// The page captions of a tab unit, by page number from 1.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "tab_unit.h"
#include "unit_common.h"

using namespace cmdargs;

namespace {
// The tab of the first argument, or null when the unit is of another type.
CTabUnit* TabArg(int argc, ValueSlot* args) { return LiveUnitOf<CTabUnit>(ArgUnit(argc, args, 0)); }

// The 0-based index of a page number within the captions, or -1.
int PageIndex(const CTabUnit& tab, int32_t page) {
  return page >= 1 && page <= tab.m_props.m_captions.GetSize() ? page - 1 : -1;
}
}  // namespace

extern "C" void __cdecl CmdGetTabCount(ValueSlot* result, int argc, ValueSlot* args) {
  if (CTabUnit* tab = TabArg(argc, args)) SetResultInt(result, tab->m_props.m_captions.GetSize());
}

extern "C" void __cdecl CmdGetTabName(ValueSlot* result, int argc, ValueSlot* args) {
  CTabUnit* tab = TabArg(argc, args);
  int index = tab ? PageIndex(*tab, ArgInt(argc, args, 1)) : -1;
  if (index >= 0) SetResultText(result, AllocText(tab->m_props.m_captions[index]));
}

// The record always takes the caption; the control only while it shows its headers.
extern "C" void __cdecl CmdSetTabName(ValueSlot* result, int argc, ValueSlot* args) {
  CTabUnit* tab = TabArg(argc, args);
  int index = tab ? PageIndex(*tab, ArgInt(argc, args, 1)) : -1;
  if (index < 0) return;
  const char* text = ArgText(argc, args, 2);
  tab->m_props.m_captions.SetAt(index, CString(text));
  HWND live = tab->LiveWindow();
  if (live && tab->ShowsHeaders() && !tab->m_ownWindow) {
    if (!tab->SetItemText(index, text)) return;
    ::InvalidateRect(live, nullptr, FALSE);
  }
  SetResultBool(result, true);
}
