// The server socket unit: listens on its port from creation (not in a design
// host), invisible at run time. Event 0: data arrived from a client
// (ko_ServerRecv reads it); event 1: a client connected; event 2: a client's
// connection closed, by the client or by ko_ServerCloseClient. While any of
// them runs, ko_GetClient answers the client's peer text.
#pragma once
#include <windows.h>

#include "server_socket_wnd.h"
#include "socket_port_props.h"
#include "socket_received.h"
#include "unit_wnd.h"

constexpr int EVENT_SERVER_RECEIVED = 0;
constexpr int EVENT_SERVER_CONNECTED = 1;
constexpr int EVENT_SERVER_CLOSED = 2;

class CServerUnit : public CUnitWnd<CServerSocketWnd, CSocketPortProps>, public CSocketReceived {
public:
  bool Create(const UnitCreateArgs& args);
  void OnReceive(CByteBuffer& data, const CString& peer) override;
  void OnClientConnected(const CString& peer) override;
  void OnClientClosed(const CString& peer) override;
  LRESULT OnPaint(WPARAM, LPARAM);

  CString m_currentPeer;   // the client of the running event; empty outside events

  DECLARE_MESSAGE_MAP()

private:
  void RaiseForPeer(int event, const CString& peer);
};

// The interface function (standard call, callee pops).
void* __stdcall ServerGetInterface(int service);
