// Making, attaching, copying, comparing and querying objects. An object
// argument is a pointer to its holder; a command that fills an object
// changes the holder the argument points to. These commands leave the
// thread's last object error as it was.
#include <objbase.h>
#include <oleauto.h>
#include <ole2.h>

#include <cstring>

#include "byte_buffer.h"
#include "code_page.h"
#include "com_holder.h"
#include "command_args.h"
#include "command_functions.h"
#include "library_info.h"
#include "object_args.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "type_library_file.h"
#include "window_objects.h"
#include "unit_contract.h"

using namespace cmdargs;

namespace {

// A braced text is a class or interface id; anything else a program id.
bool ClassIdOf(const char* text, CLSID* id) {
  CByteBuffer buffer;
  wchar_t* wide = AnsiToWide(text, buffer);
  // A failed conversion and an empty text both end here, so neither reaches the id lookups.
  if (!wide || !*wide) return false;
  return SUCCEEDED(*text == '{' ? CLSIDFromString(wide, id) : CLSIDFromProgID(wide, id));
}

// An instance of the class of that name in a type-library file; the library
// is registered for the file when the name carries a folder.
IUnknown* CreateFromTypeLibrary(const char* className, const char* file) {
  CByteBuffer fileBuffer, nameBuffer;
  wchar_t* path = AnsiToWide(file, fileBuffer);
  wchar_t* name = AnsiToWide(className, nameBuffer);
  ITypeLib* library = nullptr;
  // The file is checked before LoadTypeLib opens it; each failure up to here has nothing to
  // release yet.
  if (!path || !name || !TypeLibraryFileIsWhole(path) || FAILED(LoadTypeLib(path, &library)) || !library)
    return nullptr;
  IUnknown* object = nullptr;
  ITypeInfo* info = nullptr;
  MEMBERID id = 0;
  // Goes in as the room in info and id, one entry, and comes back as the number filled in, so 0
  // means the name was not found.
  USHORT found = 1;
  ULONG hash = LHashValOfNameSys(SYS_WIN32, LOCALE_USER_DEFAULT, name);
  if (SUCCEEDED(library->FindName(name, hash, &info, &id, &found)) && found == 1 && info) {
    // LoadTypeLib does not register a library given with a path, so that is done here, and only
    // once an instance was really made. A failed registration does not undo the object.
    if (SUCCEEDED(info->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object))) && object &&
        std::strchr(file, '\\'))
      RegisterTypeLib(library, path, nullptr);
    info->Release();
  }
  library->Release();
  return object;
}

IUnknown* CreateFromClass(const char* className) {
  CLSID id;
  if (!ClassIdOf(className, &id)) return nullptr;
  IUnknown* object = nullptr;
  constexpr DWORD kLocal = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
  HRESULT hr = CoCreateInstance(id, nullptr, kLocal | CLSCTX_REMOTE_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  // A system that rejects the remote-server flag answers E_INVALIDARG; only that answer is tried
  // again, with the local contexts alone. Other failures are final.
  if (hr == E_INVALIDARG) hr = CoCreateInstance(id, nullptr, kLocal, IID_IUnknown, reinterpret_cast<void**>(&object));
  return SUCCEEDED(hr) ? object : nullptr;
}

// The interface an object or control-hosting unit argument stands for, with
// no new reference; null when there is none.
IUnknown* SourceInterface(int argc, const ValueSlot* args, int i) {
  if (!ArgGiven(argc, args, i)) return nullptr;
  TypeCode type = args[i].type;
  if (IsObjectValueType(type)) {
    ComObjectHolder* holder = HolderArg(argc, args, i);
    return holder ? holder->object : nullptr;
  }
  constexpr uint32_t kHost = DTF_WINDOW_UNIT | DTF_HOSTS_WINDOWS;
  // Both flags must be set, hence the comparison with the whole mask; a window unit that hosts no
  // controls has no interface to give.
  if ((ArgTypeState(argc, args, i) & kHost) != kHost) return nullptr;
  UnitRef unit = ArgUnitRef(argc, args, i);
  // The way to the interface runs from the unit's two ids to its window object, then to the window
  // handle, which is asked by message. A zero at either of the first two steps ends it with null.
  int object = SendRequest(REQ_FIND_UNIT, static_cast<int>(unit.windowId), static_cast<int>(unit.unitId));
  HWND window = object ? HandleOfWindowObject(static_cast<uint32_t>(object)) : nullptr;
  if (!window) return nullptr;
  return reinterpret_cast<IUnknown*>(SendMessageA(window, UWM_GET_CONTROL_IUNKNOWN, 0, 0));
}
}  // namespace

