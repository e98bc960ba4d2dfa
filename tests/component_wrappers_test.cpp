// The component wrappers against real components: a type library written
// here with CreateTypeLib2 ("com.run"), Wine's script control hosted on a
// form ("ocx.run"), and the texts "InitCtl2" answers when it cannot serve.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "builder_names.h"
#include "child_process.h"
#include "class_registry.h"
#include "library_info.h"
#include "loaded_units.h"
#include "object_peers.h"
#include "program_code.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_contract.h"

namespace {
using InitCtl2Fn = const char*(__stdcall*)(const char*, LibraryInfo**, uint32_t*);

std::string Braced(const GUID& guid) {
  wchar_t wide[40];
  StringFromGUID2(guid, wide, 40);
  return std::string(wide, wide + 38);
}

// The 32 digits a program's library list gives for a GUID.
std::string Digits(const GUID& guid) {
  std::string digits;
  for (char c : Braced(guid))
    if (c != '{' && c != '}' && c != '-') digits += c;
  return digits;
}

GUID NewGuid() {
  GUID guid;
  CoCreateGuid(&guid);
  return guid;
}

// A library of version 1.0, locale 0, with an interface and two classes
// implementing it by default: "Widget", creatable, and "Part", not.
struct WrittenTypeLibrary {
  GUID library = NewGuid(), widgetInterface = NewGuid(), widget = NewGuid(), part = NewGuid();

  bool Write(const std::string& path) const {
    std::wstring widePath(path.begin(), path.end());
    ICreateTypeLib2* lib = nullptr;
    if (CreateTypeLib2(SYS_WIN32, widePath.c_str(), &lib) != S_OK) return false;
    lib->SetGuid(library);
    lib->SetVersion(1, 0);
    lib->SetLcid(0);
    lib->SetName(const_cast<wchar_t*>(L"KovertWidgets"));
    ICreateTypeInfo* face = nullptr;
    lib->CreateTypeInfo(const_cast<wchar_t*>(L"IWidget"), TKIND_DISPATCH, &face);
    face->SetGuid(widgetInterface);
    ITypeInfo* faceInfo = nullptr;
    face->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&faceInfo));
    AddClass(lib, L"Widget", widget, TYPEFLAG_FCANCREATE, faceInfo);
    AddClass(lib, L"Part", part, 0, faceInfo);
    faceInfo->Release();
    face->Release();
    bool saved = lib->SaveAllChanges() == S_OK;
    lib->Release();
    return saved;
  }

  static void AddClass(ICreateTypeLib2* lib, const wchar_t* name, const GUID& id, UINT flags, ITypeInfo* face) {
    ICreateTypeInfo* type = nullptr;
    lib->CreateTypeInfo(const_cast<wchar_t*>(name), TKIND_COCLASS, &type);
    type->SetGuid(id);
    type->SetTypeFlags(flags);
    HREFTYPE ref = 0;
    type->AddRefTypeInfo(face, &ref);
    type->AddImplType(0, ref);
    type->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT);
    type->Release();
  }
};

bool RegisterFile(const std::string& path) {
  ITypeLib* loaded = nullptr;
  if (LoadTypeLibEx(std::wstring(path.begin(), path.end()).c_str(), REGKIND_REGISTER, &loaded) != S_OK) return false;
  loaded->Release();
  return true;
}

// A library written into the folder and registered for the test; its keys
// go when the test ends.
struct RegisteredTypeLibrary : WrittenTypeLibrary {
  kotest::RegistryLeftovers leftovers{"TypeLib\\" + Braced(library)};
  bool registered;
  RegisteredTypeLibrary(const kotest::TempDir& folder, const char* file)
      : registered(Write(folder.Path(file)) && RegisterFile(folder.Path(file))) {}
};

// A binding failure would wait in its message box: say it and end instead.
int __stdcall PrintFatalError(int, const char* text) {
  std::printf("fatal: %s\n", text);
  std::fflush(stdout);
  return 1;
}

