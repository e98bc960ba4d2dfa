// CServerSocketWnd: the socket window of a stream server. It listens on its
// port, accepts every client, and names each by its peer text
// ("address:port"), by which the program sends to it and closes it. What
// arrives goes to OnReceive, connections and closes to OnClientConnected and
// OnClientClosed; the server unit turns those into its events.
//
// Data that waits when a client's close is noticed is delivered first, so
// no byte sent before a close or a reset is lost to the program.
#pragma once
#include "socket_wnd.h"

#include "byte_buffer.h"
#include "collections.h"

class CServerSocketWnd : public CSocketWnd {
public:
  ~CServerSocketWnd() override;

  // A new listening socket on the port in place of the old one.
  BOOL Open() override;

  // The receiver may swap the data out and must leave a buffer behind.
  virtual void OnReceive(CByteBuffer& data, const CString& peer) {
    (void)data;
    (void)peer;
  }
  virtual void OnClientConnected(const CString& peer) { (void)peer; }
  virtual void OnClientClosed(const CString& peer) { (void)peer; }

  // The blocking send of SendAllBytes to the client of that peer text; 0
  // for no such client.
  BOOL SendTo(const char* peer, const void* data, int length, int seconds);
  // Closes the client of that peer text, which raises OnClientClosed as a
  // close by the client does; nothing for no such client.
  void CloseClient(const char* peer);

  LRESULT OnSocketAccept(WPARAM socket, LPARAM event);
  LRESULT OnSocketNotify(WPARAM socket, LPARAM event);
  LRESULT OnResumeNotices(WPARAM socket, LPARAM);

  CDwordBuffer m_clients;    // the clients' sockets
  CStringArray m_peerTexts;  // entry i names m_clients' socket i

  // A notice's share, kept between notices so that a steady stream reuses
  // one block instead of a fresh one a notice.
  CByteBuffer m_share;

  DECLARE_MESSAGE_MAP()

private:
  int IndexOfSocket(SOCKET socket) const;
  int IndexOfPeer(const char* peer) const;
  // Takes client i out of both lists and closes its socket; answers its text.
  CString RemoveClient(int index);
};
