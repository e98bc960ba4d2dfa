// Event dispatch: finding a unit's handler in its window's template and
// calling it with the calling contract of compiled code.
#include <vector>

#include "core_data_types.h"
#include "runtime_app.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "window_ids.h"

extern "C" uint32_t CallEventRoutine(uint32_t handler, const uint32_t* words, int count, uint32_t* answer);

namespace {
// The handler of event `index` in a unit record's event table, 0 for none.
uint32_t HandlerInTable(uint8_t* record, int index) {
  UnitRecordView unit(record);
  for (int i = 0; i < unit.EventCount(); ++i) {
    uint8_t* pair = unit.events + 4 + 8 * i;
    if (static_cast<int32_t>(ReadWord(pair)) == index) return ReadWord(pair + 4);
  }
  return 0;
}
}  // namespace

uint32_t CRuntimeApp::FindEventHandler(uint32_t windowId, uint32_t unitId, int eventIndex, int argCount) {
  if (m_eventLock >= 1) return 0;
  WindowRecord* window = nullptr;
  if (!m_windows.Find(windowId, &window, nullptr))
    ReportRuntimeError("未找到引发事件的窗口", 0, static_cast<int>(windowId), 0);
  CUnitRecordList& units = window->units;
  int length = 0;
  uint8_t* record = unitId == 0 ? units.GetAt(0, &length) : units.Find(unitId, &length);
  if (!record)
    ReportRuntimeError("未找到引发事件的窗口组件", 0, static_cast<int>(windowId), static_cast<int>(unitId));

  // Shared handlers: follow the chain while it names units of the same type.
  // A template with a cycle would loop; no chain is longer than the list.
  for (int steps = units.GetCount(); steps > 0; --steps) {
    uint32_t shared = RecordSharingId(record);
    if (shared == 0) break;
    int sharedLength = 0;
    uint8_t* next = units.Find(shared, &sharedLength);
    if (!next || RecordType(next) != RecordType(record)) break;
    record = next;
    length = sharedLength;
  }

  DataTypeInfo* type = GetDataTypeInfo(RecordType(record), nullptr);
  if (!type || !(type->state & (DTF_MENU | DTF_WINDOW_UNIT)))
    ReportRuntimeError("引发事件的窗口组件无效", 0, static_cast<int>(windowId), static_cast<int>(unitId));

  uint32_t handler =
      RecordType(record) == CORE_MENU ? ReadWord(MenuItemView(record, length).handler) : HandlerInTable(record, eventIndex);
  if (handler == 0) return 0;
  m_eventWindowId = windowId;
  m_eventUnitId = unitId == 0 ? units.GetIdAt(0) : unitId;
  return handler;
}

int CRuntimeApp::CallEventHandler(UnitEvent* event) {
  int count = event->argCount < 0 ? 0 : (event->argCount > 5 ? 5 : event->argCount);
  uint32_t handler = FindEventHandler(event->windowId, event->unitId, event->eventIndex, count);
  if (!handler) return 0;
  uint32_t answer[2] = {};
  uint32_t answered = CallEventRoutine(handler, event->args, count, answer);
  m_eventWindowId = 0;
  if (answered) {
    event->hasResult = 1;
    event->result = answer[0];
  }
  return 1;
}

int CRuntimeApp::CallTypedEventHandler(UnitEventEx* event) {
  int count = event->argCount < 0 ? 0 : (event->argCount > 12 ? 12 : event->argCount);
  uint32_t handler = FindEventHandler(event->windowId, event->unitId, event->eventIndex, count);
  if (!handler) return 0;
  // Words in memory order: the first argument at the lowest address; a
  // two-word value keeps its low word first.
  std::vector<uint32_t> words;
  words.reserve(2 * count);
  for (int i = 0; i < count; ++i) {
    const EventArg& arg = event->args[i];
    if (arg.flags & 1) {
      words.push_back(arg.low);
    } else if ((arg.flags & 2) || arg.type == CORE_MENU || arg.type == TYPE_DATETIME ||
               arg.type == TYPE_LAZYARG || arg.type == TYPE_INT64 || arg.type == TYPE_DOUBLE) {
      words.push_back(arg.low);
      words.push_back(arg.high);
    } else if (arg.type == TYPE_BYTE) {
      words.push_back(arg.low & 0xFF);
    } else if (arg.type == TYPE_SHORT) {
      words.push_back(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(arg.low & 0xFFFF))));
    } else {
      words.push_back(arg.low);
    }
  }
  uint32_t answer[2] = {};
  uint32_t answered = CallEventRoutine(handler, words.data(), static_cast<int>(words.size()), answer);
  m_eventWindowId = 0;
  if (answered) {
    event->hasResult = 1;
    event->resultLow = answer[0];
    event->resultHigh = answer[1];
  }
  return 1;
}
