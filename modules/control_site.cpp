/*
 * Answers a hosted control's questions about its surroundings from one window handle, and lives by
 * COM reference counting. The control reaches both site interfaces through QueryInterface, then
 * asks for the window and its rectangles when it activates in place.
 */
#include "control_site.h"

HRESULT ControlSite::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // Both bases derive from IUnknown, so one of them has to serve for it each time: COM compares
  // IUnknown pointers to tell objects apart.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG ControlSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

ULONG ControlSite::Release() {
  // The count starts at 1 for the creator. It is kept in a local because the member is gone after
  // the delete.
  LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ControlSite::GetWindow(HWND* out) {
  if (!out) return E_POINTER;
  *out = m_window;
  return S_OK;
}

// No frame or document window of ours: the control sees only the unit's window.
HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                      RECT* clip, OLEINPLACEFRAMEINFO* info) {
  if (frame) *frame = nullptr;
  if (document) *document = nullptr;
  RECT client{};
  // Position and clip are both the whole client area, in the window's own coordinates.
  GetClientRect(m_window, &client);
  if (position) *position = client;
  if (clip) *clip = client;
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(m_window, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}
