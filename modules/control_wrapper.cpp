// "ocx.run": starts a registered ActiveX control as a support library with
// one window-unit type; each unit of it hosts an instance of the control.
// The extra text of the component text is not needed. The wrapper data word
// is the library's slot number plus one.
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "control_host.h"
#include "core_data_types.h"
#include "property_types.h"
#include "unit_contract.h"
#include "wrapper_support.h"

namespace {
constexpr char kKind[] = "组件";

struct DescribedControl {
  CLSID clsid{};
  std::string guid, name;
  PropertyInfo properties[kCommonPropertyCount]{};
  DataTypeInfo type{};
  LibraryInfo info{};
};

std::mutex g_lock;
std::unique_ptr<DescribedControl> g_controls[wrapper::kSlotCount];
// The runtime's request function, the same for every library it binds.
LibraryNotifyFn g_request = nullptr;

int __stdcall Notify(int slot, int code, int p1, int p2);
void* __stdcall InterfaceOf(int slot, int service);
void* __stdcall Create(int slot, const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                       int x, int y, int width, int height, uint32_t windowId, uint32_t unitId, HWND designHost,
                       int designFlag);

constexpr auto kSlots = std::make_integer_sequence<int, wrapper::kSlotCount>{};
constexpr auto kNotify = wrapper::SlotEntries<&Notify, int, int, int, int>::Make(kSlots);
constexpr auto kInterface = wrapper::SlotEntries<&InterfaceOf, void*, int>::Make(kSlots);
constexpr auto kCreate = wrapper::SlotEntries<&Create, void*, const void*, int, DWORD, HWND, int, HMENU, int, int,
                                              int, int, uint32_t, uint32_t, HWND, int>::Make(kSlots);

int __stdcall Notify(int slot, int code, int p1, int) {
  switch (code) {
    case LIBNOTIFY_SET_REQUEST_FN: g_request = reinterpret_cast<LibraryNotifyFn>(p1); return 0;
    case LIBNOTIFY_UNLOAD: {
      std::lock_guard<std::mutex> hold(g_lock);
      if (p1 == slot + 1) g_controls[slot].reset();
      return 0;
    }
    default: return -1;
  }
}

// The unit has no properties of its own: the runtime serves the common ones.
void* __stdcall InterfaceOf(int slot, int service) {
  return service == UNIT_CREATE ? reinterpret_cast<void*>(kCreate[slot]) : nullptr;
}

void* __stdcall Create(int slot, const void*, int, DWORD style, HWND parent, int controlId, HMENU, int x, int y,
                       int width, int height, uint32_t windowId, uint32_t unitId, HWND, int) {
  CLSID clsid;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_controls[slot]) return nullptr;
    clsid = g_controls[slot]->clsid;
  }
  return CreateControlUnit(clsid, g_request, style, parent, controlId, x, y, width, height, windowId, unitId);
}

// Left, top, width, height, tag, visible, disabled, mouse pointer.
constexpr uint16_t kCommonTypes[kCommonPropertyCount] = {
    PROP_TYPE_INT, PROP_TYPE_INT, PROP_TYPE_INT, PROP_TYPE_INT,
    PROP_TYPE_TEXT, PROP_TYPE_BOOL, PROP_TYPE_BOOL, PROP_TYPE_CURSOR,
};

// The class's own name in the registry, else its braced id.
std::string ClassName(const std::string& braced) {
  char name[256] = {};
  LONG size = sizeof name;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + braced).c_str(), name, &size) == ERROR_SUCCESS && name[0])
    return name;
  return braced;
}

// The control can be made here: its class object is there to be had.
bool CanCreate(const CLSID& clsid) {
  bool started = SUCCEEDED(OleInitialize(nullptr));
  IClassFactory* factory = nullptr;
  HRESULT result = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory));
  if (factory) factory->Release();
  if (started) OleUninitialize();
  return SUCCEEDED(result);
}

void Describe(const wrapper::ComponentText& text, DescribedControl* out) {
  out->guid = text.digits;
  out->name = ClassName(text.braced);
  for (int i = 0; i < kCommonPropertyCount; ++i) {
    PropertyInfo& p = out->properties[i];
    p.name = p.englishName = p.explanation = "";
    p.type = kCommonTypes[i];
    p.state = 0xE000;
  }
  DataTypeInfo& type = out->type;
  type.name = type.englishName = out->name.c_str();
  type.explanation = "";
  type.state = DTF_WINDOW_UNIT | DTF_HOSTS_WINDOWS;
  type.propertyCount = kCommonPropertyCount;
  type.properties = out->properties;
  LibraryInfo& info = out->info;
  info.format = kLibraryInfoFormat;
  info.guid = out->guid.c_str();
  info.versionMajor = 1;
  info.needCoreMajor = 1;
  info.name = out->name.c_str();
  info.language = 1;
  info.explanation = "";
  info.typeCount = 1;
  info.types = &out->type;
}
}  // namespace

extern "C" const char* __stdcall InitCtl2(const char* control, LibraryInfo** info, uint32_t* wrapperData) {
  wrapper::ComponentText text;
  if (const char* answer = wrapper::CheckComponent(control, kKind, "CLSID", info, wrapperData, &text)) return answer;
  auto described = std::make_unique<DescribedControl>();
  std::wstring wide(text.braced.begin(), text.braced.end());
  if (CLSIDFromString(wide.c_str(), &described->clsid) != S_OK || !CanCreate(described->clsid))
    return wrapper::Answer("%s“%s”无法创建", kKind, text.braced);
  Describe(text, described.get());

  std::lock_guard<std::mutex> hold(g_lock);
  int slot = 0;
  while (slot < wrapper::kSlotCount && g_controls[slot]) ++slot;
  if (slot == wrapper::kSlotCount) return wrapper::Answer("%s“%s”无法创建：同时载入的控件过多", kKind, text.braced);
  described->info.notify = kNotify[slot];
  described->type.interfaceFn = kInterface[slot];
  if (info) *info = &described->info;
  if (wrapperData) *wrapperData = static_cast<uint32_t>(slot + 1);
  g_controls[slot] = std::move(described);
  return nullptr;
}
