// Object holders and runtime-heap VARIANTs: the pieces of the object model
// that the request dispatcher serves.
#include "com_holder.h"

#include "helper_table.h"
#include "library_info.h"
#include "runtime_app.h"

void ReleaseComObject(void* value) {
  auto* holder = static_cast<ComObjectHolder*>(value);
  if (!holder) return;
  if (holder->object) {
    // When both fields are set, object is the IRecordInfo that describes record, so the record is
    // destroyed first: the Release below may drop the last reference to that description.
    if (holder->record) {
      static_cast<IRecordInfo*>(static_cast<void*>(holder->object))->RecordDestroy(holder->record);
      holder->record = nullptr;
    }
    holder->object->Release();
    // Clearing the fields makes a second call do nothing. The holder's own memory is not freed
    // here.
    holder->object = nullptr;
  } else if (holder->record) {
    HelperFree(holder->record);
    holder->record = nullptr;
  }
}

int IsComObjectType(TypeCode type) {
  const DataTypeInfo* info = theApp.GetDataTypeInfo(type, nullptr);
  // A type code without a DataTypeInfo gives 0, and the state is not read.
  return info && (DataTypeState(info) & DTF_COM_OBJECT) ? 1 : 0;
}

ComObjectHolder* NewComObjectHolder(IUnknown* object) {
  auto* holder = static_cast<ComObjectHolder*>(HelperAlloc(sizeof(ComObjectHolder)));
  holder->object = object;
  holder->record = nullptr;
  // This reference is the one ReleaseComObject gives back.
  if (object) object->AddRef();
  return holder;
}

VARIANT* NewRuntimeVariant() {
  auto* v = static_cast<VARIANT*>(HelperAlloc(sizeof(VARIANT)));
  static_assert(sizeof(VARIANT) == 16);
  ZeroMemory(v, sizeof *v);
  return v;
}
