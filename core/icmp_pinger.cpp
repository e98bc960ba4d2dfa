// The echo request through icmp.dll's three entries, looked up by name.
#include <winsock2.h>

#include "icmp_pinger.h"

#include <cstdint>
#include <cstring>

namespace {
using IcmpCreateFileFn = HANDLE(WINAPI*)();
using IcmpCloseHandleFn = BOOL(WINAPI*)(HANDLE);
using IcmpSendEchoFn = DWORD(WINAPI*)(HANDLE, uint32_t address, void* request, WORD requestSize, void* options,
                                      void* reply, DWORD replySize, DWORD timeout);

// The first reply record of the answer area: the address that answered,
// its status, then the round-trip time.
struct EchoReply {
  uint32_t address;
  uint32_t status;
  uint32_t roundTripTime;
};
// Room for one reply record of a request without data, as the system wants it.
constexpr DWORD kReplySize = 36;

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool HostAddress(const char* host, uint32_t* address) {
  if (!host) return false;
  unsigned long dotted = ::inet_addr(host);
  if (dotted != INADDR_NONE) {
    *address = dotted;
    return true;
  }
  const hostent* entry = ::gethostbyname(host);
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0] || entry->h_length < 4) return false;
  std::memcpy(address, entry->h_addr_list[0], 4);
  return true;
}
}  // namespace

CIcmpPinger::~CIcmpPinger() {
  if (m_icmp) ::FreeLibrary(m_icmp);
  if (m_winSockStarted) ::WSACleanup();
}

int CIcmpPinger::Ping(const char* host, DWORD milliseconds) {
  if (!m_winSockStarted) {
    WSADATA data;
    m_winSockStarted = ::WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
    if (m_winSockStarted) m_icmp = ::LoadLibraryA("icmp.dll");
  }
  if (!m_winSockStarted || !m_icmp) return -1;
  auto create = Entry<IcmpCreateFileFn>(m_icmp, "IcmpCreateFile");
  auto send = Entry<IcmpSendEchoFn>(m_icmp, "IcmpSendEcho");
  auto close = Entry<IcmpCloseHandleFn>(m_icmp, "IcmpCloseHandle");
  uint32_t address = 0;
  if (!create || !send || !close || !HostAddress(host, &address)) return -1;
  HANDLE icmp = create();
  if (icmp == INVALID_HANDLE_VALUE) return -1;
  alignas(8) uint8_t reply[kReplySize] = {};
  EchoReply first{};
  first.roundTripTime = 0xFFFFFFFF;
  std::memcpy(reply, &first, sizeof first);
  DWORD replies = send(icmp, address, nullptr, 0, nullptr, reply, kReplySize, milliseconds);
  close(icmp);
  if (replies == 0) return -1;
  std::memcpy(&first, reply, sizeof first);
  return static_cast<int>(first.roundTripTime);
}
