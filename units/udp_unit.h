// The datagram unit (types UDP and UDP2, which behave alike): a socket
// window bound to its port from creation on, outside the form designer, that
// raises event 0 for every datagram; the handler reads it with the receive
// command. In a design host it shows its picture and opens no socket.
#pragma once
#include <windows.h>

#include "socket_port_props.h"
#include "socket_received.h"
#include "udp_socket_wnd.h"
#include "unit_wnd.h"

constexpr int EVENT_DATAGRAM_RECEIVED = 0;

class CUDPUnit : public CUnitWnd<CUDPSocketWnd, CSocketPortProps>, public CSocketReceived {
public:
  bool Create(const UnitCreateArgs& args);
  void OnReceive(CByteBuffer& data) override;

  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface functions (standard call, callee pops); UDP2 answers as UDP.
void* __stdcall UDPGetInterface(int service);
void* __stdcall UDP2GetInterface(int service);