struct Wrapper {
  HMODULE module;
  InitCtl2Fn initCtl2 = nullptr;
  explicit Wrapper(const char* name) : module(LoadLibraryA((kotest::FolderOfSelf() + "\\" + name).c_str())) {
    if (module) initCtl2 = reinterpret_cast<InitCtl2Fn>(reinterpret_cast<void*>(GetProcAddress(module, "InitCtl2")));
  }
  ~Wrapper() { FreeLibrary(module); }
};
}  // namespace

// The type library is unknown to Windows, so the binder registers it (the
// extra text gives its version and locale) and starts it once more; its
// creatable class becomes a data type with its interface id; shut-down
// removes the registration.
SCENARIO(ComponentWrappers, AnUnregisteredTypeLibraryBindsForTheRun) {
  kotest::TempDir folder;
  WrittenTypeLibrary written;
  ASSERT_TRUE(written.Write(folder.Path("widgets.tlb")));
  const std::string key = "TypeLib\\" + Braced(written.library);
  kotest::RegistryLeftovers leftovers{key};
  ASSERT_FALSE(kotest::ClassKeyExists(key));

  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&PrintFatalError);
  ImageBuilder b = kotest::NewProgram();
  b.addLibrary("@@widgets.tlb\r" + Digits(written.library) + "\r1\r0\r小部件\r1.0#0");
  b.code().ret();
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
  // Where the binder finds the bare file name (the loader moved elsewhere).
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Path().c_str()));

  LibraryInfo* library = nullptr;
  DataTypeInfo* widget = theApp.GetDataTypeInfo(LibraryTypeCode(2, 1), &library);
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(kotest::ClassKeyExists(key)) << "registered for the run";
  EXPECT_EQ(library->typeCount, 1) << "the class that cannot be created is no type";
  EXPECT_STREQ(widget->name, "Widget");
  EXPECT_EQ(widget->state, static_cast<uint32_t>(DTF_COM_OBJECT));
  EXPECT_STREQ(library->name, "KovertWidgets");
  GUID iid{};
  EXPECT_EQ(theApp.HandleRequest(REQ_GET_TYPE_IID, static_cast<int>(LibraryTypeCode(2, 1)), reinterpret_cast<int>(&iid)), 1);
  EXPECT_TRUE(IsEqualGUID(iid, written.widgetInterface)) << Braced(iid);
  EXPECT_EQ(theApp.HandleRequest(REQ_GET_TYPE_IID, static_cast<int>(LibraryTypeCode(2, 2)), reinterpret_cast<int>(&iid)), 0);

  theApp.Shutdown(0);
  EXPECT_FALSE(kotest::ClassKeyExists(key)) << "shut-down unregistered it";
  SetCurrentDirectoryA(kotest::FolderOfSelf().c_str());
}

