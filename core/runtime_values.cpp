/*
 * Builds the values handed to the program on the runtime heap and passes requests to the runtime.
 * Text and byte-set builders allocate through ko_NotifySys, while AllocRaw goes to the heap
 * directly and leaves the null check to its caller.
 */
#include "runtime_values.h"

#include <windows.h>

#include <cstring>

#include "request_codes.h"
#include "runtime_app.h"

RequestFn RequestFunction = nullptr;

// Answers 0 as long as RequestFunction is null.
extern "C" int __stdcall SendRequest(int code, int p1, int p2) {
  return RequestFunction ? RequestFunction(code, p1, p2) : 0;
}

extern "C" int __stdcall ko_NotifySys(int code, int p1, int p2) { return theApp.HandleRequest(code, p1, p2); }

namespace {
// Values come from REQ_ALLOC in mode 0: a failure there ends the program.
void* AllocValue(int size) { return reinterpret_cast<void*>(ko_NotifySys(REQ_ALLOC, size, 0)); }
}  // namespace

char* AllocText(const char* text) {
  if (!text || !*text) return nullptr;
  int n = static_cast<int>(std::strlen(text));
  auto* block = static_cast<char*>(AllocValue(n + 1));
  std::memcpy(block, text, n + 1);
  return block;
}

char* AllocTextN(const char* bytes, int length) {
  if (length < 1) return nullptr;
  auto* block = static_cast<char*>(AllocValue(length + 1));
  std::memcpy(block, bytes, length);
  block[length] = 0;
  return block;
}

// Layout: the int 1, the length, then the data from offset 8. Three bytes take an 11-byte block;
// null bytes give zeroed data.
uint8_t* AllocByteSet(const void* bytes, int length) {
  if (length <= 0) return nullptr;
  auto* block = static_cast<uint8_t*>(AllocValue(length + 8));
  const int32_t head[2] = {1, length};
  std::memcpy(block, head, 8);
  if (bytes)
    std::memcpy(block + 8, bytes, length);
  else
    std::memset(block + 8, 0, length);
  return block;
}

void* AllocRaw(int size) { return HeapAlloc(theApp.m_heap ? theApp.m_heap : GetProcessHeap(), 0, size); }

// Bits 30-31 must equal 2 and the low byte 1: 0x80000101 passes, 0x80000002 does not.
int IsNumberType(TypeCode type) {
  return (type >> 30) == 2 && (type & 0xFF) == 1 ? 1 : 0;
}

void RaiseRuntimeError(const char* text) {
  ko_NotifySys(REQ_RUNTIME_ERROR, reinterpret_cast<int>(text), 0);
  ExitProcess(static_cast<UINT>(-1));  // not reached: the request ends the process
}
