/*
 * Ties the life of one COM control to a child window through a ControlHost record kept in the
 * window's user data. CreateControlUnit passes the record to WM_NCCREATE by way of
 * CreateWindowExA, then starts the control and has the runtime wrap the window. After that,
 * messages drive the record: WM_SIZE fits the control to the client area, WM_DESTROY closes it
 * while the window still exists, and WM_NCDESTROY tells the runtime and frees the record.
 */
#include "control_host.h"

#include <ocidl.h>

#include "control_site.h"
#include "request_codes.h"

namespace {
constexpr char kHostClass[] = "KovertControlHost";

// Each COM pointer here holds one reference, and null means that Start did not get that far; Close
// relies on this to undo a partial start.
struct ControlHost {
  LibraryNotifyFn request = nullptr;
  uint32_t windowId = 0, unitId = 0;
  uint32_t windowObject = 0;  // the runtime's object for our window
  ControlSite* site = nullptr;
  IUnknown* control = nullptr;
  IOleObject* oleObject = nullptr;
  IOleInPlaceObject* inPlace = nullptr;
  bool oleStarted = false;

  // Stops at the first step the control cannot do without and reports nothing: the window then
  // stays, without a working control.
  void Start(HWND window, const CLSID& clsid) {
    oleStarted = SUCCEEDED(OleInitialize(nullptr));
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&control))))
      return;
    if (FAILED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject)))) return;
    site = new ControlSite(window);
    // The site has to be set before activation, when the control asks it for the parent window and
    // the rectangles.
    oleObject->SetClientSite(site);
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
      // Gives a control that supports it its default state, as there is no saved state to load.
      persist->InitNew();
      persist->Release();
    }
    RECT client{};
    GetClientRect(window, &client);
    oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, window, &client);
    control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace));
    Resize(window);
  }

  // A WM_SIZE that comes before the in-place object exists is ignored, which is why Start ends
  // with a call of its own.
  void Resize(HWND window) {
    if (!inPlace) return;
    RECT client{};
    GetClientRect(window, &client);
    inPlace->SetObjectRects(&client, &client);
  }

  // Undoes Start in reverse: deactivate, close, detach the site, release. Cleared pointers make a
  // second call harmless.
  void Close() {
    if (inPlace) {
      inPlace->InPlaceDeactivate();
      inPlace->Release();
      inPlace = nullptr;
    }
    if (oleObject) {
      oleObject->Close(OLECLOSE_NOSAVE);
      oleObject->SetClientSite(nullptr);
      oleObject->Release();
      oleObject = nullptr;
    }
    if (control) control->Release();
    control = nullptr;
    if (site) site->Release();
    site = nullptr;
    // Has to follow the releases above, since the control's code needs OLE until then. It balances
    // a successful OleInitialize only.
    if (oleStarted) OleUninitialize();
    oleStarted = false;
  }

  // The window is gone: the unit's record forgets it, then the runtime's
  // object for it goes.
  void Forget() {
    if (!request) return;
    request(REQ_UNIT_DESTROYED, static_cast<int>(windowId), static_cast<int>(unitId));
    // Zero when the runtime never wrapped the window; then only the unit's record is told.
    if (windowObject) {
      request(REQ_DETACH_HWND, static_cast<int>(windowObject), 0);
      request(REQ_DELETE_WND_OBJECT, static_cast<int>(windowObject), 0);
    }
  }
};

LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<ControlHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      break;
    // The pointer is lent without AddRef: a receiver that keeps it must add its own reference.
    case UWM_GET_CONTROL_IUNKNOWN: return host ? reinterpret_cast<LRESULT>(host->control) : 0;
    case WM_SIZE:
      if (host) host->Resize(window);
      break;
    case WM_DESTROY:
      if (host) host->Close();
      break;
    case WM_NCDESTROY:
      // Cleared before the record is deleted, so a message arriving during Forget or later finds
      // no host.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (host) {
        host->Forget();
        delete host;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps C++ exceptions from passing through the system's frames that call the window procedure.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Handle(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// Looks the module up by an address inside it, which gives the DLL's own handle when this code is
// in a DLL. The reference count is unchanged, so nothing has to be freed.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&HostProc), &module);
  return module;
}

bool RegisterHostClass(HINSTANCE module) {
  WNDCLASSA existing;
  if (GetClassInfoA(module, kHostClass, &existing)) return true;
  WNDCLASSA c{};
  c.style = CS_DBLCLKS;
  c.lpfnWndProc = &HostProc;
  c.hInstance = module;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = kHostClass;
  return RegisterClassA(&c) != 0;
}
}  // namespace

void* CreateControlUnit(const CLSID& control, LibraryNotifyFn request, DWORD style, HWND parent, int controlId,
                        int x, int y, int width, int height, uint32_t windowId, uint32_t unitId) {
  HINSTANCE module = ThisModule();
  if (!request || !RegisterHostClass(module)) return nullptr;
  auto* host = new ControlHost;
  host->request = request;
  host->windowId = windowId;
  host->unitId = unitId;
  HWND window = CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | style, x, y, width,
                                height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(controlId)), module, host);
  if (!window) {
    delete host;
    return nullptr;
  }
  host->Start(window, control);
  host->windowObject = static_cast<uint32_t>(request(REQ_WRAP_HWND, reinterpret_cast<int>(window), 0));
  if (!host->windowObject) {
    // Destroying the window runs Close and Forget and deletes host through the messages, so host
    // must not be deleted here.
    DestroyWindow(window);
    return nullptr;
  }
  return reinterpret_cast<void*>(host->windowObject);
}
