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
#include "command_args.h"
#include "command_functions.h"
#include "core_data_types.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "shutdown_services.h"
#include "unit_record.h"
#include "window_objects.h"

using namespace cmdargs;

namespace {
// Looks units up by walking a loaded window's record list, and answers either the first unit with
// a tag or a handle to a stored list of matches. CmdFindUnit builds that list and enters it in
// FoundHandles, which owns it until CmdReleaseFoundHandle or shut-down deletes it. The count,
// fetch and release commands take the handle back from the caller and look it up there before
// touching the memory behind it. The name commands only read a record or the type table and keep
// nothing.
constexpr char kNoSuchTag[] = "未找到指定标记的组件";

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialized.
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

// Shut-down deletes every found-unit handle still alive.
void ReleaseFoundHandles() {
  for (CByteBuffer* handle : FoundHandles()) delete handle;
  FoundHandles().clear();
}

// The constructor of the one global instance registers the release routine while the program's
// globals are being initialized.
struct FoundHandleReleaseRegistration {
  FoundHandleReleaseRegistration() { RegisterFoundHandleRelease(&ReleaseFoundHandles); }
} foundHandleReleaseRegistration;

// The handle travels as a signed integer; the cast restores the address bits, so one at or above
// 0x80000000, negative to the caller, still compares equal.
uint32_t HandleArg(int argc, const ValueSlot* args) { return static_cast<uint32_t>(ArgInt(argc, args, 0)); }

// The window's record list while its form window exists, else null.
WindowRecord* LoadedWindow(uint32_t windowId) {
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(windowId, &window, nullptr)) return nullptr;
  return theApp.FindLiveUnit(windowId, 0, false) ? window : nullptr;
}

// Case-sensitive. An empty pattern accepts every name, a leading @ asks for the whole name, and
// anything else is a prefix: "Edit" finds Edit1 and Edit2, "@Edit1" finds Edit1 but not Edit10.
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
  uint32_t windowId = ArgUnitRef(argc, args, 0).windowId;
  int tag = ArgInt(argc, args, 1);
  if (WindowRecord* window = LoadedWindow(windowId)) {
    CUnitRecordList& units = window->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      if (units.IsMenuItemAt(i)) continue;
      UnitRecordView unit(units.GetAt(i));
      // The tag is text read as a number, so one that does not start with a number counts as 0 and
      // is found by a search for 0.
      if (std::atoi(unit.tag) != tag) continue;
      SetResultUnit(result, windowId, units.GetIdAt(i), unit.Type());
      return;
    }
  }
  // Reached when the window is not loaded as well as when no tag matches.
  RaiseRuntimeError(kNoSuchTag);
}

extern "C" void __cdecl CmdGetUnitName(ValueSlot* result, int argc, ValueSlot* args) {
  if (!(ArgTypeState(argc, args, 0) & DTF_WINDOW_UNIT)) return;
  UnitRef ref = ArgUnitRef(argc, args, 0);
  WindowRecord* window = nullptr;
  // A reference that names the window itself is looked up as unit id 0.
  uint8_t* record = theApp.FindUnitRecord(ref.windowId, ref.NamesWindow() ? 0 : ref.unitId, &window, nullptr);
  if (!record) return;
  SetResultTextCopy(result, reinterpret_cast<const char*>(record + kRecordNameOffset));
}

extern "C" void __cdecl CmdGetObjectType(ValueSlot* result, int argc, ValueSlot* args) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(ArgType(argc, args, 0), nullptr);
  if (!info || !info->name) return;
  SetResultTextCopy(result, info->name);
}

extern "C" void __cdecl CmdFindUnit(ValueSlot* result, int argc, ValueSlot* args) {
  if (!(ArgTypeState(argc, args, 0) & DTF_WINDOW_UNIT)) return;
  UnitRef container = ArgUnitRef(argc, args, 0);
  WindowRecord* window = LoadedWindow(container.windowId);
  if (!window) return;
  HWND containerWindow = ArgUnit(argc, args, 0)->m_hWnd;
  if (!containerWindow || !IsWindow(containerWindow)) return;

  const char* name = ArgText(argc, args, 1);
  const char* typeName = ArgText(argc, args, 2);
  // Without bounds the range spans every int32, so the tag excludes nothing.
  int32_t lowest = ArgInt(argc, args, 3, INT32_MIN);
  int32_t highest = ArgInt(argc, args, 4, INT32_MAX);

  auto* found = new CByteBuffer;
  found->AppendDword(0);  // the count, filled in below
  uint32_t count = 0;
  CUnitRecordList& units = window->units;
  for (int i = 0; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    HWND h = LiveWindowOfRecord(record);
    // IsChild accepts descendants at any depth but not the container itself; records without a
    // live window are left out.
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
  // An empty search leaves no handle to release: the buffer is deleted and the result is not set.
  if (count == 0) {
    delete found;
    return;
  }
  found->SetDwordAt(0, count);
  FoundHandles().push_back(found);
  SetResultInt(result, static_cast<int32_t>(reinterpret_cast<uint32_t>(found)));
}

extern "C" void __cdecl CmdGetFoundUnitCount(ValueSlot* result, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  SetResultInt(result, at < 0 ? 0 : static_cast<int32_t>(FoundHandles()[at]->DwordRef(0)));
}

extern "C" void __cdecl CmdGetFoundUnit(ValueSlot* result, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  int index = ArgInt(argc, args, 1);
  if (at >= 0) {
    const CByteBuffer* found = FoundHandles()[at];
    int count = static_cast<int>(found->DwordRef(0));
    if (index >= 0 && index < count) {
      // Entries are three dwords each after the count, so index 0 starts at dword 1 and index 2 at
      // dword 7.
      const uint32_t* entry = found->DwordAt(1 + 3 * index);
      return SetResultUnit(result, entry[1], entry[2], entry[0]);
    }
  }
  // An unknown handle or an index outside 0 to count - 1 still gives a typed result, a window
  // reference with both ids 0.
  SetResultUnit(result, 0, 0, CORE_WINDOW);
}

extern "C" void __cdecl CmdReleaseFoundHandle(ValueSlot*, int argc, ValueSlot* args) {
  int at = FindFoundUnitHandle(HandleArg(argc, args));
  if (at < 0) return;
  delete FoundHandles()[at];
  // Erasing shifts later handles down, so a place in the list is good only until the next release
  // and is looked up anew by each command.
  FoundHandles().erase(FoundHandles().begin() + at);
}
