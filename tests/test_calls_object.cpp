// The test object of test_calls_object.h.
#include "test_calls_object.h"

#include <string>
#include <vector>

namespace kotest::objects {
namespace {
// Both QueryInterface and the type description use this id, so the two speak of the same
// interface.
const IID kTestCallsIid = {0x2f7c9a10, 0x5b3e, 0x4d21, {0x8c, 0x6a, 0x11, 0x42, 0x9e, 0x07, 0xd3, 0x5b}};

// A COM object laid out by hand: callers find the function table through the object's first
// pointer, so vtable must stay the first field.
struct TestCalls {
  const void* const* vtable;
  LONG refs;
  LONG total;
};

// The methods are plain functions that take the object as an explicit first argument, as a COM
// call passes it. Success adds a reference that the caller must release.
HRESULT __stdcall QueryInterface(TestCalls* self, REFIID iid, void** out) {
  if (iid != IID_IUnknown && iid != kTestCallsIid) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  ++self->refs;
  return S_OK;
}
ULONG __stdcall AddRef(TestCalls* self) { return ++self->refs; }
ULONG __stdcall Release(TestCalls* self) {
  // The count is kept in a local because self may be gone by the return.
  LONG left = --self->refs;
  if (left == 0) delete self;
  return left;
}
HRESULT __stdcall Twice(TestCalls*, LONG x, LONG* y) {
  *y = 2 * x;
  return S_OK;
}
// An omitted b arrives as VT_ERROR (10) holding DISP_E_PARAMNOTFOUND and gives 0x1000A; a long
// gives VT_I4, 3.
HRESULT __stdcall Middle(TestCalls*, LONG, VARIANT b, LONG, LONG* kind) {
  *kind = V_VT(&b) | (V_VT(&b) == VT_ERROR && V_ERROR(&b) == DISP_E_PARAMNOTFOUND ? 0x10000 : 0);
  return S_OK;
}
HRESULT __stdcall Sum(TestCalls* self, SAFEARRAY* values) {
  // These bounds make the loop run zero times if the calls below cannot fill them in.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(values, 1, &low);
  SafeArrayGetUBound(values, 1, &high);
  self->total = 0;
  for (LONG i = low; i <= high; ++i) {
    VARIANT v;
    VariantInit(&v);
    SafeArrayGetElement(values, &i, &v);
    // Values that do not convert are left out: 1, "2" and "x" total 2 + 1 = 3. v is a copy, so
    // converting it in place leaves the array alone.
    if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4))) self->total += V_I4(&v);
    VariantClear(&v);
  }
  return S_OK;
}
HRESULT __stdcall Total(TestCalls* self, LONG* total) {
  *total = self->total;
  return S_OK;
}
HRESULT __stdcall Fail(TestCalls*, LONG*) { return E_FAIL; }
HRESULT __stdcall Echo(TestCalls*, VARIANT* v) {
  // Frees what the caller passed in before it is overwritten; the new string then belongs to the
  // caller.
  VariantClear(v);
  V_VT(v) = VT_BSTR;
  V_BSTR(v) = SysAllocString(L"\u56DE");
  return S_OK;
}
HRESULT __stdcall Rename(TestCalls*, BSTR* s) {
  // The text is copied before the old string is freed. A null BSTR counts as empty and becomes
  // "!".
  std::wstring text = std::wstring(*s ? *s : L"") + L"!";
  SysFreeString(*s);
  *s = SysAllocString(text.c_str());
  return S_OK;
}

// IUnknown's three functions come first, then the methods in the order DescribeInterface lists
// them. Changing one order without the other makes calls land in the wrong function.
const void* const kVtable[] = {
    reinterpret_cast<const void*>(QueryInterface), reinterpret_cast<const void*>(AddRef),
    reinterpret_cast<const void*>(Release),        reinterpret_cast<const void*>(Twice),
    reinterpret_cast<const void*>(Middle),         reinterpret_cast<const void*>(Sum),
    reinterpret_cast<const void*>(Total),          reinterpret_cast<const void*>(Fail),
    reinterpret_cast<const void*>(Echo),           reinterpret_cast<const void*>(Rename),
};

TYPEDESC kLong{{}, VT_I4};
TYPEDESC kVariant{{}, VT_VARIANT};
TYPEDESC kBstr{{}, VT_BSTR};

