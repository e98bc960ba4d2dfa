// Members are bound through ITypeComp::Bind, the member kinds a mode allows
// tried in order. Binding costs more than the call itself, so the thread's
// last binding is kept with a reference to its type information (the
// pointer cannot then stand for another type).
#include "member_binding.h"

#include <string>

#include "com_values.h"
#include "object_error.h"
#include "runtime_app.h"

namespace {
// What ITypeComp::Bind answered, released with the type information it came from.
struct Binding {
  ITypeInfo* info = nullptr;
  DESCKIND kind = DESCKIND_NONE;
  BINDPTR bound{};
  Binding() = default;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;
  ~Binding() { Reset(); }
  void Reset() {
    switch (kind) {
      case DESCKIND_FUNCDESC: info->ReleaseFuncDesc(bound.lpfuncdesc); break;
      case DESCKIND_VARDESC:
      case DESCKIND_IMPLICITAPPOBJ: info->ReleaseVarDesc(bound.lpvardesc); break;
      case DESCKIND_TYPECOMP: bound.lptcomp->Release(); break;
      default: break;
    }
    kind = DESCKIND_NONE;
    if (info) info->Release();
    info = nullptr;
  }
};

// The member kinds each mode tries, in order; 0 ends a list.
constexpr WORD kKinds[][5] = {
    {},
    {INVOKE_PROPERTYGET, INVOKE_FUNC},
    {INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF, INVOKE_FUNC},
    {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF},
};

bool Bind(ITypeComp* comp, const wchar_t* name, InvokeMode mode, Binding& binding) {
  auto* text = const_cast<LPOLESTR>(name);
  ULONG hash = LHashValOfNameSys(SYS_WIN32, LOCALE_USER_DEFAULT, text);
  for (WORD kind : kKinds[mode]) {
    if (!kind) break;
    if (SUCCEEDED(comp->Bind(text, hash, kind, &binding.info, &binding.kind, &binding.bound)) &&
        binding.kind != DESCKIND_NONE)
      return true;
    binding.Reset();
  }
  return false;
}

bool Describe(const Binding& binding, InvokeMode mode, MemberCall& member) {
  ITypeInfo* info = binding.info;
  if (binding.kind == DESCKIND_FUNCDESC) {
    const FUNCDESC* f = binding.bound.lpfuncdesc;
    member.id = f->memid;
    member.flags = static_cast<WORD>(f->invkind);
    for (int i = 0; i < f->cParams; ++i)
      member.params.push_back({TypeDescToVT(info, &f->lprgelemdescParam[i].tdesc),
                               f->lprgelemdescParam[i].paramdesc.wParamFlags});
    member.variableList = f->cParamsOpt == -1 && f->cParams > 0;
    return true;
  }
  if (binding.kind == DESCKIND_VARDESC || binding.kind == DESCKIND_IMPLICITAPPOBJ) {
    const VARDESC* v = binding.bound.lpvardesc;
    member.id = v->memid;
    member.flags = DISPATCH_PROPERTYGET;
    if (mode == INVOKE_SET) {
      VARTYPE vt = TypeDescToVT(info, &v->elemdescVar.tdesc);
      member.params.push_back({vt, v->elemdescVar.paramdesc.wParamFlags});
      bool byReference = vt == VT_UNKNOWN || vt == VT_DISPATCH || (vt & VT_ARRAY);
      member.flags = byReference ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    }
    return true;
  }
  return false;
}

struct LastBinding {
  ITypeInfo* info = nullptr;  // one reference held
  InvokeMode mode{};
  std::wstring name;
  MemberCall member;
  LastBinding() = default;
  LastBinding(const LastBinding&) = delete;
  LastBinding& operator=(const LastBinding&) = delete;
  // At the process's end the server may already be gone: nothing to give back then.
  ~LastBinding() {
    if (info && !theApp.m_inDllDetach) info->Release();
  }
  void Keep(ITypeInfo* kept, InvokeMode keptMode, const wchar_t* keptName, MemberCall&& call) {
    kept->AddRef();
    if (info) info->Release();
    info = kept;
    mode = keptMode;
    name = keptName;
    member = std::move(call);
  }
};

thread_local LastBinding lastBinding;
}  // namespace

int32_t BindMemberCall(ITypeInfo* info, const wchar_t* name, InvokeMode mode, MemberCall& call) {
  LastBinding& last = lastBinding;
  if (last.info == info && last.mode == mode && last.name == name) {
    call = last.member;
    return OBJERR_NONE;
  }
  ITypeComp* comp = nullptr;
  if (FAILED(info->GetTypeComp(&comp)) || !comp) return OBJERR_NO_TYPEINFO;
  Binding binding;
  bool found = Bind(comp, name, mode, binding) && Describe(binding, mode, call);
  comp->Release();
  if (!found) return OBJERR_MEMBER_NOT_FOUND;
  last.Keep(info, mode, name, MemberCall(call));
  return OBJERR_NONE;
}
