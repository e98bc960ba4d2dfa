// The stream client's window: connecting, sending, and the notices of its
// connection.
#include "client_socket_wnd.h"

#include "stream_socket_read.h"

BEGIN_MESSAGE_MAP(CClientSocketWnd, CSocketWnd)
  ON_MESSAGE(UWM_SOCKET_NOTIFY, OnSocketNotify)
  ON_MESSAGE(WM_TIMER, OnResumeNotices)
END_MESSAGE_MAP()

BOOL CClientSocketWnd::Create(CWnd* parent) {
  const char* className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
  return CreateEx(0, className, nullptr, WS_CHILD, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)));
}

BOOL CClientSocketWnd::Open() {
  if (!m_winSockStarted) return FALSE;
  CloseSocket(m_socket);
  m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  return HasSocket();
}

BOOL CClientSocketWnd::Connect(const char* host, int port) {
  sockaddr_in address;
  if (!Open() || !ResolveAddress(&address, host, port)) {
    Disconnect();
    return FALSE;
  }
  // Blocking: the socket turns non-blocking with WSAAsyncSelect.
  if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::WSAAsyncSelect(m_socket, m_hWnd, UWM_SOCKET_NOTIFY, kStreamNotices) != 0) {
    Disconnect();
    return FALSE;
  }
  m_connected = 1;
  return TRUE;
}

void CClientSocketWnd::Disconnect() {
  CloseSocket(m_socket);
  m_connected = 0;
}

BOOL CClientSocketWnd::Send(const void* data, int length, int seconds) {
  if (!HasSocket() || !m_connected) return FALSE;
  return SendAllBytes(m_socket, data, length, seconds);
}

LRESULT CClientSocketWnd::OnSocketNotify(WPARAM wParam, LPARAM lParam) {
  auto socket = static_cast<SOCKET>(wParam);
  if (!HasSocket() || socket != m_socket) return 0;
  bool closed = WSAGETSELECTEVENT(lParam) == FD_CLOSE;
  // A paused and resumed socket may report its close again.
  if (closed && !m_connected) return 0;
  HWND self = m_hWnd;
  // At a close everything that waits goes first, a share at a time; a
  // handler may disconnect, connect again or destroy the unit meanwhile.
  do {
    m_share.Clear();
    if (!ReadWaitingBytes(socket, m_share)) break;
    bool full = m_share.GetSize() >= kNoticeReadLimit;
    OnReceive(m_share);
    if (!::IsWindow(self) || socket != m_socket) return 0;
    if (full && !closed) YieldAfterShare(m_hWnd, socket);
  } while (closed);
  if (closed) {
    m_connected = 0;
    OnDisconnect();
  }
  return 0;
}

LRESULT CClientSocketWnd::OnResumeNotices(WPARAM wParam, LPARAM) {
  auto socket = static_cast<SOCKET>(wParam);
  ResumeNotices(m_hWnd, socket, HasSocket() && socket == m_socket && m_connected);
  return 0;
}