// pointee is what a VT_PTR points to or a VT_SAFEARRAY holds. Only its address is kept, so it must
// outlive the description's making.
ELEMDESC Param(VARTYPE vt, USHORT flags, TYPEDESC* pointee = nullptr) {
  ELEMDESC e{};
  e.tdesc.vt = vt;
  if (pointee) e.tdesc.lptdesc = pointee;
  e.paramdesc.wParamFlags = flags;
  return e;
}

// names holds the method's own name and then one for each parameter. An optional of -1 marks a
// last parameter that gathers any number of arguments.
struct Method {
  std::vector<const wchar_t*> names;
  std::vector<ELEMDESC> params;
  SHORT optional = 0;
};

ITypeInfo* DescribeInterface() {
  ICreateTypeLib2* library = nullptr;
  // The library lives in memory: no file is written under this name, as nothing saves it.
  if (FAILED(CreateTypeLib2(SYS_WIN32, L"test_calls.tlb", &library))) return nullptr;
  ICreateTypeInfo* created = nullptr;
  library->CreateTypeInfo(const_cast<LPOLESTR>(L"ITestCalls"), TKIND_INTERFACE, &created);
  created->SetGuid(kTestCallsIid);
  ITypeLib* standard = nullptr;
  ITypeInfo* unknown = nullptr;
  HREFTYPE base = 0;
  // The standard library supplies the description of IUnknown, which the new interface names as
  // its base.
  LoadTypeLib(L"stdole2.tlb", &standard);
  standard->GetTypeInfoOfGuid(IID_IUnknown, &unknown);
  created->AddRefTypeInfo(unknown, &base);
  created->AddImplType(0, base);
  unknown->Release();
  standard->Release();

  constexpr USHORT in = PARAMFLAG_FIN, out = PARAMFLAG_FOUT, ret = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
  std::vector<Method> methods = {
      {{L"Twice", L"x", L"y"}, {Param(VT_I4, in), Param(VT_PTR, out, &kLong)}},
      {{L"Middle", L"a", L"b", L"c", L"kind"},
       {Param(VT_I4, in), Param(VT_VARIANT, in | PARAMFLAG_FOPT), Param(VT_I4, in), Param(VT_PTR, ret, &kLong)}},
      {{L"Sum", L"values"}, {Param(VT_SAFEARRAY, in, &kVariant)}, -1},
      {{L"Total", L"total"}, {Param(VT_PTR, ret, &kLong)}},
      {{L"Fail", L"never"}, {Param(VT_PTR, ret, &kLong)}},
      {{L"Echo", L"v"}, {Param(VT_PTR, in | out, &kVariant)}},
      {{L"Rename", L"s"}, {Param(VT_PTR, in | out, &kBstr)}},
  };
  for (UINT i = 0; i < methods.size(); ++i) {
    Method& m = methods[i];
    FUNCDESC f{};
    f.memid = static_cast<MEMBERID>(0x60020000 + i);
    f.funckind = FUNC_PUREVIRTUAL;
    f.invkind = INVOKE_FUNC;
    f.callconv = CC_STDCALL;
    f.cParams = static_cast<SHORT>(m.params.size());
    f.cParamsOpt = m.optional;
    // Slots 0 to 2 are IUnknown's, so Twice (i = 0) sits in slot 3, at byte 12 with 4-byte
    // pointers.
    f.oVft = static_cast<SHORT>((3 + i) * sizeof(void*));
    f.lprgelemdescParam = m.params.data();
    f.elemdescFunc.tdesc.vt = VT_HRESULT;
    created->AddFuncDesc(i, &f);
    created->SetFuncAndParamNames(i, const_cast<LPOLESTR*>(m.names.data()), static_cast<UINT>(m.names.size()));
  }
  created->LayOut();
  ITypeInfo* info = nullptr;
  // This takes a reference of its own, so info outlives the two releases below; the caller
  // releases it.
  created->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&info));
  created->Release();
  library->Release();
  return info;
}
}  // namespace

IUnknown* NewTestCallsObject() {
  ITypeInfo* info = DescribeInterface();
  if (!info) return nullptr;
  // The dispatcher calls into the object for as long as it lives; the
  // test process keeps it.
  auto* object = new TestCalls{kVtable, 1, 0};
  IUnknown* dispatch = nullptr;
  HRESULT hr = CreateStdDispatch(nullptr, object, info, &dispatch);
  info->Release();
  return SUCCEEDED(hr) ? dispatch : nullptr;
}
}  // namespace kotest::objects
