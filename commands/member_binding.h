// Finding a member by name in an object's type information: which id, which
// dispatch flags and what parameters a call of it takes.
#pragma once
#include <objbase.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

#include "object_invoker.h"

struct MemberParam {
  VARTYPE vt;
  USHORT flags;
};

struct MemberCall {
  MEMBERID id = 0;
  WORD flags = 0;
  std::vector<MemberParam> params;
  bool variableList = false;  // the last parameter repeats for any further arguments

  // The parameter the argument at index takes (the repeated one past the end
  // of a variable list).
  const MemberParam& ParamAt(size_t index) const { return params[index < params.size() ? index : params.size() - 1]; }
};

// Binds name in info for mode into call, trying the member kinds the mode
// allows in turn. The thread keeps its last binding: a loop calling one
// member of one type binds it once. The object error, OBJERR_NONE when
// bound; a copy is answered, as a server may call back into the program
// before the call is done.
int32_t BindMemberCall(ITypeInfo* info, const wchar_t* name, InvokeMode mode, MemberCall& call);
