// The windows and units of a loaded program as the tests look them up: the
// window record by its id, a unit's object and window handle, and its own
// properties read and written through the runtime.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core_data_types.h"
#include "runtime_app.h"
#include "unit_props.h"
#include "unit_record.h"
#include "window_objects.h"
#include "wnd.h"

namespace kotest {
inline WindowRecord* LoadedWindow(uint32_t windowId) {
  WindowRecord* w = nullptr;
  theApp.m_windows.Find(windowId, &w, nullptr);
  return w;
}

inline void* UnitObjectOf(uint32_t windowId, uint32_t unitId) {
  uint8_t* record = LoadedWindow(windowId)->units.Find(unitId);
  return record ? reinterpret_cast<void*>(UnitRecordView(record).block.Object()) : nullptr;
}

// The unit's object as its own class; null when it is of another class.
template <class Unit>
Unit* UnitObjectAs(uint32_t windowId, uint32_t unitId) {
  return dynamic_cast<Unit*>(static_cast<CWnd*>(UnitObjectOf(windowId, unitId)));
}

inline HWND UnitWindowOf(uint32_t windowId, uint32_t unitId) {
  void* object = UnitObjectOf(windowId, unitId);
  return object ? HandleOfWindowObject(reinterpret_cast<uint32_t>(object)) : nullptr;
}

// A unit's own property `own` (after the common ones) as a word.
inline int32_t GetOwnWord(uint32_t windowId, uint32_t unitId, int own) {
  return static_cast<int32_t>(theApp.GetUnitProperty(windowId, unitId, kCommonPropertyCount + own, 0));
}
inline void SetOwnWord(uint32_t windowId, uint32_t unitId, int own, uint32_t low) {
  theApp.SetUnitProperty(windowId, unitId, kCommonPropertyCount + own, 0, low, 0);
}

// Runs the program's pending messages for about `ms` milliseconds (at least
// once), so that what the last input or change set off has run.
inline void PumpAppFor(DWORD ms) {
  DWORD until = GetTickCount() + ms;
  do {
    theApp.PumpPendingMessages();
    Sleep(5);
  } while (static_cast<LONG>(until - GetTickCount()) > 0);
}
}  // namespace kotest
