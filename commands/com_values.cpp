// The value <-> VARIANT table of com_values.h.
#include "com_values.h"

#include <cstdint>
#include <cstring>

#include "byte_buffer.h"
#include "code_page.h"
#include "helper_table.h"
#include "runtime_values.h"

namespace {
// Moves values between slots or variables and VARIANTs by looking up a row that pairs a value type
// with its VARTYPE and byte width. One direction coerces a temporary copy of the VARIANT to the
// row's VARTYPE before storing it; the other reads the raw bytes and builds a VARIANT, leaving
// objects to a separate routine that picks the interface. Describing a type library's types and
// making by-reference VARIANTs work without the table. VARIANTs filled with a text or an object
// carry their own string or reference, which the receiver has to clear.
struct TableRow {
  TypeCode type;
  VARTYPE vt;
  int bytes;  // the value's width in a slot or variable
};
constexpr TableRow kTable[] = {
    {TYPE_COMOBJECT, VT_UNKNOWN, 4}, {TYPE_VARIANT, VT_VARIANT, 4}, {TYPE_BOOL, VT_BOOL, 4},
    {TYPE_DATETIME, VT_DATE, 8},     {TYPE_TEXT, VT_BSTR, 4},       {TYPE_BYTE, VT_UI1, 1},
    {TYPE_SHORT, VT_I2, 2},          {TYPE_INT, VT_I4, 4},          {TYPE_INT64, VT_I4, 8},
    {TYPE_FLOAT, VT_R4, 4},          {TYPE_DOUBLE, VT_R8, 8},
};

// All object types share the TYPE_COMOBJECT row, so callers switch on row->type, not on the type
// they were given.
const TableRow* RowOf(TypeCode type) {
  if (type != TYPE_COMOBJECT && IsObjectValueType(type)) type = TYPE_COMOBJECT;
  for (const TableRow& row : kTable)
    if (row.type == type) return &row;
  return nullptr;
}

char* TextOfBstr(BSTR text) {
  // The buffer has to outlive the AllocText call, which reads the converted text.
  CByteBuffer buffer;
  return AllocText(text ? WideToAnsi(text, buffer) : nullptr);
}

// A variant or object variable's pointer, made when the variable has none.
template <typename T, typename Make>
T* VariableTarget(void* variable, Make make) {
  // A new block is written back into the variable, so later reads find the same one.
  auto** slot = static_cast<T**>(variable);
  if (!*slot) *slot = make();
  return *slot;
}
}  // namespace

VARTYPE VarTypeOfValueType(TypeCode type) {
  const TableRow* row = RowOf(type);
  return row ? row->vt : static_cast<VARTYPE>(VT_EMPTY);
}

int ValueWidthOfType(TypeCode type) {
  const TableRow* row = RowOf(type);
  return row ? row->bytes : 0;
}

