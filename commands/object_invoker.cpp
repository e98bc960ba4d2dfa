// The member invoker: binds a name through the object's type information
// (member_binding.h), builds
// the arguments by the value table, with holding VARIANTs for by-reference
// parameters, calls IDispatch::Invoke and stores what comes back.
#include "object_invoker.h"

#include <objbase.h>
#include <oaidl.h>

#include <cstring>
#include <utility>
#include <vector>

#include "byte_buffer.h"
#include "code_page.h"
#include "com_values.h"
#include "command_args.h"
#include "member_binding.h"
#include "object_args.h"
#include "object_error.h"

using namespace cmdargs;

namespace {
// A COM pointer released at scope end.
template <typename T>
struct Held {
  T* p = nullptr;
  Held() = default;
  // Copying is barred because two copies would each release the same reference.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  // For calls that fill a pointer. An interface already held would be overwritten without a
  // release, so use it once per object.
  T** Out() { return &p; }
  T* operator->() const { return p; }
};

// The argument VARIANTs, the last argument first, each with a holding VARIANT
// that a by-reference slot points into; all cleared at the end.
struct CallArgs {
  // Sized once and never grown: by-reference slots keep addresses inside holds, which a
  // reallocation would leave dangling.
  std::vector<VARIANT> slots, holds;
  std::vector<bool> byRef;
  explicit CallArgs(int n) : slots(n), holds(n), byRef(n) {
    for (int i = 0; i < n; ++i) {
      VariantInit(&slots[i]);
      VariantInit(&holds[i]);
    }
  }
  ~CallArgs() {
    // Clearing a by-reference VARIANT does not free what it points to, so the held values need
    // their own pass.
    for (VARIANT& v : slots) VariantClear(&v);
    for (VARIANT& v : holds) VariantClear(&v);
  }
};

void MissingArgument(VARIANT* v) {
  V_VT(v) = VT_ERROR;
  V_ERROR(v) = DISP_E_PARAMNOTFOUND;
}

void MoveVariant(VARIANT* to, VARIANT* from) {
  // A bitwise move: ownership of strings, arrays and interfaces passes along without a copy. The
  // source is then set to empty so that only one side clears it; the target must own nothing
  // beforehand.
  std::memcpy(to, from, sizeof *to);
  VariantInit(from);
}

// Builds one argument into its slot (and holder); false for a value the
// table cannot pass.
bool MakeArgument(const ValueSlot& arg, const MemberParam& param, VARIANT* slot, VARIANT* hold, bool* byRef) {
  if (arg.type == 0) {
    MissingArgument(slot);
    return true;
  }
  VARTYPE base = param.vt & ~VT_BYREF;
  VARIANT made;
  if (!ValueToVariant(arg, base, &made)) return false;
  // A value that converts to an empty VARIANT is passed as a missing argument too.
  if (V_VT(&made) == VT_EMPTY) MissingArgument(&made);
  if (!(param.vt & VT_BYREF)) {
    MoveVariant(slot, &made);
    return true;
  }
  MoveVariant(hold, &made);
  *byRef = true;
  if ((base & VT_ARRAY) && (V_VT(hold) & VT_ARRAY)) {
    // The element type comes from the array actually held, not from the parameter's declaration,
    // so the slot describes the real data.
    V_VT(slot) = VT_ARRAY | VT_BYREF | (V_VT(hold) & VT_TYPEMASK);
    V_ARRAYREF(slot) = &V_ARRAY(hold);
    return true;
  }
  if (base == VT_VARIANT) {
    V_VT(slot) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(slot) = hold;
    return true;
  }
  // A typed reference must point to storage of exactly the declared type, so the held value is
  // converted in place first: a held VT_I4 of 5 for a VT_I2 parameter becomes a VT_I2 of 5.
  // Missing arguments and records skip this and go by value.
  if (V_VT(hold) != VT_ERROR && V_VT(hold) != VT_RECORD && SUCCEEDED(VariantChangeType(hold, hold, 0, base)) &&
      MakeByRefVariant(slot, hold))
    return true;
  // What cannot be referred to goes by value.
  *byRef = false;
  MoveVariant(slot, hold);
  return true;
}

int32_t ErrorOfInvoke(HRESULT hr) {
  switch (hr) {
    case DISP_E_BADPARAMCOUNT: return OBJERR_BAD_ARG_COUNT;
    case DISP_E_BADVARTYPE: return OBJERR_BAD_VARTYPE;
    case DISP_E_EXCEPTION: return OBJERR_EXCEPTION;
    case DISP_E_MEMBERNOTFOUND: return OBJERR_UNKNOWN_MEMBER;
    case DISP_E_NONAMEDARGS: return OBJERR_NO_NAMED_ARGS;
    case DISP_E_OVERFLOW: return OBJERR_OVERFLOW;
    case DISP_E_PARAMNOTFOUND: return OBJERR_PARAM_NOT_FOUND;
    case DISP_E_TYPEMISMATCH: return OBJERR_TYPE_MISMATCH;
    case DISP_E_PARAMNOTOPTIONAL: return OBJERR_PARAM_OMITTED;
    default: return OBJERR_OTHER;
  }
}

int32_t Invoke(ValueSlot* result, int argc, ValueSlot* args, InvokeMode mode) {
  CByteBuffer nameBuffer;
  // Converted first but tested only before binding, so an empty object or one without type
  // information is reported ahead of a bad name.
  wchar_t* name = AnsiToWide(ArgText(argc, args, 1), nameBuffer);
  const ComObjectHolder* holder = HolderArg(argc, args, 0);
  if (!holder || !holder->object) return OBJERR_EMPTY;

  Held<IDispatch> dispatch;
  if (FAILED(holder->object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Out()))) || !dispatch.p)
    return OBJERR_NO_DISPATCH;
  Held<ITypeInfo> info;
  if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Out())) || !info.p) return OBJERR_NO_TYPEINFO;
  MemberCall member;
  if (!name) return OBJERR_MEMBER_NOT_FOUND;
  if (int32_t error = BindMemberCall(info.p, name, mode, member)) return error;

  constexpr int kFirst = 2;
  // Omitted arguments at the end are not counted: with argc 5 and args[4] omitted, last becomes 3
  // and count 2.
  int last = argc - 1;
  while (last >= kFirst && args[last].type == 0) --last;
  int count = last >= kFirst ? last - kFirst + 1 : 0;
  // A member with a variable argument list has no upper limit.
  if (count > static_cast<int>(member.params.size()) && !member.variableList) return OBJERR_TOO_MANY_ARGS;

  CallArgs call(count);
  for (int i = 0; i < count; ++i) {
    // DISPPARAMS wants the arguments in reverse: of three, the first goes to slot 2 and the last
    // to slot 0.
    int at = count - 1 - i;
    bool byRef = false;
    // Leaving early is fine for the arguments already built; the destructor of call clears them.
    if (!MakeArgument(args[kFirst + i], member.ParamAt(i), &call.slots[at], &call.holds[at], &byRef))
      return OBJERR_ARG_TYPE;
    call.byRef[at] = byRef;
  }

  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{call.slots.data(), nullptr, static_cast<UINT>(count), 0};
  // A property write must name its new value DISPID_PROPERTYPUT. Named arguments come first in the
  // array, and slot 0 holds the last argument, which is the value.
  if (member.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT answer;
  VariantInit(&answer);
  UINT argError = 0;
  // No EXCEPINFO is requested, so an exception raised by the object is known only by its code.
  HRESULT hr = dispatch->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, member.flags, &params, &answer, nullptr,
                                &argError);
  int32_t error = OBJERR_NONE;
  if (FAILED(hr)) {
    error = ErrorOfInvoke(hr);
  } else {
    for (int i = 0; i < count; ++i) {
      int at = count - 1 - i;
      ValueSlot& arg = args[kFirst + i];
      // Written back only after a successful call, and only when the argument went by reference,
      // the parameter is marked as output and the caller passed a variable. Without the array
      // flag, the type is that of the variable itself.
      if (call.byRef[at] && (member.ParamAt(i).flags & PARAMFLAG_FOUT) && (arg.type & TYPE_ARRAY_FLAG))
        VariantToValue(&call.holds[at], arg.type & ~TYPE_ARRAY_FLAG, arg.value, true);
    }
    // The member has already run at this point, so this error does not mean that its effects
    // failed to happen.
    if (result->type != 0 && !VariantToValue(&answer, result->type, result->value, false))
      error = OBJERR_RESULT_TYPE;
  }
  VariantClear(&answer);
  return error;
}

// The empty value of the result's type.
void ResetResult(ValueSlot* result) {
  std::memset(result->value, 0, sizeof result->value);
  // Objects and variants are answered as pointers to storage of their own, so zeroed bytes are not
  // enough for them.
  if (IsObjectValueType(result->type)) SetSlotValue(result, NewComObjectHolder(nullptr));
  else if (result->type == TYPE_VARIANT) SetSlotValue(result, NewRuntimeVariant());
}
}  // namespace

void InvokeObjectMember(ValueSlot* result, int argc, ValueSlot* args, InvokeMode mode) {
  int32_t error = Invoke(result, argc, args, mode);
  if (error != OBJERR_NONE && result->type != 0) ResetResult(result);
  // Stored after success as well, which replaces the error of an earlier call with 0.
  SetObjError(error);
}
