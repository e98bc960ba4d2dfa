// The "cominf" helper module (cominf.run): "ShowObjInf" shows what an object
// offers in a message box: its type's name, then its methods and its
// properties by name, one a line, as its IDispatch type information gives
// them. Restricted and hidden members are left out; long lists are cut.
// A null object shows nothing.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// More lines than this do not fit on a screen.
constexpr size_t kMostMemberLines = 40;

struct ObjectMembers {
  std::wstring typeName;
  std::vector<std::wstring> methods;
  std::vector<std::wstring> properties;
};

std::wstring MemberName(ITypeInfo* info, MEMBERID id) {
  BSTR name = nullptr;
  if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr)) || !name) return {};
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

void AddOnce(std::vector<std::wstring>& names, std::wstring name) {
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

void ReadFunctions(ITypeInfo* info, const TYPEATTR& attr, ObjectMembers* out) {
  for (UINT i = 0; i < attr.cFuncs; ++i) {
    FUNCDESC* func = nullptr;
    if (FAILED(info->GetFuncDesc(i, &func)) || !func) continue;
    if (!(func->wFuncFlags & (FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN)))
      AddOnce(func->invkind == INVOKE_FUNC ? out->methods : out->properties, MemberName(info, func->memid));
    info->ReleaseFuncDesc(func);
  }
  for (UINT i = 0; i < attr.cVars; ++i) {
    VARDESC* var = nullptr;
    if (FAILED(info->GetVarDesc(i, &var)) || !var) continue;
    if (!(var->wVarFlags & (VARFLAG_FRESTRICTED | VARFLAG_FHIDDEN))) AddOnce(out->properties, MemberName(info, var->memid));
    info->ReleaseVarDesc(var);
  }
}

// False when the object has no type information to read.
bool ReadMembers(IUnknown* object, ObjectMembers* out) {
  IDispatch* dispatch = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch) return false;
  ITypeInfo* info = nullptr;
  UINT count = 0;
  bool ok = SUCCEEDED(dispatch->GetTypeInfoCount(&count)) && count > 0 &&
            SUCCEEDED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) && info;
  dispatch->Release();
  if (!ok) return false;
  TYPEATTR* attr = nullptr;
  ok = SUCCEEDED(info->GetTypeAttr(&attr)) && attr;
  if (ok) {
    out->typeName = MemberName(info, MEMBERID_NIL);
    ReadFunctions(info, *attr, out);
    info->ReleaseTypeAttr(attr);
  }
  info->Release();
  return ok;
}

std::wstring Listing(const ObjectMembers& members) {
  std::wstring text = L"类型：" + members.typeName + L"\n";
  size_t lines = 0, total = members.methods.size() + members.properties.size();
  auto section = [&](const wchar_t* heading, const std::vector<std::wstring>& names) {
    if (names.empty() || lines >= kMostMemberLines) return;
    text += L"\n";
    text += heading;
    for (const std::wstring& name : names) {
      if (lines == kMostMemberLines) break;
      ++lines;
      text += L"\n    " + name;
    }
  };
  section(L"方法：", members.methods);
  section(L"属性：", members.properties);
  if (total > kMostMemberLines) text += L"\n    ……（另有 " + std::to_wstring(total - kMostMemberLines) + L" 个成员）";
  return text;
}
}  // namespace

extern "C" void __stdcall ShowObjInf(IUnknown* object) {
  if (!object) return;
  try {
    ObjectMembers members;
    if (ReadMembers(object, &members)) {
      std::wstring title = members.typeName.empty() ? L"对象" : members.typeName;
      MessageBoxW(nullptr, Listing(members).c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    } else {
      MessageBoxW(nullptr, L"该对象没有类型信息", L"对象", MB_OK | MB_ICONINFORMATION);
    }
  } catch (...) {
    // No exception leaves the module: the caller's frames cannot be unwound.
  }
}
