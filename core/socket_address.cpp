// Host texts to socket addresses and back to the peer texts of a server.
#include <cstdio>
#include <cstring>

#include "socket_wnd.h"

bool CSocketWnd::ResolveAddress(sockaddr_in* address, const char* host, int port) {
  if (!address || !host || !*host) return false;
  std::memset(address, 0, sizeof *address);
  // Only the low 16 bits survive the cast: port 65616 becomes 80.
  address->sin_port = ::htons(static_cast<u_short>(port));
  unsigned long dotted = ::inet_addr(host);
  if (dotted != INADDR_NONE) {
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = dotted;
    return true;
  }
  // The entry belongs to WinSock: it is copied from at once and must not be freed here.
  const hostent* entry = ::gethostbyname(host);
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
  size_t length = static_cast<size_t>(entry->h_length);
  // The copy is capped at the four bytes of sin_addr, whatever length the entry reports.
  std::memcpy(&address->sin_addr, entry->h_addr_list[0], length < sizeof address->sin_addr ? length : sizeof address->sin_addr);
  address->sin_family = static_cast<short>(entry->h_addrtype);
  return true;
}

CString CSocketWnd::PeerText(const sockaddr_in& address) {
  char text[32];
  std::snprintf(text, sizeof text, "%s:%d", ::inet_ntoa(address.sin_addr), ::ntohs(address.sin_port));
  return CString(text);
}
