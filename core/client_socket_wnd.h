// CClientSocketWnd: the socket window of a stream client. It connects to
// one server at a time and hands what arrives to OnReceive, and the peer's
// close to OnDisconnect; the client unit turns those into its events.
//
// Data that waits when the peer's close is noticed is delivered first, so
// no byte sent before a close or a reset is lost to the program; after the
// close the connection sends nothing (Send answers 0) until the program
// connects again.
#pragma once
#include "socket_wnd.h"

#include "byte_buffer.h"

class CClientSocketWnd : public CSocketWnd {
public:
  // The hidden window only: the socket is made by Connect.
  BOOL Create(CWnd* parent) override;
  // A new stream socket in place of the old one.
  BOOL Open() override;

  // Data arrived (a notice's share at most; the receiver may swap it out and
  // must leave a buffer behind); the peer closed the connection.
  virtual void OnReceive(CByteBuffer& data) { (void)data; }
  virtual void OnDisconnect() {}

  // Connects (blocking) to host and port; TRUE when connected. A failure
  // leaves no socket.
  BOOL Connect(const char* host, int port);
  // Closes the connection; no notice follows.
  void Disconnect();
  // The blocking send of SendAllBytes; 0 unless connected.
  BOOL Send(const void* data, int length, int seconds);

  LRESULT OnSocketNotify(WPARAM socket, LPARAM event);
  LRESULT OnResumeNotices(WPARAM socket, LPARAM);

  int m_connected = 0;  // 1 from a successful Connect until the peer closes or the program disconnects

  // A notice's share, kept between notices so that a steady stream reuses
  // one block instead of a fresh one a notice.
  CByteBuffer m_share;

  DECLARE_MESSAGE_MAP()
};
