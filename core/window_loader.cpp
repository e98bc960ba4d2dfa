// Windows and units from templates: the form first, then every unit through
// its type's create entry, then parents, z-order, cursors, binding, showing
// and the creation events. Re-creation of a single unit lives here too.
#include <vector>

#include "core_data_types.h"
#include "form_contract.h"
#include "menu_builder.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "unit_window_classes.h"
#include "window_ids.h"
#include "window_objects.h"

namespace {
constexpr char kStartupWindowFailed[] = "载入启动窗口失败";
// The tab control's selection messages (page containers are tab controls).
constexpr UINT kTabGetCurSel = 0x130B, kTabSetCurSel = 0x130C;

uint32_t ObjectOf(uint8_t* record) { return record ? UnitRecordView(record).block.Object() : 0; }
HWND HandleOf(uint8_t* record) {
  uint32_t object = ObjectOf(record);
  return object ? HandleOfWindowObject(object) : nullptr;
}

// Record 0 of a window's list is the form itself. Null means that its window does not exist at
// present, so callers use this as the test for a loaded window.
CFormContract* FormOf(WindowRecord* window) {
  uint8_t* own = window->units.GetAt(0);
  return LiveWindowOfRecord(own) ? FormContractOf(ObjectOf(own)) : nullptr;
}

// Raises a form event with no arguments; false when the window is gone after it.
bool RaiseFormEvent(uint32_t windowId, uint32_t ownId, int index, HWND form) {
  UnitEvent event{};
  event.windowId = windowId;
  event.unitId = ownId;
  event.eventIndex = index;
  theApp.CallEventHandler(&event);
  return IsWindow(form) != 0;
}

// Goes from the last record down to the form at 0. Each handle is looked up just before its
// message, since an earlier one may have destroyed that window.
void SendToLiveWindows(CUnitRecordList& units, UINT message) {
  for (int i = units.GetCount() - 1; i >= 0; --i) {
    if (units.IsMenuItemAt(i)) continue;
    if (HWND h = LiveWindowOfRecord(units.GetAt(i))) SendMessageA(h, message, 0, 0);
  }
}
}  // namespace

