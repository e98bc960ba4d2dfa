// The services behind HelperTable entry 12, and the argument helpers
// commands use on ValueSlots (lazy arguments, conditions, raw bytes).
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "value_slot.h"

struct LazyArg {
  uint32_t routine;
  uint32_t context;
};
static_assert(sizeof(LazyArg) == 8);

enum HelperService : int {
  SERVICE_FIND_FILE = 0,
  SERVICE_CLOSE_FIND_HANDLE,
  SERVICE_MAKE_ARRAY_WRITABLE,
  SERVICE_SET_IMAGE_CLEANUP,
  SERVICE_READ_OBJECT_PROPERTY,
  SERVICE_WRITE_OBJECT_PROPERTY,
};

extern "C" {
extern const uint32_t HelperServiceTable[6];
char* __cdecl FindFile(const char* pattern, int attributeMask, int allFiles, HANDLE* search);
void __cdecl CloseFindHandle(HANDLE search);
void __cdecl MakeArrayWritable(int elementSize, int32_t** variable);
void __cdecl SetImageCleanup(uint32_t routine);
void CallLazyRoutine(uint32_t routine, uint32_t context, ValueSlot* out);
CommandFn* __cdecl GetLibraryCommandTable(int index);
uint32_t __cdecl ImportedSubAddress(int importNumber);
uint32_t __cdecl DllCommandAddress(int index);
}

// Evaluates a TYPE_LAZYARG argument: the routine's value and TypeCode.
ValueSlot EvaluateLazyArg(const ValueSlot* arg);
int EvaluateConditionArg(const ValueSlot* arg);
void GetArgBytes(const ValueSlot* arg, CByteBuffer* buffer, uint8_t scratch[8], TypeCode* type, void** data,
                 int* size);
