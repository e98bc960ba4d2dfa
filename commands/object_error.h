// The last error of the object commands, one per thread: 0 after success,
// else one of the codes below. A thread's value starts at 0 and ends with
// the thread.
#pragma once
#include <cstdint>

enum ObjError : int32_t {
  OBJERR_NONE = 0,
  OBJERR_EMPTY = -1,
  OBJERR_NO_DISPATCH = -2,
  OBJERR_MEMBER_NOT_FOUND = -3,
  OBJERR_NO_TYPEINFO = -4,
  OBJERR_TOO_MANY_ARGS = -5,
  OBJERR_NOT_FONT = -6,
  OBJERR_ARG_TYPE = -7,
  OBJERR_RESULT_TYPE = -8,
  OBJERR_BAD_ARG_COUNT = -9,
  OBJERR_BAD_VARTYPE = -10,
  OBJERR_EXCEPTION = -11,
  OBJERR_UNKNOWN_MEMBER = -12,
  OBJERR_NO_NAMED_ARGS = -13,
  OBJERR_OVERFLOW = -14,
  OBJERR_PARAM_NOT_FOUND = -15,
  OBJERR_TYPE_MISMATCH = -16,
  OBJERR_PARAM_OMITTED = -17,
  OBJERR_OTHER = -18,
};

void SetObjError(int32_t code);
int32_t GetObjError();
// The message of a code; "" for 0 and for codes outside -1 ... -18.
const char* ObjErrorText(int32_t code);
