/*
 * One ExchangeWord call serves both saving and loading the port.
 */
#include "socket_port_props.h"

int CSocketPortProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kSocketPortPropsVersion, [&](int) { ExchangeWord(ar, m_port); });
}
