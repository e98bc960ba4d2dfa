// The socket window's life: WinSock started per window, the hidden window,
// and the socket it holds.
#include "socket_wnd.h"

CSocketWnd::CSocketWnd() {
  WSADATA data;
  m_winSockStarted = ::WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
}

CSocketWnd::~CSocketWnd() {
  if (HasSocket()) CloseSocket(m_socket);
  if (m_winSockStarted) ::WSACleanup();
  // The window part goes with CWnd's destructor.
}

BOOL CSocketWnd::Create(CWnd* parent) {
  const char* className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
  if (!CreateEx(0, className, nullptr, WS_CHILD, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1))))
    return FALSE;
  Open();
  return TRUE;
}

BOOL CSocketWnd::Open() { return FALSE; }

void CSocketWnd::CloseSocket(SOCKET socket) {
  if (socket == INVALID_SOCKET) return;
  if (m_hWnd) ::WSAAsyncSelect(socket, m_hWnd, 0, 0);
  ::closesocket(socket);
  if (socket == m_socket) m_socket = INVALID_SOCKET;
}

void CSocketWnd::SetPort(int port) {
  if (port < 1) port = 1;
  if (port == m_port) return;
  m_port = port;
  Open();
}
