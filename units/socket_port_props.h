// The record of the socket units that listen on a port (the datagram unit
// and the server): the port alone. Its archive is part of the template
// format: version 1, then the port.
#pragma once
#include <cstdint>

#include "socket_wnd.h"
#include "unit_props.h"

enum SocketPortProperty : int { SOCKET_PORT = 0, kSocketPortPropertyCount = 1 };

class CSocketPortProps : public CUnitProps {
public:
  CSocketPortProps() { Reset(); }
  void Reset() override { m_port = kDefaultSocketPort; }
  int Serialize(CArchive& ar) override;

  int32_t m_port;
};

constexpr int kSocketPortPropsVersion = 1;
