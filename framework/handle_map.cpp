/*
 * Keeps a separate window map for each thread, made on the first request with create set.
 * FromHandle prefers a permanent object, then reuses a temporary one, and only then makes a new
 * one.
 */
#include "handle_map.h"

#include "thread_state.h"
#include "wnd.h"

AfxThreadState& AfxGetThreadState() {
  thread_local AfxThreadState state;
  return state;
}

CHandleMap* AfxGetWindowMap(bool create) {
  AfxThreadState& state = AfxGetThreadState();
  if (!state.windowMap && create) state.windowMap = std::make_unique<CHandleMap>();
  return state.windowMap.get();
}

CHandleMap::~CHandleMap() { DeleteTemp(); }

CWnd* CHandleMap::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* object = LookupPermanent(window)) return object;
  if (CWnd* object = LookupTemporary(window)) return object;
  CWnd* object = new CWnd;
  object->m_hWnd = window;
  m_temporary[window] = object;
  return object;
}

CWnd* CHandleMap::LookupPermanent(HWND window) const {
  auto it = m_permanent.find(window);
  return it == m_permanent.end() ? nullptr : it->second;
}

CWnd* CHandleMap::LookupTemporary(HWND window) const {
  auto it = m_temporary.find(window);
  return it == m_temporary.end() ? nullptr : it->second;
}

// An earlier temporary entry for the window stays until DeleteTemp, but FromHandle now finds the
// permanent object first.
void CHandleMap::SetPermanent(HWND window, CWnd* object) { m_permanent[window] = object; }

void CHandleMap::RemoveHandle(HWND window) { m_permanent.erase(window); }

void CHandleMap::DeleteTemp() {
  // The entries are moved out first, so code that reaches the map during a delete neither meets
  // dying objects nor disturbs the loop.
  auto temporary = std::move(m_temporary);
  m_temporary.clear();
  for (auto& [window, object] : temporary) {
    object->m_hWnd = nullptr;
    delete object;
  }
}