// A registered library without extra text: the newest version and its
// locale are found; a second library is told apart by its own slot.
TEST(ComponentWrappers, TheNewestRegisteredVersionIsStarted) {
  kotest::TempDir folder;
  RegisteredTypeLibrary first(folder, "first.tlb"), second(folder, "second.tlb");
  ASSERT_TRUE(first.registered && second.registered);
  Wrapper com("com.run");
  ASSERT_NE(com.initCtl2, nullptr);
  LibraryInfo *infoA = nullptr, *infoB = nullptr;
  uint32_t dataA = 0, dataB = 0;
  EXPECT_EQ(com.initCtl2(Digits(first.library).c_str(), &infoA, &dataA), nullptr);
  EXPECT_EQ(com.initCtl2(Digits(second.library).c_str(), &infoB, &dataB), nullptr);
  ASSERT_TRUE(infoA && infoB);
  EXPECT_EQ(infoA->format, kLibraryInfoFormat);
  EXPECT_STREQ(infoA->guid, Digits(first.library).c_str());
  EXPECT_NE(dataA, dataB);
  GUID iid{};
  EXPECT_EQ(infoB->notify(LIBNOTIFY_GET_TYPE_IID, 0, reinterpret_cast<int>(&iid)), 1);
  EXPECT_TRUE(IsEqualGUID(iid, second.widgetInterface));
  EXPECT_EQ(infoA->notify(LIBNOTIFY_GET_TYPE_IID, 0, reinterpret_cast<int>(&iid)), 1);
  EXPECT_TRUE(IsEqualGUID(iid, first.widgetInterface));
  EXPECT_EQ(infoA->notify(LIBNOTIFY_UNLOAD, static_cast<int>(dataA), 0), 0);
  EXPECT_EQ(infoA->notify(LIBNOTIFY_GET_TYPE_IID, 0, reinterpret_cast<int>(&iid)), 0) << "unloaded";
  EXPECT_EQ(infoB->notify(LIBNOTIFY_UNLOAD, static_cast<int>(dataB), 0), 0);
  for (const GUID& g : {first.library, second.library}) UnRegisterTypeLib(g, 1, 0, 0, SYS_WIN32);
}

// What the wrappers answer for components they cannot serve; nothing is
// delivered with the text.
TEST(ComponentWrappers, AnswerWhyTheyCannotServe) {
  kotest::TempDir folder;
  RegisteredTypeLibrary missing(folder, "missing.tlb"), damaged(folder, "damaged.tlb"), cut(folder, "cut.tlb");
  ASSERT_TRUE(missing.registered && damaged.registered && cut.registered);
  DeleteFileA(folder.Path("missing.tlb").c_str());
  std::ofstream(folder.Path("damaged.tlb"), std::ios::binary | std::ios::trunc) << "neither a type library nor a module holding one";
  std::ifstream whole(folder.Path("cut.tlb"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  whole.close();
  ASSERT_GT(bytes.size(), 200u);
  std::ofstream(folder.Path("cut.tlb"), std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);

  struct Case {
    const char* module;
    std::string control;
    std::string answer;
  } cases[] = {
      {"ocx.run", "0123456789abcdef0123456789abcdef#extra", "组件“{01234567-89ab-cdef-0123-456789abcdef}”未在Windows系统中注册"},
      {"ocx.run", "12345", "组件数字签名“12345”无效"},
      {"com.run", "0123456789abcdef0123456789abcdef", "类型库“{01234567-89ab-cdef-0123-456789abcdef}”未在Windows系统中注册"},
      {"com.run", "0123456789abcdef0123456789abcdefX", "类型库数字签名“0123456789abcdef0123456789abcdefX”无效"},
      {"com.run", Digits(missing.library), "类型库“" + Braced(missing.library) + "”无法载入"},
      {"com.run", Digits(damaged.library) + "#1.0#0", "类型库“" + Braced(damaged.library) + "”无法载入"},
      {"com.run", Digits(damaged.library) + "#7.0#0", "类型库“" + Braced(damaged.library) + "”无法载入"},
      {"com.run", Digits(cut.library), "类型库“" + Braced(cut.library) + "”无法载入"},
  };
  for (const Case& c : cases) {
    Wrapper wrapper(c.module);
    ASSERT_NE(wrapper.initCtl2, nullptr) << c.module;
    auto* info = reinterpret_cast<LibraryInfo*>(1);
    uint32_t data = 1;
    const char* answer = wrapper.initCtl2(c.control.c_str(), &info, &data);
    EXPECT_STREQ(answer, c.answer.c_str()) << c.module << " " << c.control;
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(data, 0u);
  }
  // Unregistering reads the library once more.
  std::ofstream(folder.Path("cut.tlb"), std::ios::binary | std::ios::trunc) << bytes;
  for (const GUID& g : {missing.library, damaged.library, cut.library}) UnRegisterTypeLib(g, 1, 0, 0, SYS_WIN32);
}

namespace {
HRESULT CallByName(IDispatch* object, const wchar_t* name, WORD kind, VARIANT* argument, VARIANT* result) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<wchar_t*>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument, kind == DISPATCH_PROPERTYPUT ? &named : nullptr, 1,
                    kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr);
}

VARIANT Text(const wchar_t* text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}
}  // namespace

