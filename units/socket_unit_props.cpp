// The client's and the server's records. Their archives are part of the
// template format (version 1, then the server's port): change nothing here
// without a new version number.
#include "socket_unit_props.h"

#include "socket_wnd.h"  // kDefaultSocketPort

int CClientProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kClientPropsVersion, [](int) {});
}

void CServerProps::Reset() { m_port = kDefaultSocketPort; }

int CServerProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kServerPropsVersion, [&](int) { ExchangeWord(ar, m_port); });
}