// Answers 1 when the form was built or was open already, and also when an event handler closed it
// during creation; callers must not take 1 as proof that the window still exists.
int CRuntimeApp::CreateWindowAndUnits(WindowRecord* window, int modal, HWND parent) {
  if (!window || !window->units.GetAt(0)) return 0;
  uint32_t windowId = window->id;

  // A form that is already open is brought to the front instead of being built twice. One with a
  // destroy pending gets OnDestroyRequest first, and creation then goes on below.
  if (CFormContract* existing = FormOf(window)) {
    if (!existing->m_destroyPending) {
      HWND h = existing->FormHandle();
      if (IsIconic(h)) {
        ShowWindow(h, SW_RESTORE);
      } else {
        SetActiveWindow(h);
      }
      return 1;
    }
    existing->OnDestroyRequest();
  }
  // A modal form drops the given parent. For others null is allowed, but a handle that is no
  // window ends the call before anything is locked or built.
  if (modal) {
    parent = nullptr;
  } else if (parent && !IsWindow(parent)) {
    return 0;
  }

  // Every way out from here on must be paired with REQ_UNLOCK_EVENTS; fail does it for the early
  // exits.
  HandleRequest(REQ_LOCK_EVENTS, 0, 0);
  CUnitRecordList& units = window->units;
  // Copied before objects and cursors are written into the records, so it keeps their state from
  // before this creation.
  window->savedUnits.CopyFrom(units);

  HACCEL accelerators = nullptr;
  HMENU menu = nullptr;
  int firstMenu = 0;
  // The menu comes before the form because the form's create call takes it as an argument.
  if (int menuCount = units.FindMenuBlock(&firstMenu); menuCount > 0)
    menu = BuildMenu(units.GetAt(firstMenu), menuCount, -1, 0, &accelerators, 0);

  // Frees what this function still holds. menu is set to null once the form has it, so a unit
  // failing later cannot destroy a menu in use.
  auto fail = [&]() {
    if (accelerators) DestroyAcceleratorTable(accelerators);
    if (menu) DestroyMenu(menu);
    window->savedUnits.RemoveAll();
    HandleRequest(REQ_UNLOCK_EVENTS, 0, 0);
    return 0;
  };

  const int count = units.GetCount();
  std::vector<char> shown(count, 0);
  std::vector<char> pageContainer(count, 0);
  HWND form = nullptr;
  int controlId = 100;
  // The form leads because its handle is the parent for all the rest, which follow from the last
  // record down. Four records without menu items give 0, 3, 2, 1.
  std::vector<int> order;
  order.push_back(0);
  for (int i = count - 1; i >= 1; --i)
    if (!units.IsMenuItemAt(i)) order.push_back(i);

  for (int i : order) {
    uint8_t* record = units.GetAt(i);
    UnitRecordView unit(record);
    DataTypeInfo* type = GetDataTypeInfo(unit.Type(), nullptr);
    auto create = type && type->interfaceFn ? reinterpret_cast<UnitCreateFn>(type->interfaceFn(UNIT_CREATE)) : nullptr;
    // One unit type without a create entry ends the whole load, not just that unit.
    if (!create) return fail();
    int length = 0;
    uint8_t* data = units.GetPropertyData(record, &length);
    bool windowless = (type->state & DTF_WINDOWLESS) != 0;
    pageContainer[i] = (type->state & DTF_PAGE_CONTAINER) != 0;
    // Visibility is only noted here; the style below carries no WS_VISIBLE. It is applied once
    // parents, z-order and binding are settled.
    shown[i] = !windowless && unit.Has(UNIT_VISIBLE);
    DWORD style = (unit.Has(UNIT_DISABLED) && !windowless ? WS_DISABLED : 0) | (unit.Has(UNIT_TAB_STOP) ? WS_TABSTOP : 0);
    int x = unit.block.Placement(PLACE_LEFT), y = unit.block.Placement(PLACE_TOP);
    int w = unit.block.Placement(PLACE_WIDTH), h = unit.block.Placement(PLACE_HEIGHT);
    void* object;
    if (i == 0) {
      // Set only for the length of the form's own create call; the units after it are created with
      // it at 0.
      m_creatingModal = modal ? 1 : 0;
      object = create(data, length, style, parent, 0, menu, x, y, w, h, windowId, units.GetIdAt(0), nullptr, 0);
      m_creatingModal = 0;
      HWND created = LiveWindowOfObject(reinterpret_cast<uint32_t>(object));
      if (!created) return fail();
      form = created;
      menu = nullptr;  // the window owns it now
    } else {
      // Each unit starts as a child of the form, because its real parent may come later in the
      // order; the next pass moves it. Control ids run 100, 110, 120 and so on.
      object = create(data, length, style, form, controlId, nullptr, x, y, w, h, windowId, units.GetIdAt(i), nullptr, 0);
      controlId += 10;
      if (!object) return fail();
    }
    UnitRecordView(units.GetAt(i)).block.SetObject(reinterpret_cast<uint32_t>(object));  // the list may have moved
  }

  // Parents, and the pages after a page container's first stay hidden.
  for (int i = 1; i < count; ++i) {
    if (units.IsMenuItemAt(i)) continue;
    UnitRecordView unit(units.GetAt(i));
    HWND h = HandleOf(unit.record);
    uint32_t parentId = unit.block.ParentId();
    // The form stays the parent when the parent id is 0, is not in the list or belongs to a unit
    // without a window.
    HWND parentWindow = form;
    if (parentId != 0) {
      uint8_t* parentRecord = units.Find(parentId);
      if (HWND p = parentRecord ? HandleOf(parentRecord) : nullptr) parentWindow = p;
    }
    if (h && GetParent(h) != parentWindow) SetParent(h, parentWindow);
    if (!pageContainer[i]) continue;
    bool laterPage = false;
    // Zeros in the child list separate the pages. With children 5, 6, 0, 7, 0, 8 the units 5 and 6
    // keep their visibility, while 7 and 8 are marked hidden.
    for (int c = 0; c < unit.block.ChildCount(); ++c) {
      uint32_t child = unit.block.ChildId(c);
      if (child == 0) {
        laterPage = true;
        continue;
      }
      int at = -1;
      if (laterPage && units.Find(child, nullptr, &at) && at >= 0) shown[at] = 0;
    }
  }
  // Rising order matters: each unit is placed behind its nearest earlier sibling, which must
  // already be in its final place.
  for (int i = 1; i < count; ++i)
    if (!units.IsMenuItemAt(i)) RestoreUnitZOrder(window, i);

  for (int i = 0; i < count; ++i) {
    if (units.IsMenuItemAt(i)) continue;
    UnitRecordView unit(units.GetAt(i));
    // The cursor data starts with its length, and the image bytes follow at offset 4. A length of
    // zero or less stores a null cursor.
    int length = static_cast<int>(ReadWord(unit.cursorData));
    HCURSOR cursor = length > 0 ? LoadMousePointer(unit.cursorData + 4, length) : nullptr;
    unit.block.SetCursor(reinterpret_cast<uint32_t>(cursor));
  }

  SendToLiveWindows(units, UWM_DATA_BIND);
  SendMessageA(form, UWM_LAYOUT_BARS, 0, 0);
  for (int i = 1; i < count; ++i) {
    if (units.IsMenuItemAt(i)) continue;
    // SW_SHOWNA shows without activating, so the focus does not jump from unit to unit. The form
    // is not part of this loop; ShowNewWindow shows it after the creation events.
    if (HWND h = LiveWindowOfRecord(units.GetAt(i))) ShowWindow(h, shown[i] ? SW_SHOWNA : SW_HIDE);
  }
  // The form takes over the accelerator table and an earlier one is destroyed. Without a form
  // contract nothing would hold the new table, so it is destroyed at once.
  CFormContract* formUnit = FormContractOf(ObjectOf(units.GetAt(0)));
  if (formUnit) {
    if (formUnit->m_accelerators) DestroyAcceleratorTable(formUnit->m_accelerators);
    formUnit->m_accelerators = accelerators;
  } else if (accelerators) {
    DestroyAcceleratorTable(accelerators);
  }
  accelerators = nullptr;
  HandleRequest(REQ_UNLOCK_EVENTS, 0, 0);

  // Read before the first handler runs, since handlers can change or close the window.
  uint32_t ownId = units.GetIdAt(0);
  bool visible = UnitRecordView(units.GetAt(0)).Has(UNIT_VISIBLE);
  if (!RaiseFormEvent(windowId, ownId, EVENT_FORM_CREATED, form)) return 1;
  if (!RaiseFormEvent(windowId, ownId, EVENT_FORM_MOVED, form)) return 1;
  if (!RaiseFormEvent(windowId, ownId, EVENT_FORM_RESIZED, form)) return 1;
  if (visible) ShowNewWindow(windowId, window);
  if (!IsWindow(form)) return 1;

  if (modal && formUnit) {
    formUnit->m_modal = 1;
    for (int w = 0; w < m_windows.GetCount(); ++w) {
      WindowRecord* other = m_windows.RecordAt(w);
      if (other == window) continue;
      HWND h = LiveWindowOfRecord(other->units.GetAt(0));
      // Windows with a parent or owner are passed over. The stored pair keeps the earlier enabled
      // state, so a window that was disabled before, for instance by an outer modal form, can be
      // told from one disabled here.
      if (!h || GetParent(h)) continue;
      uint32_t pair[2] = {reinterpret_cast<uint32_t>(h), IsWindowEnabled(h) ? 1u : 0u};
      formUnit->m_disabledWindows.Append(pair, sizeof pair);
      EnableWindow(h, FALSE);
    }
  }

  // Units may move the focus while they handle UWM_UNITS_READY; it goes back if its former window
  // still exists.
  HWND focused = GetFocus();
  SendToLiveWindows(units, UWM_UNITS_READY);
  if (focused && IsWindow(focused) && GetFocus() != focused) SetFocus(focused);
  if (IsWindow(form) && formUnit) formUnit->m_justCreated = 1;
  return 1;
}

