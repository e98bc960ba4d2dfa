// What a window's records know about the windows of its units while the
// window exists: finding a unit by window handle, switching tab pages,
// resetting radio buttons, and releasing the run-time slots when a list goes.
// The run-time window objects belong to the window framework; the records only
// hold them and reach their handles through a WindowHandleLookup.
#include <windows.h>

#include "runtime_app.h"
#include "tab_page_hook.h"
#include "unit_record.h"
#include "window_ids.h"
#include "window_registry.h"

namespace {
constexpr int kCurrentPage = 0x7FFFFFFF;
constexpr UINT kTabGetCurrentSelection = 0x130B;

struct LiveUnit {
  uint8_t* record = nullptr;
  UnitRecordLayout layout;
  uint32_t object = 0;
  HWND window = nullptr;

  uint32_t Type() const { return RecordType(record); }
  UnitBlockRef Block() const { return UnitBlockRef(record + layout.block); }
  uint32_t Word(int offset) const { return ReadWord(record + offset); }
};

// A unit record and its window; false when the record does not fit its layout.
bool ReadUnit(uint8_t* record, int length, WindowHandleLookup handleOf, LiveUnit* unit) {
  if (!MeasureUnitRecord(record, length, &unit->layout)) return false;
  unit->record = record;
  unit->object = unit->Block().Object();
  unit->window = unit->object ? handleOf(unit->object) : nullptr;
  return true;
}

bool ReadUnitById(const CUnitRecordList& units, uint32_t id, WindowHandleLookup handleOf, LiveUnit* unit) {
  int length = 0, index = -1;
  uint8_t* record = units.Find(id, &length, &index);
  return record && !units.IsMenuItemAt(index) && ReadUnit(record, length, handleOf, unit);
}

uint32_t TypeState(uint32_t type) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  return info ? DataTypeState(info) : 0;
}

// Hides a visible window; unless quiet, the area it leaves in `parent` is repainted.
void HidePageUnit(HWND window, HWND parent, bool quiet) {
  if (!window || !IsWindowVisible(window)) return;
  if (!quiet && parent) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
  }
  ShowWindow(window, SW_HIDE);
}
}  // namespace

CUnitRecordList::~CUnitRecordList() {
  for (int i = 0; i < m_count; ++i) {
    if (IsMenuItemAt(i)) continue;
    int length = 0;
    uint8_t* record = GetAt(i, &length);
    UnitRecordLayout layout;
    if (!MeasureUnitRecord(record, length, &layout)) continue;
    UnitBlockRef block(record + layout.block);
    uint32_t object = block.Object();
    if (!object) continue;
    block.SetObject(0);
    // A form's accelerator table goes with the form object (its last
    // message destroys it).
    if (HCURSOR cursor = reinterpret_cast<HCURSOR>(block.Cursor())) DestroyCursor(cursor);
    block.SetCursor(0);
    DeleteWindowObject(object);
  }
}

int CUnitRecordList::ShowTabPage(uint8_t* record, int honour, int page, WindowHandleLookup handleOf) {
  LiveUnit tab;
  if (!record || !ReadUnit(record, static_cast<int>(ReadWord(record - 4)), handleOf, &tab)) return 0;
  if (!tab.window || !IsWindow(tab.window)) return 0;
  bool current = page == kCurrentPage;
  if (current) {
    // A tab without headers is no tab control: it keeps its page itself.
    int kept = TabCurrentPage(tab.object);
    page = kept >= 0 ? kept : static_cast<int>(SendMessageA(tab.window, kTabGetCurrentSelection, 0, 0));
  }
  if (page < 0) page = 0;
  HWND parent = GetParent(tab.window);

  const int childCount = tab.Block().ChildCount();
  HWND focus = nullptr;
  int focusTabOrder = 0;
  int at = 0;  // the page of the child in hand
  for (int c = 0; c < childCount; ++c) {
    uint32_t id = tab.Block().ChildId(c);
    if (id == 0) {
      ++at;
      continue;
    }
    LiveUnit unit;
    if (!ReadUnitById(*this, id, handleOf, &unit) || !unit.window) continue;
    if (at != page) {
      HidePageUnit(unit.window, parent, current);
      continue;
    }
    const DataTypeInfo* info = theApp.GetDataTypeInfo(unit.Type(), nullptr);
    if (!info) continue;
    uint32_t state = DataTypeState(info);
    if (honour) {
      if (state & DTF_WINDOWLESS) continue;
      if (unit.Word(unit.layout.flags) & UNIT_VISIBLE) ShowWindow(unit.window, SW_SHOWNA);
      if (honour == 1 && IsWindowEnabled(unit.window) && !(state & DTF_NO_FOCUS)) {
        int tabOrder = static_cast<int>(unit.Word(unit.layout.tabOrder));
        if (!focus || tabOrder < focusTabOrder) {
          focus = unit.window;
          focusTabOrder = tabOrder;
        }
      }
    } else {
      ShowWindow(unit.window, SW_SHOWNA);
    }
  }
  if (current && focus) SetFocus(focus);
  return 1;
}

int WindowRecord::FindUnitByHwnd(HWND h, bool repeat, WindowHandleLookup handleOf) const {
  for (int pass = 0; h && pass < 2; ++pass) {
    for (int i = 0; i < units.GetCount(); ++i) {
      if (units.IsMenuItemAt(i)) continue;
      int length = 0;
      uint8_t* record = units.GetAt(i, &length);
      LiveUnit unit;
      if (!ReadUnit(record, length, handleOf, &unit) || !unit.window) continue;
      if (unit.window == h) return i == 0 ? -1 : i;
      // Every unit lies inside the window itself: record 0 answers only for its own handle.
      if (i != 0 && (TypeState(unit.Type()) & (DTF_HAS_CHILD_WINDOWS | DTF_HOSTS_WINDOWS)) && IsChild(unit.window, h))
        return i;
    }
    if (!repeat) break;
    h = GetParent(h);
  }
  return -1;
}

void WindowRecord::UncheckRadioButtons(HWND parent, WindowHandleLookup handleOf) const {
  if (!parent) return;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    int index = FindUnitByHwnd(child, false, handleOf);
    if (index < 0) continue;
    if (!(TypeState(RecordType(units.GetAt(index))) & DTF_RADIO)) continue;
    if (SendMessageA(child, BM_GETCHECK, 0, 0) != BST_UNCHECKED) SendMessageA(child, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

uint32_t CWindowRegistry::GetWindowObject(int index, WindowHandleLookup handleOf) const {
  WindowRecord* window = nullptr;
  if (!GetAt(index, &window)) return 0;
  int length = 0;
  uint8_t* record = window->units.GetAt(0, &length);
  LiveUnit own;
  if (!ReadUnit(record, length, handleOf, &own) || !own.object) return 0;
  return own.window && IsWindow(own.window) ? own.object : 0;
}