// The script control on a form: the unit's window hosts it, hands out its
// IUnknown, and lets go of it when the form goes.
SCENARIO(ComponentWrappers, TheScriptControlRunsOnAForm) {
  CLSID script{};
  ASSERT_EQ(CLSIDFromProgID(L"MSScriptControl.ScriptControl", &script), S_OK);
  constexpr uint32_t kWindow = WindowId(1), kUnit = UnitId(3);
  theApp.m_errorHandler = reinterpret_cast<uint32_t>(&PrintFatalError);
  ImageBuilder b = kotest::NewProgram();
  b.programType = 1;
  b.addLibrary("@msscript.ocx\r" + Digits(script) + "\r1\r0\r脚本控件");
  b.code().ret();
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), kotest::HiddenFormRecord("脚本", 10, 10, 200, 120));
  UnitRecordSpec unit;
  unit.typeCode = LibraryTypeCode(2, 1);
  unit.name = "脚本控件1";
  unit.left = 5;
  unit.top = 5;
  unit.width = 60;
  unit.height = 30;
  unit.flags = kUnitVisible;
  w.records.addUnit(kUnit, unit);
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);

  LoadWindowRecord load{kWindow, 0, 0};
  ASSERT_EQ(theApp.HandleRequest(REQ_LOAD_WINDOW, reinterpret_cast<int>(&load), 0), 0);
  DataTypeInfo* type = theApp.GetDataTypeInfo(LibraryTypeCode(2, 1), nullptr);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->state, static_cast<uint32_t>(DTF_WINDOW_UNIT | DTF_HOSTS_WINDOWS));
  EXPECT_EQ(type->propertyCount, 8);
  HWND host = kotest::UnitWindowOf(kWindow, kUnit);
  ASSERT_NE(host, nullptr);
  RECT r{};
  GetWindowRect(host, &r);
  EXPECT_EQ(r.right - r.left, 60);

  // A program reaches the control through the unit, by the object commands.
  {
    using namespace kotest::objects;
    Object script;
    ValueSlot unitArg = UnitRef(kWindow, kUnit, LibraryTypeCode(2, 1));
    ASSERT_EQ(AsInt(Call(kQueryInterface, {script.Arg(), unitArg})), 1);
    EXPECT_EQ(AsInt(Call(kObjSetProperty, {script.Arg(), Text("Language"), Text("VBScript")})), 1);
    EXPECT_EQ(AsDouble(Call(kObjRunNumMethod, {script.Arg(), Text("Eval"), Text("1+2")})), 3);
    EXPECT_EQ(LastError(), 0);
  }

  auto* control = reinterpret_cast<IUnknown*>(SendMessageA(host, UWM_GET_CONTROL_IUNKNOWN, 0, 0));
  ASSERT_NE(control, nullptr);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  VARIANT expression = Text(L"2*3"), result;
  VariantInit(&result);
  ASSERT_EQ(CallByName(dispatch, L"Eval", DISPATCH_METHOD, &expression, &result), S_OK);
  ASSERT_EQ(VariantChangeType(&result, &result, 0, VT_I4), S_OK);
  EXPECT_EQ(result.lVal, 6);
  VariantClear(&expression);

  // Only the test's reference is left once the form is gone.
  DestroyWindow(GetParent(host));
  EXPECT_FALSE(IsWindow(host));
  EXPECT_EQ(kotest::UnitObjectOf(kWindow, kUnit), nullptr) << "the unit's record forgot its window";
  EXPECT_EQ(dispatch->Release(), 0u);
}
