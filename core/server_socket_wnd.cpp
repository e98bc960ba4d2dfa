// The stream server's window: the listening socket, its clients by peer
// text, and the notices of both.
#include "server_socket_wnd.h"

#include "stream_socket_read.h"

BEGIN_MESSAGE_MAP(CServerSocketWnd, CSocketWnd)
  ON_MESSAGE(UWM_SOCKET_ACCEPT, OnSocketAccept)
  ON_MESSAGE(UWM_SOCKET_NOTIFY, OnSocketNotify)
  ON_MESSAGE(WM_TIMER, OnResumeNotices)
END_MESSAGE_MAP()

CServerSocketWnd::~CServerSocketWnd() {
  for (int i = 0; i < m_clients.GetDwordCount(); ++i) CloseSocket(static_cast<SOCKET>(m_clients.DwordRef(i)));
  m_clients.Free();
  m_peerTexts.RemoveAll();
}

BOOL CServerSocketWnd::Open() {
  if (!m_winSockStarted) return FALSE;
  CloseSocket(m_socket);
  m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (!HasSocket()) return FALSE;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = INADDR_ANY;
  address.sin_port = ::htons(static_cast<u_short>(m_port));
  if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_socket, 0x7FFFFFFF) != 0 ||
      ::WSAAsyncSelect(m_socket, m_hWnd, UWM_SOCKET_ACCEPT, FD_ACCEPT) != 0) {
    CloseSocket(m_socket);
    return FALSE;
  }
  return TRUE;
}

int CServerSocketWnd::IndexOfSocket(SOCKET socket) const {
  return IndexOfDword(m_clients.GetDwords(), m_clients.GetDwordCount(), static_cast<uint32_t>(socket));
}

int CServerSocketWnd::IndexOfPeer(const char* peer) const {
  if (!peer || !*peer) return -1;
  for (int i = 0; i < m_peerTexts.GetSize(); ++i)
    if (m_peerTexts[i] == peer) return i;
  return -1;
}

CString CServerSocketWnd::RemoveClient(int index) {
  CString peer = m_peerTexts[index];
  auto socket = static_cast<SOCKET>(m_clients.DwordRef(index));
  m_clients.RemoveDwords(index, 1);
  m_peerTexts.RemoveAt(index);
  CloseSocket(socket);
  return peer;
}

BOOL CServerSocketWnd::SendTo(const char* peer, const void* data, int length, int seconds) {
  int index = IndexOfPeer(peer);
  return index >= 0 && SendAllBytes(static_cast<SOCKET>(m_clients.DwordRef(index)), data, length, seconds);
}

void CServerSocketWnd::CloseClient(const char* peer) {
  int index = IndexOfPeer(peer);
  if (index >= 0) OnClientClosed(RemoveClient(index));
}

LRESULT CServerSocketWnd::OnSocketAccept(WPARAM wParam, LPARAM) {
  if (!HasSocket()) return 0;
  sockaddr_in any[5] = {};  // room for any address the system answers
  int size = sizeof any;
  SOCKET client = ::accept(static_cast<SOCKET>(wParam), reinterpret_cast<sockaddr*>(any), &size);
  if (client == INVALID_SOCKET) return 0;
  sockaddr_in peer{};
  int peerSize = sizeof peer;
  if (::WSAAsyncSelect(client, m_hWnd, UWM_SOCKET_NOTIFY, kStreamNotices) != 0 ||
      ::getpeername(client, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || !::inet_ntoa(peer.sin_addr)) {
    CloseSocket(client);
    return 0;
  }
  CString text = PeerText(peer);
  m_clients.AppendDword(static_cast<uint32_t>(client));
  m_peerTexts.Add(text);
  OnClientConnected(text);
  return 0;
}

LRESULT CServerSocketWnd::OnSocketNotify(WPARAM wParam, LPARAM lParam) {
  if (!HasSocket()) return 0;
  auto socket = static_cast<SOCKET>(wParam);
  bool closed = WSAGETSELECTEVENT(lParam) == FD_CLOSE;
  HWND self = m_hWnd;
  // At a close everything that waits goes first, a share at a time; a
  // handler may close the client or destroy the unit meanwhile. Data of a
  // socket that is not in the list is read and dropped.
  bool known = IndexOfSocket(socket) >= 0;
  do {
    m_share.Clear();
    if (!ReadWaitingBytes(socket, m_share)) break;
    if (!known) continue;
    bool full = m_share.GetSize() >= kNoticeReadLimit;
    CString peer = m_peerTexts[IndexOfSocket(socket)];
    OnReceive(m_share, peer);
    if (!::IsWindow(self) || IndexOfSocket(socket) < 0) return 0;
    if (full && !closed) YieldAfterShare(m_hWnd, socket);
  } while (closed);
  // A socket no longer in the list is closed already (a paused and resumed
  // socket may report its close again): its handle may name a new client.
  if (closed && known) OnClientClosed(RemoveClient(IndexOfSocket(socket)));
  return 0;
}

LRESULT CServerSocketWnd::OnResumeNotices(WPARAM wParam, LPARAM) {
  auto socket = static_cast<SOCKET>(wParam);
  ResumeNotices(m_hWnd, socket, HasSocket() && IndexOfSocket(socket) >= 0);
  return 0;
}
