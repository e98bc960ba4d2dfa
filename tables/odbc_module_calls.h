// The ODBC helper module (odbcdb.run) as the table layer calls it. Every
// call looks its function up by name through the runtime's module object,
// so a module or function that is not there gives the caller's default and
// a module swapped at run time is seen at once. Functions are standard call;
// connections and record sets are opaque 32-bit handles, 0 meaning none.
#pragma once
#include <windows.h>

#include <cstdint>

#include "runtime_app.h"

namespace odbcmodule {
using Handle = uint32_t;

// One parameter of "ExecuteSql": a length of -1 is a NUL-terminated text.
struct SqlParameter {
  const void* data;
  int32_t length;
};
static_assert(sizeof(SqlParameter) == 8);

inline FARPROC Find(const char* name) { return theApp.m_odbcModule.GetProc(name); }
inline bool Has(const char* name) { return Find(name) != nullptr; }

// The function's answer, or fallback when the module lacks it. The argument
// types are the function's: callers pass them as the module takes them.
template <class R, class... Args>
R Call(const char* name, R fallback, Args... args) {
  auto fn = reinterpret_cast<R(WINAPI*)(Args...)>(reinterpret_cast<void*>(Find(name)));
  return fn ? fn(args...) : fallback;
}
// The same for functions that answer nothing; false when it is missing.
template <class... Args>
bool CallVoid(const char* name, Args... args) {
  auto fn = reinterpret_cast<void(WINAPI*)(Args...)>(reinterpret_cast<void*>(Find(name)));
  if (fn) fn(args...);
  return fn != nullptr;
}

// A connection for the text: "NewOpenDatabase" when the module has it,
// else "OpenDatabase" without the flag. 0 when none was made.
inline Handle Connect(const char* text, const char* second, int flag) {
  if (Has("NewOpenDatabase")) return Call<Handle>("NewOpenDatabase", 0u, text, second, flag);
  return Call<Handle>("OpenDatabase", 0u, text, second);
}
}  // namespace odbcmodule
