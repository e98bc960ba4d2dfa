// The application's one start of the socket library, for the commands that
// look names up without a socket window of their own.
#include <winsock2.h>

#include "runtime_app.h"

void CRuntimeApp::StartWinSock() {
  if (m_winSockStarted) return;
  WSADATA data;
  m_winSockStarted = ::WSAStartup(MAKEWORD(1, 1), &data) == 0 ? 1 : 0;
}