extern "C" void __cdecl CmdObjCopy(ValueSlot*, int argc, ValueSlot* args) {
  ComObjectHolder* holder = HolderArg(argc, args, 0);
  const ComObjectHolder* source = HolderArg(argc, args, 1);
  if (!holder) return;
  // A missing or empty source makes the target empty too. The pointer is shared, so the target
  // takes its own reference below.
  holder->object = source ? source->object : nullptr;
  holder->record = nullptr;
  if (holder->object) holder->object->AddRef();
}

extern "C" void __cdecl CmdObjCreateObject(ValueSlot* result, int argc, ValueSlot* args) {
  const char* className = ArgText(argc, args, 1);
  const char* file = ArgText(argc, args, 2);
  IUnknown* object = nullptr;
  // A braced id is no name to look up in a library, so the file is then ignored. A library that
  // yields nothing also falls through to the class lookup.
  if (*className != '{' && *file) object = CreateFromTypeLibrary(className, file);
  if (!object) object = CreateFromClass(className);
  if (!object) return;
  // Puts the object into the running state before it is handed out; if that fails, the only
  // reference is dropped here and the holder stays as it was.
  if (FAILED(OleRun(object))) {
    object->Release();
    return;
  }
  // StoreObject takes over the reference in both outcomes, so no Release may follow.
  SetResultBool(result, StoreObject(HolderArg(argc, args, 0), object));
}

extern "C" void __cdecl CmdObjGetObject(ValueSlot* result, int argc, ValueSlot* args) {
  CLSID id;
  IUnknown* object = nullptr;
  // This only finds an instance that is already running and registered; it starts none.
  if (!ClassIdOf(ArgText(argc, args, 1), &id) || FAILED(GetActiveObject(id, nullptr, &object)) || !object) return;
  SetResultBool(result, StoreObject(HolderArg(argc, args, 0), object));
}

extern "C" void __cdecl CmdObjClear(ValueSlot*, int argc, ValueSlot* args) { ReleaseComObject(HolderArg(argc, args, 0)); }

extern "C" void __cdecl CmdObjIsEmpty(ValueSlot* result, int argc, ValueSlot* args) {
  const ComObjectHolder* holder = HolderArg(argc, args, 0);
  // An omitted argument counts as empty, just like a holder without an object.
  SetResultBool(result, !holder || !holder->object);
}

extern "C" void __cdecl CmdObjIsEqual(ValueSlot* result, int argc, ValueSlot* args) {
  const ComObjectHolder* a = HolderArg(argc, args, 0);
  const ComObjectHolder* b = HolderArg(argc, args, 1);
  IUnknown* first = a ? a->object : nullptr;
  IUnknown* second = b ? b->object : nullptr;
  // Two empty objects are equal; an empty and a filled one are not.
  if (!first || !second) {
    SetResultBool(result, !first && !second);
    return;
  }
  IUnknown* one = nullptr;
  IUnknown* two = nullptr;
  // COM promises one fixed pointer per object only for IUnknown, so two different interfaces of
  // the same object compare equal only after this query.
  bool same = SUCCEEDED(first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&one))) &&
              SUCCEEDED(second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&two))) && one == two;
  // The second query is skipped when the first fails, so each pointer is tested on its own.
  if (one) one->Release();
  if (two) two->Release();
  SetResultBool(result, same);
}

extern "C" void __cdecl CmdQueryInterface(ValueSlot* result, int argc, ValueSlot* args) {
  IID iid = IID_IUnknown;
  // An omitted id asks for IUnknown, but a given id that cannot be resolved ends the command
  // instead of falling back to it.
  if (ArgGiven(argc, args, 2) && !ClassIdOf(ArgText(argc, args, 2), &iid)) return;
  IUnknown* source = SourceInterface(argc, args, 1);
  IUnknown* answer = nullptr;
  // The new interface is obtained before StoreObject empties the target, so source and target may
  // be the same holder.
  if (!source || FAILED(source->QueryInterface(iid, reinterpret_cast<void**>(&answer))) || !answer) return;
  SetResultBool(result, StoreObject(HolderArg(argc, args, 0), answer));
}
