// The server unit's window, its port property and its events.
#include "server_unit.h"

#include "resource_ids.h"
#include "socket_unit_window.h"
#include "unit_property_table.h"

namespace {
// A port below 1 is 1; outside a design host a changed port makes the
// listening socket again on it (SetPort leaves an unchanged one alone).
void ApplyPort(CServerUnit& unit, HWND) {
  if (unit.m_props.m_port < 1) unit.m_props.m_port = 1;
  if (unit.m_designFlag != 1) unit.SetPort(unit.m_props.m_port);
}

using Row = UnitProperty<CServerUnit>;
constexpr Row kServerProperties[] = {
    Prop<CServerUnit, PROP_TYPE_INT, &CSocketPortProps::m_port>().Then(&ApplyPort),
};
static_assert(std::size(kServerProperties) == kSocketPortPropertyCount);
static_assert(MatchesCoreRows(kServerProperties, CORE_SERVER));
}  // namespace

BEGIN_MESSAGE_MAP(CServerUnit, CServerSocketWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

bool CServerUnit::Create(const UnitCreateArgs& args) {
  if (!CreateSocketUnitWindow(*this, "_OV_ServerSock", args)) return false;
  if (m_designFlag != 1) {
    m_port = m_props.m_port;
    Open();
  }
  return true;
}

void CServerUnit::OnReceive(CByteBuffer& data, const CString& peer) {
  m_currentPeer = peer;
  if (LendWhile(data, [&] { return RaiseAndLive(*this, EVENT_SERVER_RECEIVED); })) m_currentPeer.Empty();
}

void CServerUnit::OnClientConnected(const CString& peer) { RaiseForPeer(EVENT_SERVER_CONNECTED, peer); }

void CServerUnit::OnClientClosed(const CString& peer) { RaiseForPeer(EVENT_SERVER_CLOSED, peer); }

void CServerUnit::RaiseForPeer(int event, const CString& peer) {
  m_currentPeer = peer;
  if (RaiseAndLive(*this, event)) m_currentPeer.Empty();
}

LRESULT CServerUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  return PaintSocketUnit(*this, IDB_SERVER_DESIGN, wParam, lParam);
}

void* __stdcall ServerGetInterface(int service) { return UnitInterface<CServerUnit, kServerProperties>(service); }
