// Routing one unit's events to another unit's handlers, and copying a unit
// at run time (the copy runs its source's handlers).
#include <windows.h>

#include <cstdint>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "unit_record_walk.h"
#include "unit_window_classes.h"
#include "window_objects.h"

using namespace cmdargs;

namespace {
constexpr int kFirstControlId = 100;

bool IsUnitOrMenuType(TypeCode type) { return SendRequest(REQ_GET_TYPE_KIND, static_cast<int>(type), 0) != 0; }

// The source record as the template has it, with its run-time slots, its
// children and its event table left out; false when it does not fit.
bool CopyForNewUnit(const uint8_t* source, int length, uint32_t sourceId, std::vector<uint8_t>* copy) {
  UnitRecordLayout l;
  if (!MeasureUnitRecord(source, length, &l)) return false;
  int eventCount = static_cast<int>(ReadWord(source + l.events));
  copy->assign(source, source + l.block + offsetof(UnitBlock, childCount));  // head, texts, geometry, parent
  copy->insert(copy->end(), 4, 0);                              // no children
  copy->insert(copy->end(), source + l.cursorData, source + l.events);  // cursor data, tag, flags, tab order
  copy->insert(copy->end(), 4, 0);                              // no events
  copy->insert(copy->end(), source + l.events + 4 + 8 * eventCount, source + length);  // words, properties
  uint8_t* c = copy->data();
  SetRecordSharingId(c, sourceId);
  UnitBlockRef block(c + l.block);
  block.SetObject(0);
  block.SetCursor(0);
  return true;
}

// Puts the new id into the parent's child list right after the source's id
// and re-parents the new window; false when the source is not among the
// parent's children.
bool JoinParent(CUnitRecordList& units, uint32_t parentId, uint32_t sourceId, uint32_t newId, HWND newWindow) {
  int parentIndex = -1;
  uint8_t* parent = units.Find(parentId, nullptr, &parentIndex);
  if (!parent || units.IsMenuItemAt(parentIndex)) return false;
  UnitRecordView view(parent);
  int count = view.block.ChildCount();
  for (int c = 0; c < count; ++c) {
    if (view.block.ChildId(c) != sourceId) continue;
    int position = static_cast<int>(view.block.ChildSlot(c + 1) - parent);
    int countAt = static_cast<int>(view.block.ChildCountSlot() - parent);
    if (!units.InsertBytes(parentIndex, position, &newId, 4)) return false;
    parent = units.GetAt(parentIndex);
    WriteWord(parent + countAt, static_cast<uint32_t>(count + 1));
    if (HWND parentWindow = LiveWindowOfRecord(parent)) SetParent(newWindow, parentWindow);
    return true;
  }
  return false;
}

bool CopyWinUnit(int argc, ValueSlot* args) {
  TypeCode type = ArgType(argc, args, 0);
  if (type == 0 || (ArgType(argc, args, 1) & ~TYPE_ARRAY_FLAG) != type) return false;
  const DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  if (!info || !(info->state & DTF_WINDOW_UNIT) || (info->state & DTF_PAGE_CONTAINER)) return false;
  // The variable: its address, or (passed by value) the slot itself.
  uint8_t* variable = args[1].value;
  if (args[1].type & TYPE_ARRAY_FLAG) {
    variable = SlotValue<uint8_t*>(args[1]);
    if (!variable) return false;
  }

  UnitRef source = ArgUnitRef(argc, args, 0);
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(source.windowId, &window, nullptr)) return false;
  CUnitRecordList& units = window->units;
  HWND form = LiveWindowOfRecord(units.GetAt(0));
  if (!form || source.unitId == 0 || source.unitId == units.GetIdAt(0) || IsMenuItemId(source.unitId)) return false;
  int sourceIndex = -1, length = 0;
  uint8_t* sourceRecord = units.Find(source.unitId, &length, &sourceIndex);
  if (!sourceRecord) return false;

  // A copy of a copy has no template record; it copies the live one.
  int templateLength = 0;
  uint8_t* templateRecord = window->savedUnits.GetCount() > 0 ? window->savedUnits.Find(source.unitId, &templateLength)
                                                              : nullptr;
  std::vector<uint8_t> copy;
  bool fits = templateRecord ? CopyForNewUnit(templateRecord, templateLength, source.unitId, &copy)
                             : CopyForNewUnit(sourceRecord, length, source.unitId, &copy);
  if (!fits) return false;
  HWND sourceWindow = LiveWindowOfRecord(sourceRecord);

