// CIcmpPinger: the echo request behind the ping command. The system's ICMP
// library is loaded on the first ping and kept until the pinger goes; a
// failed load is not tried again.
#pragma once
#include <windows.h>

class CIcmpPinger {
public:
  CIcmpPinger() = default;
  virtual ~CIcmpPinger();
  CIcmpPinger(const CIcmpPinger&) = delete;
  CIcmpPinger& operator=(const CIcmpPinger&) = delete;

  // One echo request to host (a dotted address or a name to look up),
  // waiting up to milliseconds: the round-trip time in milliseconds, or -1
  // when the name does not resolve, nothing answered or ICMP is not at hand.
  int Ping(const char* host, DWORD milliseconds);

  int m_winSockStarted = 0;
  HMODULE m_icmp = nullptr;
};
