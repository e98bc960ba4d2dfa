// The smallest container a control needs to run in place in a unit's
// window: a client site and an in-place site that report the window and its
// client area and accept whatever the control asks.
#pragma once
#include <windows.h>
#include <ole2.h>

class ControlSite final : public IOleClientSite, public IOleInPlaceSite {
public:
  explicit ControlSite(HWND window) : m_window(window) {}

  // IUnknown
  HRESULT __stdcall QueryInterface(REFIID iid, void** out) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  // IOleClientSite
  HRESULT __stdcall SaveObject() override { return E_NOTIMPL; }
  HRESULT __stdcall GetMoniker(DWORD, DWORD, IMoniker** out) override;
  HRESULT __stdcall GetContainer(IOleContainer** out) override;
  HRESULT __stdcall ShowObject() override { return S_OK; }
  HRESULT __stdcall OnShowWindow(BOOL) override { return S_OK; }
  HRESULT __stdcall RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleWindow
  HRESULT __stdcall GetWindow(HWND* out) override;
  HRESULT __stdcall ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // IOleInPlaceSite
  HRESULT __stdcall CanInPlaceActivate() override { return S_OK; }
  HRESULT __stdcall OnInPlaceActivate() override { return S_OK; }
  HRESULT __stdcall OnUIActivate() override { return S_OK; }
  HRESULT __stdcall GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                     RECT* clip, OLEINPLACEFRAMEINFO* info) override;
  HRESULT __stdcall Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT __stdcall OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT __stdcall OnInPlaceDeactivate() override { return S_OK; }
  HRESULT __stdcall DiscardUndoState() override { return S_OK; }
  HRESULT __stdcall DeactivateAndUndo() override { return S_OK; }
  HRESULT __stdcall OnPosRectChange(const RECT*) override { return S_OK; }

private:
  ~ControlSite() = default;
  HWND m_window;
  LONG m_references = 1;
};
