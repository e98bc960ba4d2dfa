// The value of an object (the core type 对象): a pointer to an 8-byte holder
// on the runtime heap that compiled code, the request dispatcher and support
// libraries share, so its layout is fixed. A variant (变体型) is a pointer to
// a 16-byte VARIANT on the runtime heap.
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include <cstddef>

#include "core_data_types.h"
#include "value_slot.h"

constexpr TypeCode TYPE_COMOBJECT = CORE_COM_OBJECT;
constexpr TypeCode TYPE_VARIANT = CORE_VARIANT;

struct ComObjectHolder {
  IUnknown* object;  // one reference held; null for an empty object
  void* record;      // VT_RECORD data whose IRecordInfo is the object field, or null
};
static_assert(sizeof(ComObjectHolder) == 8);
static_assert(offsetof(ComObjectHolder, object) == 0);
static_assert(offsetof(ComObjectHolder, record) == 4);

// Empties a holder (REQ_RELEASE_OBJECT): a held record is destroyed through
// its IRecordInfo (or freed from the runtime heap when there is none), then
// the interface released. Null does nothing.
void ReleaseComObject(void* holder);

// 1 when the type's state carries DTF_COM_OBJECT: a support library's type
// whose values are holders too.
int IsComObjectType(TypeCode type);
// The core object type or a type of that kind.
inline bool IsObjectValueType(TypeCode type) { return type == TYPE_COMOBJECT || IsComObjectType(type); }

// A new holder on the runtime heap taking a new reference to object (which
// may be null: an empty holder).
ComObjectHolder* NewComObjectHolder(IUnknown* object);
// A new zeroed (VT_EMPTY) VARIANT on the runtime heap.
VARIANT* NewRuntimeVariant();
