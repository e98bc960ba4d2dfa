// The client socket unit: a stream connection made by ko_Connect, invisible
// at run time. Event 0: data arrived (ko_ClientRecv reads it while the
// handler runs); event 1: the peer closed the connection.
#pragma once
#include <windows.h>

#include "client_socket_wnd.h"
#include "client_props.h"
#include "socket_received.h"
#include "unit_wnd.h"

constexpr int EVENT_CLIENT_RECEIVED = 0;
constexpr int EVENT_CLIENT_CLOSED = 1;

class CClientUnit : public CUnitWnd<CClientSocketWnd, CClientProps>, public CSocketReceived {
public:
  bool Create(const UnitCreateArgs& args);
  void OnReceive(CByteBuffer& data) override;
  void OnDisconnect() override;
  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall ClientGetInterface(int service);
