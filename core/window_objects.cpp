// Window objects in the records are framework windows; their address is the
// value. Addresses that are not live objects of ours (a support library's,
// or stale) are never called into: they count as no object.
#include "window_objects.h"

#include "afxwin.h"
#include "unit_record.h"

namespace {
CWnd* ObjectOf(uint32_t object) { return reinterpret_cast<CWnd*>(static_cast<uintptr_t>(object)); }
}  // namespace

HWND HandleOfWindowObject(uint32_t object) {
  return CWnd::IsLiveObject(ObjectOf(object)) ? ObjectOf(object)->m_hWnd : nullptr;
}

HWND LiveWindowOfObject(uint32_t object) {
  HWND h = object ? HandleOfWindowObject(object) : nullptr;
  return h && IsWindow(h) ? h : nullptr;
}

HWND LiveWindowOfRecord(uint8_t* record) { return record ? LiveWindowOfObject(UnitRecordView(record).block.Object()) : nullptr; }

uint32_t WrapWindowHandle(HWND window) {
  if (!window) return 0;
  auto* object = new CWnd;
  if (!object->Attach(window)) {
    // A window the framework already knows: a temporary object would not
    // outlive idle time, so the plain object keeps the handle without the map.
    object->m_hWnd = window;
  }
  return reinterpret_cast<uint32_t>(object);
}

// Through the virtual destructor: an object that still owns its window
// destroys it, as a caller that only wrapped a handle must detach it first.
void DeleteWindowObject(uint32_t object) {
  if (CWnd::IsLiveObject(ObjectOf(object))) delete ObjectOf(object);
}

HWND DetachWindowHandle(uint32_t object) {
  if (!CWnd::IsLiveObject(ObjectOf(object))) return nullptr;
  CWnd* wnd = ObjectOf(object);
  if (CWnd::FromHandlePermanent(wnd->m_hWnd) == wnd) return wnd->Detach();
  HWND h = wnd->m_hWnd;
  wnd->m_hWnd = nullptr;
  return h;
}

int AttachWindowHandle(HWND window, uint32_t object) {
  if (!window || !CWnd::IsLiveObject(ObjectOf(object)) || CWnd::FromHandlePermanent(window)) return 0;
  CWnd* wnd = ObjectOf(object);
  if (wnd->m_hWnd) return 0;
  return wnd->Attach(window) ? 1 : 0;
}