  uint32_t newId = units.Insert(sourceIndex, copy.data(), static_cast<int>(copy.size()), ID_FLAG_UNIT);
  if (!IsValidId(newId)) {
    if (newId != 0) units.RemoveAt(sourceIndex);
    return false;
  }
  uint8_t* record = units.Find(newId);
  UnitRecordView unit(record);
  bool visible = unit.Has(UNIT_VISIBLE);
  DWORD style = (unit.Has(UNIT_DISABLED) && !(info->state & DTF_WINDOWLESS) ? WS_DISABLED : 0) |
                (unit.Has(UNIT_TAB_STOP) ? WS_TABSTOP : 0);
  int x = unit.block.Placement(PLACE_LEFT), y = unit.block.Placement(PLACE_TOP);
  int w = unit.block.Placement(PLACE_WIDTH), h = unit.block.Placement(PLACE_HEIGHT);
  uint32_t parentId = unit.block.ParentId();
  uint8_t* cursorData = GetUnitRecordCursorData(units, record);
  int cursorLength = cursorData ? static_cast<int>(ReadWord(cursorData)) : 0;
  HCURSOR cursor = cursorLength > 0 ? LoadMousePointer(cursorData + 4, cursorLength) : nullptr;
  int dataLength = 0;
  uint8_t* data = units.GetPropertyData(record, &dataLength);
  // The unit may read the record list while it is created: pass a copy of
  // its data, the list can move.
  std::vector<uint8_t> properties(data, data + dataLength);

  auto create = info->interfaceFn ? reinterpret_cast<UnitCreateFn>(info->interfaceFn(UNIT_CREATE)) : nullptr;
  void* object = create ? create(properties.empty() ? nullptr : properties.data(), dataLength, style, form,
                                 kFirstControlId, nullptr, x, y, w, h, source.windowId, newId, nullptr, 0)
                        : nullptr;
  HWND newWindow = object ? HandleOfWindowObject(reinterpret_cast<uint32_t>(object)) : nullptr;
  if (!object || !newWindow) {
    units.RemoveById(newId);
    if (cursor) DestroyCursor(cursor);
    return false;
  }
  record = units.Find(newId);
  unit = UnitRecordView(record);
  unit.block.SetObject(reinterpret_cast<uint32_t>(object));
  unit.block.SetCursor(reinterpret_cast<uint32_t>(cursor));

  if (parentId != 0 && !JoinParent(units, parentId, source.unitId, newId, newWindow)) {
    record = units.Find(newId);
    UnitRecordView(record).block.SetParentId(0);
  }
  SendMessageA(newWindow, UWM_DATA_BIND, 0, 0);
  SendMessageA(newWindow, UWM_UNITS_READY, 0, 0);
  if (sourceWindow && IsWindow(sourceWindow))
    SetWindowPos(newWindow, sourceWindow, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Units are created hidden; the copy shows as its source does (a source on
  // a hidden tab page keeps its copy hidden too).
  bool sourceShown = sourceWindow && (GetWindowLongA(sourceWindow, GWL_STYLE) & WS_VISIBLE);
  if (visible && !(info->state & DTF_WINDOWLESS) && sourceShown) ShowWindow(newWindow, SW_SHOWNA);

  WriteWord(variable, source.windowId);
  WriteWord(variable + 4, newId);
  return true;
}

// Step 2 of routing: the first argument names a unit of the window.
bool RouteUnitEvents(CUnitRecordList& units, uint8_t* record, int argc, ValueSlot* args, uint32_t windowId) {
  if (!ArgGiven(argc, args, 1)) {
    SetRecordSharingId(record, 0);
    return true;
  }
  if (!IsUnitOrMenuType(ArgType(argc, args, 1))) return false;
  UnitRef handler = ArgUnitRef(argc, args, 1);
  if (handler.windowId != windowId) return false;
  uint32_t handlerId = handler.unitId == 0 ? units.GetIdAt(0) : handler.unitId;
  uint8_t* handlerRecord = units.Find(handlerId);
  if (!handlerRecord || RecordType(handlerRecord) != RecordType(record)) return false;
  SetRecordSharingId(record, handlerId);
  return true;
}

bool EventPost(int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0) || !IsUnitOrMenuType(ArgType(argc, args, 0))) return false;
  UnitRef target = ArgUnitRef(argc, args, 0);
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(target.windowId, &window, nullptr)) return false;
  CUnitRecordList& units = window->units;
  if (units.GetCount() == 0) return false;
  if (target.unitId == 0 || target.unitId == units.GetIdAt(0)) {
    for (int i = 0; i < units.GetCount(); ++i) SetRecordSharingId(units.GetAt(i), 0);
    return true;
  }
  uint8_t* record = units.Find(target.unitId);
  return record && RouteUnitEvents(units, record, argc, args, target.windowId);
}
}  // namespace

extern "C" void __cdecl CmdEventPost(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, EventPost(argc, args));
}

extern "C" void __cdecl CmdCopyWinUnit(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, CopyWinUnit(argc, args));
}