bool VariantToValue(const VARIANT* source, TypeCode type, void* dest, bool byRef) {
  // Records are refused before the lookup, so even a variant variable cannot receive one.
  if (V_VT(source) == VT_RECORD) return false;
  const TableRow* row = RowOf(type);
  if (!row) return false;
  void* variable = byRef ? *static_cast<void**>(dest) : nullptr;
  if (byRef && !variable) return false;

  if (row->type == TYPE_VARIANT) {
    if (byRef) {
      // The variable keeps its VARIANT block; only the contents are replaced. VariantCopyInd
      // follows VT_BYREF, so the stored value does not point into the source's referenced
      // variable.
      VARIANT* target = VariableTarget<VARIANT>(variable, NewRuntimeVariant);
      VariantClear(target);
      VariantCopyInd(target, const_cast<VARIANT*>(source));
    } else {
      VARIANT* fresh = NewRuntimeVariant();
      VariantCopyInd(fresh, const_cast<VARIANT*>(source));
      std::memcpy(dest, &fresh, sizeof fresh);
    }
    return true;
  }

  VARIANT value;
  VariantInit(&value);
  // Coercion happens in a copy, leaving the source unchanged. For TYPE_INT64 the target is VT_I4,
  // so a double of 3000000000 overflows and gives false.
  if (FAILED(VariantCopyInd(&value, const_cast<VARIANT*>(source))) ||
      FAILED(VariantChangeType(&value, &value, 0, row->vt))) {
    VariantClear(&value);
    return false;
  }
  void* out = byRef ? variable : dest;
  switch (row->type) {
    case TYPE_COMOBJECT: {
      if (byRef) {
        ComObjectHolder* holder = VariableTarget<ComObjectHolder>(variable, [] { return NewComObjectHolder(nullptr); });
        // The temporary still holds its own reference here, so the new object survives releasing
        // the old one. The AddRef below balances the VariantClear at the end.
        ReleaseComObject(holder);
        holder->object = V_UNKNOWN(&value);
        if (holder->object) holder->object->AddRef();
      } else {
        ComObjectHolder* holder = NewComObjectHolder(V_UNKNOWN(&value));
        std::memcpy(dest, &holder, sizeof holder);
      }
      break;
    }
    case TYPE_BOOL: {
      int32_t flag = V_BOOL(&value) != 0 ? 1 : 0;
      std::memcpy(out, &flag, sizeof flag);
      break;
    }
    case TYPE_TEXT: {
      char* text = TextOfBstr(V_BSTR(&value));
      // The variable's old text is freed before its pointer is overwritten; a by-value slot has no
      // earlier text to free.
      if (byRef) HelperFree(*static_cast<char**>(variable));
      std::memcpy(out, &text, sizeof text);
      break;
    }
    case TYPE_INT64: {
      int64_t wide = V_I4(&value);
      std::memcpy(out, &wide, sizeof wide);
      break;
    }
    // The VARIANT's plain values share one union address, so copying row->bytes from V_UI1 fits
    // them all, from 1 byte for a byte to 8 for a date.
    default: std::memcpy(out, &V_UI1(&value), row->bytes); break;
  }
  VariantClear(&value);
  return true;
}

