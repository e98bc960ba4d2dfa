// Objects and variants for the object-command tests: a fixture with OLE
// initialised, holders the test owns, calls by command number, and the
// VARIANT a variant result points at.
#pragma once
#include <gtest/gtest.h>

#include <objbase.h>
#include <oaidl.h>
#include <ole2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_slots.h"
#include "com_holder.h"
#include "object_error.h"
#include "request_codes.h"
#include "runtime_values.h"

namespace kotest::objects {
using namespace kotest::slots;

enum : int {
  kObjCopy = 582, kObjCreateObject, kObjGetObject, kObjClear, kObjIsEmpty, kObjIsEqual,
  kObjGetTextProperty, kObjGetNumProperty, kObjGetBoolProperty, kObjGetDateProperty, kObjGetObjectProperty,
  kObjGetProperty, kObjSetProperty, kObjRunMethod, kRunVariantMethod, kObjRunTextMethod, kObjRunNumMethod,
  kObjRunBoolMethod, kObjRunDateMethod, kObjRunObjectMethod, kObjCreatePicDispObj, kObjCreateFontDispObj, kObjGetPic,
  kObjGetFont, kGetErrorText = 606, kViewObjInf,
  kVariantCopy = 608, kVariantClear, kVariantGetType, kVariantGetCount, kVariantGetText, kVariantGetNum,
  kVariantGetBool, kVariantGetDate, kVariantGetObject, kVariantGetVariant, kVariantSet, kVariantCreateArray,
  kQueryInterface = 621, kSetVariantType = 627, kVariantGetBin,
};

// Tests of objects and variants run with OLE initialised on their thread.
class OleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  void TearDown() override { OleUninitialize(); }
};

// An object variable: its holder, emptied when the variable goes.
struct Object {
  ComObjectHolder* holder;
  Object() : holder(new ComObjectHolder{}) {}
  explicit Object(ComObjectHolder* adopted) : holder(adopted) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() { ko_NotifySys(REQ_RELEASE_OBJECT, reinterpret_cast<int>(holder), 0); }
  ValueSlot Arg() const { return Of(TYPE_COMOBJECT, holder); }
  IUnknown* get() const { return holder->object; }
};

inline ValueSlot VariantArg(VARIANT* v) { return Of(TYPE_VARIANT, v); }

inline bool Create(Object& object, const char* progId, const char* file = nullptr) {
  std::vector<ValueSlot> args{object.Arg(), Text(progId)};
  if (file) args.push_back(Text(file));
  return AsInt(Call(kObjCreateObject, args)) == 1;
}

// The thread's last object error, as the commands left it.
inline int32_t LastError() { return GetObjError(); }

inline std::string ErrorText() { return AsText(Call(kGetErrorText, {})); }

// The VARIANT a variant result points at.
inline VARIANT* VariantOf(const ValueSlot& result) { return ValueOf<VARIANT*>(result); }
}  // namespace kotest::objects