// Shows the form by its start state, then raises EVENT_GOT_FOCUS for the form or the unit that
// holds the focus. With program type 0 the start state is ignored.
void CRuntimeApp::ShowNewWindow(uint32_t windowId, WindowRecord* window) {
  uint8_t* own = window->units.GetAt(0);
  CFormContract* form = LiveWindowOfRecord(own) ? FormContractOf(ObjectOf(own)) : nullptr;
  if (!form) return;
  HWND h = form->FormHandle();
  if (m_programType == 0) {
    ShowWindow(h, SW_SHOWNORMAL);
  } else {
    switch (form->StartState()) {
      case 3: form->MaximizeToWorkArea(); break;
      case 2: ShowWindow(h, SW_SHOWMINIMIZED); break;
      default: ShowWindow(h, SW_SHOWNORMAL); break;
    }
  }
  HWND focus = GetFocus();
  // Showing the window can run handlers that close it, so the handle is tested again before the
  // records are used.
  if (!IsWindow(h) || !focus) return;
  uint32_t unitId;
  if (focus == h) {
    unitId = window->units.GetIdAt(0);
  } else if (IsChild(h, focus)) {
    int index = window->FindUnitByHwnd(focus, false);
    if (index < 0) return;
    unitId = window->units.GetIdAt(index);
  } else {
    return;
  }
  UnitEvent event{};
  event.windowId = windowId;
  event.unitId = unitId;
  event.eventIndex = EVENT_GOT_FOCUS;
  CallEventHandler(&event);
}

