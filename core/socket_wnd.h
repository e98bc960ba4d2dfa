// CSocketWnd: a hidden child window that owns one IPv4 socket and hears of
// it through window messages (WSAAsyncSelect), so that all socket input
// reaches the program on its user-interface thread. The datagram, client
// and server kinds derive from it and open their own kind of socket; the
// socket units derive from those.
//
// Also here: the blocking send every stream kind shares (SendAllBytes), the
// host look-up (ResolveAddress) and the "address:port" text by which a
// server names its clients (PeerText).
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "cstring.h"
#include "afxwin.h"

// Private window messages of the socket windows.
// wParam: the socket; low word of lParam: FD_READ or FD_CLOSE (the error
// word above it is not examined).
constexpr UINT UWM_SOCKET_NOTIFY = 0x8078;
// wParam: the listening socket; FD_ACCEPT.
constexpr UINT UWM_SOCKET_ACCEPT = 0x8079;

constexpr int kDefaultSocketPort = 19730;
// The longest a send waits for a full send buffer to drain when its caller
// gave no time-out.
constexpr int kDefaultSendWaitSeconds = 30;

class CSocketWnd : public CWnd {
public:
  CSocketWnd();
  ~CSocketWnd() override;
  CSocketWnd(const CSocketWnd&) = delete;
  CSocketWnd& operator=(const CSocketWnd&) = delete;

  // A hidden child of parent (WS_CHILD only, empty rectangle, id -1), then
  // Open. FALSE when the window cannot be made.
  virtual BOOL Create(CWnd* parent);
  // Makes the socket of this kind; TRUE while a socket is held. The base
  // holds none.
  virtual BOOL Open();

  // Stops the notices of the socket and closes it; closing the window's own
  // socket leaves it with none.
  void CloseSocket(SOCKET socket);
  // A port below 1 is 1; a port other than the stored one is stored and
  // the socket made again on it.
  void SetPort(int port);
  bool HasSocket() const { return m_socket != INVALID_SOCKET; }

  // The address of host (dotted or a name to look up) and port; false for a
  // null or empty host or a name with no host entry.
  static bool ResolveAddress(sockaddr_in* address, const char* host, int port);
  // "a.b.c.d:port", the port in host order.
  static CString PeerText(const sockaddr_in& address);

  int m_winSockStarted = 0;  // 1 when this window's WSAStartup succeeded
  SOCKET m_socket = INVALID_SOCKET;
  int m_port = kDefaultSocketPort;  // only its low 16 bits reach the socket
};

// Sends all length bytes on a socket, blocking the caller: 1 when all are
// sent; 1 at once for length 0; 0 for no socket, a negative length or a
// failed send (what went before stays sent). With seconds 0 or more the
// socket must become writable within that many seconds first; a negative
// value skips that wait. A full send buffer waits for room, each time up to
// seconds (or kDefaultSendWaitSeconds when negative), and goes on.
int SendAllBytes(SOCKET socket, const void* data, int length, int seconds);
