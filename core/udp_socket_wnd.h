// CUDPSocketWnd: the datagram kind of the socket window. Its socket is
// bound to every local address on the window's port and hears of waiting
// datagrams; each notice reads one datagram and hands it to OnReceive.
#pragma once
#include "byte_buffer.h"
#include "socket_wnd.h"

class CUDPSocketWnd : public CSocketWnd {
public:
  // A new datagram socket on the local port (any old one closed first);
  // FALSE, with no socket held, when WinSock is not started or a step fails.
  BOOL Open() override;
  // One datagram of length bytes to host and port; a null or empty host
  // broadcasts to 255.255.255.255. TRUE when the whole datagram went out;
  // TRUE at once for length 0; FALSE with no socket or a negative length.
  BOOL SendTo(const char* host, int port, const void* data, int length);
  // The bytes of one datagram; empty here, the datagram unit raises its event.
  virtual void OnReceive(CByteBuffer& data) {}

  LRESULT OnSocketNotify(WPARAM socket, LPARAM event);

  DECLARE_MESSAGE_MAP()
};