// The step after CreateWindowAndUnits. For a newly created modal form it returns only when its
// message loop has ended; on later calls it merely shows the window.
void CRuntimeApp::ShowLoadedWindow(uint32_t windowId, int show) {
  WindowRecord* window = nullptr;
  if (!m_windows.Find(windowId, &window, nullptr)) return;
  CFormContract* form = FormOf(window);
  if (!form) return;
  if (!form->m_justCreated) {
    if (show) ShowWindow(form->FormHandle(), SW_SHOWNORMAL);
    return;
  }
  // Cleared before anything is shown, so that a nested call for the same form takes the short way
  // above.
  form->m_justCreated = 0;
  if (form->m_modal) {
    HWND parent = GetParent(form->FormHandle());
    for (int w = 0; parent && w < m_windows.GetCount(); ++w) {
      CFormContract* other = FormOf(m_windows.RecordAt(w));
      // A modal form over a topmost parent must be topmost too, or it would open behind the parent
      // it belongs to.
      if (other && other->FormHandle() == parent && other->m_topmost) {
        SetWindowPos(form->FormHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        form->m_topmost = 1;
        break;
      }
    }
  }
  // Kept in a local because handlers run by ShowNewWindow may close the form, after which it must
  // not be read.
  bool modal = form->m_modal != 0;
  if (show) ShowNewWindow(windowId, window);
  if (!modal) return;
  // Modal loops nest: when modal window B opens from A, the member goes from A to B and back to A
  // as B's loop ends.
  uint32_t outer = m_modalWindowId;
  m_modalWindowId = windowId;
  RunMessageLoop(1);
  m_modalWindowId = outer;
}

void CRuntimeApp::LoadStartupWindow(uint32_t windowId) {
  WindowRecord* window = nullptr;
  if (!m_windows.Find(windowId, &window, nullptr) || !CreateWindowAndUnits(window, 0, nullptr))
    ReportRuntimeError(kStartupWindowFailed, 0, static_cast<int>(windowId), 0);
}

// The nearest earlier record with the same parent id, or -1. If records 1 to 4 have the parents A,
// B, A, B, index 4 gives 2. The form at 0 never counts as a sibling.
int CRuntimeApp::FindPreviousSibling(WindowRecord* window, int index) {
  CUnitRecordList& units = window->units;
  uint8_t* record = units.GetAt(index);
  if (!record || index < 1) return -1;
  uint32_t parentId = UnitRecordView(record).block.ParentId();
  for (int i = index - 1; i >= 1; --i) {
    if (units.IsMenuItemAt(i)) continue;
    if (UnitRecordView(units.GetAt(i)).block.ParentId() == parentId) return i;
  }
  return -1;
}

// Within one parent a lower record index lies nearer the top; the first sibling goes to the very
// top. If the earlier sibling has no window, the unit stays where it is.
void CRuntimeApp::RestoreUnitZOrder(WindowRecord* window, int index) {
  HWND h = HandleOf(window->units.GetAt(index));
  if (!h) return;
  int sibling = FindPreviousSibling(window, index);
  HWND after = HWND_TOP;
  if (sibling >= 0) {
    after = HandleOf(window->units.GetAt(sibling));
    if (!after) return;
  }
  SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Builds a second window from the unit's current data, hands over children, z-order, selected page
// and focus, and destroys the old window last. Until the new window exists, each early return
// leaves the old unit in use.
void CRuntimeApp::RecreateUnit(uint32_t windowId, WindowRecord* window, int index) {
  CUnitRecordList& units = window->units;
  uint8_t* record = units.GetAt(index);
  if (!record || units.IsMenuItemAt(index)) return;
  TypeCode typeCode = RecordType(record);
  DataTypeInfo* type = GetDataTypeInfo(typeCode, nullptr);
  if (!type || (type->state & DTF_FORM) || !type->interfaceFn) return;
  uint32_t oldObject = ObjectOf(record);
  HWND old = LiveWindowOfRecord(record);
  if (!old) return;
  bool hadFocus = GetFocus() == old;
  HWND focused = GetFocus();
  auto create = reinterpret_cast<UnitCreateFn>(type->interfaceFn(UNIT_CREATE));
  auto getAll = reinterpret_cast<UnitGetAllDataFn>(type->interfaceFn(UNIT_GET_ALL_DATA));
  if (!create || !getAll) return;
  HGLOBAL data = getAll(reinterpret_cast<void*>(oldObject));
  if (!data) return;

  RECT r;
  GetWindowRect(old, &r);
  HWND parent = GetParent(old);
  // Turns the screen rectangle into the parent's client coordinates, which create expects. With
  // the client origin at (200, 100), the corner (210, 130) becomes (10, 30).
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  // The old window's tab stop goes along: without it the unit would drop out
  // of the tab order for good.
  DWORD oldStyle = static_cast<DWORD>(GetWindowLongA(old, GWL_STYLE));
  DWORD style = (IsWindowEnabled(old) ? 0 : WS_DISABLED) | (oldStyle & WS_TABSTOP);
  int length = static_cast<int>(GlobalSize(data));
  void* bytes = GlobalLock(data);
  // bytes is valid only during this call, as the block is freed right after it.
  void* fresh = create(bytes, length, style, parent, GetDlgCtrlID(old), nullptr, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, windowId, units.GetIdAt(index), nullptr, 0);
  GlobalUnlock(data);
  GlobalFree(data);
  HWND h = LiveWindowOfObject(reinterpret_cast<uint32_t>(fresh));
  if (!h) return;

  if (type->state & DTF_CONTAINER) {
    // Collected first because SetParent changes the chain being walked. Each moved child lands on
    // top, so going backwards keeps the order. It must precede DestroyWindow, which would take the
    // children along.
    std::vector<HWND> children;
    for (HWND c = GetWindow(old, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) SetParent(*it, h);
  }
  // Must come before RestoreUnitZOrder, which reads the window handle through the record.
  UnitRecordView(units.GetAt(index)).block.SetObject(reinterpret_cast<uint32_t>(fresh));
  RestoreUnitZOrder(window, index);
  SendMessageA(h, UWM_DATA_BIND, 0, 0);
  SendMessageA(h, UWM_UNITS_READY, 0, 0);
  if (type->state & DTF_DOCKING_BAR) SendMessageA(parent, UWM_LAYOUT_BARS, 0, 0);
  // Its own visibility, not the screen's: a unit of a form not yet shown
  // counts as visible.
  if (oldStyle & WS_VISIBLE) ShowWindow(h, SW_SHOWNA);
  if (type->state & DTF_PAGE_CONTAINER) {
    // Setting the selection by message sends no change notice, so ShowTabPage has to switch the
    // pages' units.
    SendMessageA(h, kTabSetCurSel, SendMessageA(old, kTabGetCurSel, 0, 0), 0);
    units.ShowTabPage(units.GetAt(index), 0, 0x7FFFFFFF);
  }
  // A counter, not a flag, so that a nested re-creation does not end the outer one's cover early.
  ++m_ignoreUnitDestroyed;
  DestroyWindow(old);
  --m_ignoreUnitDestroyed;
  if (hadFocus) {
    SetFocus(h);
  } else if (focused && IsWindow(focused) && GetFocus() != focused) {
    SetFocus(focused);
  }
}