void ComObjectToVariant(VARTYPE wanted, const ComObjectHolder* holder, VARIANT* out) {
  VariantInit(out);
  V_VT(out) = VT_UNKNOWN;
  V_UNKNOWN(out) = nullptr;
  if (!holder) return;
  if (holder->record) {
    V_VT(out) = VT_RECORD;
    V_RECORD(out) = holder->record;
    // The holder's object is taken as the IRecordInfo without a QueryInterface, so it must already
    // be one whenever record is set. The record data is passed by pointer, not copied.
    V_RECORDINFO(out) = static_cast<IRecordInfo*>(static_cast<void*>(holder->object));
    if (holder->object) holder->object->AddRef();
    return;
  }
  if (!holder->object) return;
  if (wanted == VT_UNKNOWN) {
    V_UNKNOWN(out) = holder->object;
    holder->object->AddRef();
    return;
  }
  IDispatch* dispatch = nullptr;
  // QueryInterface has already added the reference handed out, so this branch needs no AddRef.
  if (SUCCEEDED(holder->object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch) {
    V_VT(out) = VT_DISPATCH;
    V_DISPATCH(out) = dispatch;
    return;
  }
  // A parameter that asks for IDispatch gets none; any other takes the
  // object as it is.
  if (wanted == VT_DISPATCH) return;
  V_UNKNOWN(out) = holder->object;
  holder->object->AddRef();
}

bool ValueToVariant(const ValueSlot& value, VARTYPE objectWanted, VARIANT* out) {
  VariantInit(out);
  TypeCode type = value.type & ~TYPE_ARRAY_FLAG;
  const TableRow* row = RowOf(type);
  if (!row) return false;
  const void* bytes = value.value;
  // With the flag set, the slot holds an address, and everything below reads from the variable
  // there.
  if (value.type & TYPE_ARRAY_FLAG) std::memcpy(&bytes, value.value, sizeof bytes);
  if (!bytes) return false;
  // The argument only supplies the type to read; its value is ignored.
  auto read = [bytes](auto zero) {
    decltype(zero) v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  };
  switch (row->type) {
    case TYPE_COMOBJECT: ComObjectToVariant(objectWanted, read(static_cast<ComObjectHolder*>(nullptr)), out); break;
    case TYPE_VARIANT:
      // A null variant pointer leaves out as VT_EMPTY and still counts as success.
      if (VARIANT* source = read(static_cast<VARIANT*>(nullptr))) VariantCopyInd(out, source);
      break;
    case TYPE_BOOL:
      V_VT(out) = VT_BOOL;
      V_BOOL(out) = read(int32_t{}) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case TYPE_TEXT: {
      CByteBuffer buffer;
      const char* text = read(static_cast<const char*>(nullptr));
      wchar_t* wide = text ? AnsiToWide(text, buffer) : nullptr;
      V_VT(out) = VT_BSTR;
      // A null text becomes an empty BSTR, not a null one.
      V_BSTR(out) = SysAllocString(wide ? wide : L"");
      break;
    }
    case TYPE_INT64:
      V_VT(out) = VT_I4;
      // Only the low 32 bits survive: 4294967297 becomes 1.
      V_I4(out) = static_cast<int32_t>(read(int64_t{}));
      break;
    default:
      V_VT(out) = row->vt;
      std::memcpy(&V_UI1(out), bytes, row->bytes);
      break;
  }
  return true;
}

// Recursion strips one layer at a time and ORs in its flag: a pointer to a safe array of VT_INT
// gives VT_I4 | VT_ARRAY | VT_BYREF, 0x6003.
VARTYPE TypeDescToVT(ITypeInfo* info, const TYPEDESC* desc) {
  switch (desc->vt) {
    case VT_INT: return VT_I4;
    case VT_UINT: return VT_UI4;
    case VT_PTR: return TypeDescToVT(info, desc->lptdesc) | VT_BYREF;
    case VT_SAFEARRAY: return TypeDescToVT(info, desc->lptdesc) | VT_ARRAY;
    case VT_CARRAY: return TypeDescToVT(info, &desc->lpadesc->tdescElem) | VT_ARRAY;
    case VT_USERDEFINED: {
      ITypeInfo* referred = nullptr;
      if (!info || FAILED(info->GetRefTypeInfo(desc->hreftype, &referred)) || !referred) return VT_UNKNOWN;
      VARTYPE vt = VT_UNKNOWN;
      TYPEATTR* attr = nullptr;
      if (SUCCEEDED(referred->GetTypeAttr(&attr)) && attr) {
        switch (attr->typekind) {
          case TKIND_ENUM: vt = VT_I4; break;
          case TKIND_DISPATCH: vt = VT_DISPATCH; break;
          // The alias's own references are relative to referred, so that is passed on instead of
          // info. tdescAlias lies inside attr, which may be released only afterwards.
          case TKIND_ALIAS: vt = TypeDescToVT(referred, &attr->tdescAlias); break;
          default: break;
        }
        referred->ReleaseTypeAttr(attr);
      }
      referred->Release();
      return vt;
    }
    default: return desc->vt;
  }
}

bool MakeByRefVariant(VARIANT* out, VARIANT* holder) {
  VARTYPE vt = V_VT(holder);
  // The comparisons use the whole VARTYPE, so one already carrying VT_BYREF or VT_ARRAY falls
  // outside the ranges and is refused, as are VT_EMPTY and VT_NULL.
  bool referable = (vt >= VT_I2 && vt <= VT_BOOL) || vt == VT_UNKNOWN || vt == VT_VARIANT ||
                   (vt >= VT_I1 && vt <= VT_UI4) || vt == VT_INT || vt == VT_UINT || vt == VT_HRESULT;
  if (!referable) return false;
  VariantInit(out);
  V_VT(out) = vt | VT_BYREF;
  // out points into holder and owns nothing, so holder must stay in place and alive while out is
  // used.
  V_BYREF(out) = vt == VT_VARIANT ? static_cast<void*>(holder) : static_cast<void*>(&V_UI1(holder));
  return true;
}
