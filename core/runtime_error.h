// The one reporter of fatal runtime errors, and the messages of the errors
// compiled code raises by number.
#pragma once

enum RuntimeErrorCode : int {
  RTERR_INDEX_OUT_OF_RANGE = 1,
  RTERR_NOT_A_NUMBER,
  RTERR_DIMENSION_COUNT,
  RTERR_INDEX_BELOW_ONE,
  RTERR_TYPE_MISMATCH,
  RTERR_DLL_STACK,
  RTERR_LAZYARG_RESULT,
  RTERR_EQUALITY_ONLY,
  RTERR_CHOICE_INDEX,
  RTERR_REDIM_SIZE,
  RTERR_ARG_TYPE,
};

extern const char* const RuntimeErrorMessages[12];

[[noreturn]] void ReportRuntimeError(const char* message, int code, int windowId, int unitId);
[[noreturn]] void ReportAllocFailure(int size);
