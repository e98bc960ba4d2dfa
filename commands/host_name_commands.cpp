// The computer's host name, names to addresses and back, and ping. They need
// no socket of their own: the application starts the socket library once
// for them, and ping goes through the application's pinger.
#include <winsock2.h>

#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "runtime_app.h"

using namespace cmdargs;

namespace {
constexpr DWORD kDefaultPingMilliseconds = 10000;
// Room for the longest name the system gives (255 characters).
constexpr int kHostNameRoom = 256;
}  // namespace

extern "C" void __cdecl CmdGetHostName(ValueSlot* result, int, ValueSlot*) {
  theApp.StartWinSock();
  char name[kHostNameRoom] = {};
  if (::gethostname(name, sizeof name) != 0) return;
  name[sizeof name - 1] = 0;
  SetResultText(result, AllocText(name));
}

extern "C" void __cdecl CmdIPToHostName(ValueSlot* result, int argc, ValueSlot* args) {
  theApp.StartWinSock();
  unsigned long address = ::inet_addr(ArgText(argc, args, 0));
  if (address == INADDR_NONE) return;
  const hostent* entry = ::gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
  if (!entry || !entry->h_name) return;
  SetResultTextCopy(result, std::string_view(entry->h_name, ::strnlen(entry->h_name, kHostNameRoom - 1)));
}

extern "C" void __cdecl CmdHostNameToIP(ValueSlot* result, int argc, ValueSlot* args) {
  theApp.StartWinSock();
  const char* name = ArgText(argc, args, 0);
  // The empty name asks for the local computer.
  const hostent* entry = ::gethostbyname(*name ? name : nullptr);
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0] || entry->h_length < 4) return;
  in_addr address;
  std::memcpy(&address, entry->h_addr_list[0], 4);
  SetResultText(result, AllocText(::inet_ntoa(address)));
}

extern "C" void __cdecl CmdPing(ValueSlot* result, int argc, ValueSlot* args) {
  DWORD milliseconds = static_cast<DWORD>(ArgInt(argc, args, 1, static_cast<int32_t>(kDefaultPingMilliseconds)));
  SetResultInt(result, theApp.m_pinger.Ping(ArgText(argc, args, 0), milliseconds));
}
