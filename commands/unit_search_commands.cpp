// Finding units: by tag, by name, type and tag range (found-unit handles),
// and the names of units and of data types.
//
// A found-unit handle is the address of a CByteBuffer holding an int32 count
// and then {TypeCode, window id, unit id} per unit. Handles are only ever
// used after they are found in the list of live handles.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "command_functions.h"
#include "core_data_types.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "shutdown_services.h"
#include "unit_command_args.h"
#include "unit_record.h"
#include "unit_support.h"
#include "window_objects.h"

using namespace unitcmd;

namespace {
constexpr char kNoSuchTag[] = "未找到指定标记的组件";

std::vector<CByteBuffer*>& FoundHandles() {
  static std::vector<CByteBuffer*> handles;
  return handles;
}

// The handle's place in the list of live handles, or -1.
int FindFoundUnitHandle(uint32_t handle) {
  if (handle == 0) return -1;
  const auto& handles = FoundHandles();
  auto at = std::find(handles.begin(), handles.end(), reinterpret_cast<CByteBuffer*>(handle));
  return at == handles.end() ? -1 : static_cast<int>(at - handles.begin());
}

}  // namespace

void ReleaseFoundUnitHandles() {
  for (CByteBuffer* handle : FoundHandles()) delete handle;
  FoundHandles().clear();
}

namespace {
uint32_t HandleArg(int argc, const ValueSlot* args) { return static_cast<uint32_t>(IntArg(argc, args, 0)); }

const char* TextArg(int argc, const ValueSlot* args, int i) {
  if (!HasArg(argc, args, i)) return "";
  const char* text;
  std::memcpy(&text, args[i].value, 4);
  return text ? text : "";
}

// The window's record list while its form window exists, else null.
WindowRecord* LoadedWindow(uint32_t windowId) {
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(windowId, &window, nullptr)) return nullptr;
  return theApp.FindLiveUnit(windowId, 0, false) ? window : nullptr;
}

bool NameMatches(const char* unitName, const char* wanted) {
  if (*wanted == 0) return true;
  if (*wanted == '@') return std::strcmp(unitName, wanted + 1) == 0;
  return std::strncmp(unitName, wanted, std::strlen(wanted)) == 0;
}

bool TypeNameMatches(TypeCode type, const char* wanted) {
  if (*wanted == 0) return true;
  const DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  return info && info->name && std::strcmp(info->name, wanted) == 0;
}
}  // namespace

extern "C" void __cdecl CmdGetSpecTagUnit(ValueSlot* result, int argc, ValueSlot* args) {
  uint32_t windowId = argc >= 1 ? RefOf(args[0]).windowId : 0;
  int tag = IntArg(argc, args, 1);
  if (WindowRecord* window = LoadedWindow(windowId)) {
    CUnitRecordList& units = window->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      if (units.IsMenuItemAt(i)) continue;
      UnitRecordView unit(units.GetAt(i));
      if (std::atoi(unit.tag) != tag) continue;
      SetUnitResult(result, windowId, units.GetIdAt(i), unit.Type());
      return;
    }
  }
  RaiseRuntimeError(kNoSuchTag);
}

extern "C" void __cdecl CmdGetUnitName(ValueSlot* result, int argc, ValueSlot* args) {
  if (argc < 1 || !(TypeState(args[0].type) & DTF_WINDOW_UNIT)) return;
  UnitRef ref = RefOf(args[0]);
  WindowRecord* window = nullptr;
  uint8_t* record = theApp.FindUnitRecord(ref.windowId, NamesWindow(ref.unitId) ? 0 : ref.unitId, &window, nullptr);
  if (!record) return;
  char* name = AllocText(reinterpret_cast<const char*>(record + kRecordNameOffset));
  std::memcpy(result->value, &name, 4);
}

extern "C" void __cdecl CmdGetObjectType(ValueSlot* result, int argc, ValueSlot* args) {
  if (argc < 1) return;
  const DataTypeInfo* info = theApp.GetDataTypeInfo(args[0].type, nullptr);
  if (!info || !info->name) return;
  char* name = AllocText(info->name);
  std::memcpy(result->value, &name, 4);
}

extern "C" void __cdecl CmdFindUnit(ValueSlot* result, int argc, ValueSlot* args) {
  if (argc < 1 || !(TypeState(args[0].type) & DTF_WINDOW_UNIT)) return;
  UnitRef container = RefOf(args[0]);
  WindowRecord* window = LoadedWindow(container.windowId);
  if (!window) return;
  HWND containerWindow = ResolveUnitHandle(&args[0]);
  if (!containerWindow || !IsWindow(containerWindow)) return;

  const char* name = TextArg(argc, args, 1);
  const char* typeName = TextArg(argc, args, 2);
  int32_t lowest = IntArg(argc, args, 3, INT32_MIN);
  int32_t highest = IntArg(argc, args, 4, INT32_MAX);

  auto* found = new CByteBuffer;
  found->AppendDword(0);  // the count, filled in below
  uint32_t count = 0;
  CUnitRecordList& units = window->units;
  for (int i = 0; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    HWND h = LiveWindowOfRecord(record);
    if (!h || !IsChild(containerWindow, h)) continue;
    UnitRecordView unit(record);
    if (!NameMatches(reinterpret_cast<const char*>(record + kRecordNameOffset), name)) continue;
    if (!TypeNameMatches(unit.Type(), typeName)) continue;
    int32_t tag = std::atoi(unit.tag);
    if (tag < lowest || tag > highest) continue;
    uint32_t entry[3] = {unit.Type(), container.windowId, units.GetIdAt(i)};
    found->Append(entry, sizeof entry);
    ++count;
  }
  if (count == 0) {
    delete found;
    return;
  }
  found->SetDwordAt(0, count);
  FoundHandles().push_back(found);
  SetInt(result, static_cast<int32_t>(reinterpret_cast<uint32_t>(found)));
}

extern "C" void __cdecl CmdGetFoundUnitCount(ValueSlot* result, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  SetInt(result, at < 0 ? 0 : static_cast<int32_t>(FoundHandles()[at]->DwordRef(0)));
}

extern "C" void __cdecl CmdGetFoundUnit(ValueSlot* result, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  int index = IntArg(argc, args, 1);
  if (at >= 0) {
    const CByteBuffer* found = FoundHandles()[at];
    int count = static_cast<int>(found->DwordRef(0));
    if (index >= 0 && index < count) {
      const uint32_t* entry = found->DwordAt(1 + 3 * index);
      return SetUnitResult(result, entry[1], entry[2], entry[0]);
    }
  }
  SetUnitResult(result, 0, 0, CORE_WINDOW);
}

extern "C" void __cdecl CmdReleaseFoundHandle(ValueSlot*, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  if (at < 0) return;
  delete FoundHandles()[at];
  FoundHandles().erase(FoundHandles().begin() + at);
}
