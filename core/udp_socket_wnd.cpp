// The datagram socket window: opening, sending (one datagram, or a
// broadcast) and reading one datagram per notice.
#include "udp_socket_wnd.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CUDPSocketWnd, CSocketWnd)
  ON_MESSAGE(UWM_SOCKET_NOTIFY, OnSocketNotify)
END_MESSAGE_MAP()

BOOL CUDPSocketWnd::Open() {
  if (!m_winSockStarted) return FALSE;
  // The old socket goes first, as it may still hold the port that bind needs.
  if (HasSocket()) CloseSocket(m_socket);
  m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (!HasSocket()) return FALSE;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = INADDR_ANY;
  local.sin_port = ::htons(static_cast<u_short>(m_port));
  // WSAAsyncSelect also makes the socket non-blocking, so a notice that finds nothing waiting
  // cannot hang in recvfrom.
  if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
      ::WSAAsyncSelect(m_socket, m_hWnd, UWM_SOCKET_NOTIFY, FD_READ) == SOCKET_ERROR) {
    CloseSocket(m_socket);
    return FALSE;
  }
  return TRUE;
}

namespace {
bool SendDatagram(SOCKET socket, const sockaddr_in& to, const void* data, int length) {
  return ::sendto(socket, static_cast<const char*>(data), length, 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == length;
}

bool SetBroadcast(SOCKET socket, BOOL on) {
  return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}
}  // namespace

BOOL CUDPSocketWnd::SendTo(const char* host, int port, const void* data, int length) {
  if (!HasSocket() || length < 0) return FALSE;
  // Tested before data, so a null pointer with length 0 still answers TRUE, and no empty datagram
  // is sent.
  if (length == 0) return TRUE;
  if (!data) return FALSE;
  sockaddr_in to{};
  // A named host leaves here, so the broadcast option is touched only for a null or empty host.
  if (host && *host) return ResolveAddress(&to, host, port) && SendDatagram(m_socket, to, data, length);
  // The option goes off again after the one datagram, on the same socket:
  // datagrams already waiting on it stay there.
  if (!SetBroadcast(m_socket, TRUE)) return FALSE;
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = INADDR_BROADCAST;
  to.sin_port = ::htons(static_cast<u_short>(port));
  bool sent = SendDatagram(m_socket, to, data, length);
  // Switched off whether or not the send worked; the answer depends on the send alone.
  SetBroadcast(m_socket, FALSE);
  return sent;
}

LRESULT CUDPSocketWnd::OnSocketNotify(WPARAM, LPARAM) {
  if (!HasSocket()) return 0;
  u_long waiting = 0;
  if (::ioctlsocket(m_socket, FIONREAD, &waiting) == SOCKET_ERROR) return 0;
  // An empty datagram shows 0 bytes waiting, yet it must be read to leave the queue, so the buffer
  // has at least 1 byte.
  int size = waiting > 0 && waiting <= 0x7FFFFFFF ? static_cast<int>(waiting) : 1;
  CByteBuffer data;
  if (!data.Alloc(size)) return 0;
  // Reading re-enables FD_READ, so a further waiting datagram brings its own notice. The sender's
  // address is not kept.
  int got = ::recvfrom(m_socket, reinterpret_cast<char*>(data.GetData()), size, 0, nullptr, nullptr);
  if (got <= 0) return 0;
  // The waiting count may cover several datagrams: with 100 and 50 bytes queued it can be 150,
  // while this read returns 100.
  data.Resize(got);
  OnReceive(data);
  return 0;
}
