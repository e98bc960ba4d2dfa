// Shared by the form's source files: small helpers over the runtime's
// registry and the records of a form's window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "library_info.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_record.h"
#include "win_form_unit.h"
#include "window_objects.h"
#include "window_registry.h"

namespace formdetail {

// Event handlers may destroy the form (and so delete the object): after an
// event only this test may look at the form.
inline bool Survives(const CWinFormUnit* form, HWND window) {
  return CWnd::IsLiveObject(form) && ::IsWindow(window) && form->m_hWnd == window;
}

inline bool IsTopLevel(HWND window) { return ::GetAncestor(window, GA_PARENT) == ::GetDesktopWindow(); }

inline CWindowRegistry* Registry() {
  return reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
}

inline uint32_t TypeState(uint32_t type) {
  auto* info = reinterpret_cast<const DataTypeInfo*>(SendRequest(REQ_GET_DATA_TYPE_INFO, static_cast<int>(type), 0));
  return info ? info->state : 0;
}

// The unit records of a window: index 0 is the form; menu items are skipped.
template <typename Visit>
void ForEachUnitRecord(WindowRecord* window, int first, Visit visit) {
  if (!window) return;
  CUnitRecordList& units = window->units;
  for (int i = first; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    if (uint8_t* record = units.GetAt(i)) visit(i, record);
  }
}

template <typename Fn>
Fn ProcAs(FARPROC proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace formdetail
