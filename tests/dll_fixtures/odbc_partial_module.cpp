// odbcpart.run: an ODBC module that has only a few of the functions the
// runtime asks for, so that the tests see the defaults of every missing
// one. It connects only for the text "partial" and counts the calls it
// gets; "CallsMade" answers the count.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {
int g_calls = 0;
}

extern "C" {
uint32_t WINAPI OpenDatabase(const char* text, const char*) {
  ++g_calls;
  return text && std::strcmp(text, "partial") == 0 ? 7 : 0;
}
void WINAPI CloseDatabase(uint32_t) { ++g_calls; }
int WINAPI OpenTable(uint32_t, const char*) { return ++g_calls, 1; }
int WINAPI ExecuteSql(uint32_t, const char*, const void*, int) { return ++g_calls, 1; }
uint32_t WINAPI OpenTableToModi(uint32_t connection, const char*) { return ++g_calls, connection == 7 ? 9 : 0; }
int WINAPI BDGetColCount(uint32_t, uint32_t) { return ++g_calls, 2; }
int WINAPI CallsMade() { return g_calls; }
}
