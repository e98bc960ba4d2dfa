// The datagram unit's window class, its port property and its event.
#include "udp_unit.h"

#include "resource_ids.h"
#include "socket_unit_window.h"
#include "unit_property_table.h"

namespace {
constexpr char kClassName[] = "_OV_UDPSock";

// A port below 1 is 1; a changed one makes the live socket again on it.
void ApplyPort(CUDPUnit& unit, HWND) {
  // The limited port is written back to the record, so a port set to 0 is kept as 1. With the
  // design flag set it is only stored.
  if (unit.m_props.m_port < 1) unit.m_props.m_port = 1;
  if (!unit.m_designFlag) unit.SetPort(unit.m_props.m_port);
}

using Row = UnitProperty<CUDPUnit>;
constexpr Row kUDPProperties[] = {
    Prop<CUDPUnit, PROP_TYPE_INT, &CSocketPortProps::m_port>().Then(&ApplyPort),
};
static_assert(std::size(kUDPProperties) == kSocketPortPropertyCount);
static_assert(MatchesCoreRows(kUDPProperties, CORE_DATAGRAM));
// Both unit types answer with this one table, so it has to match both core descriptions.
static_assert(MatchesCoreRows(kUDPProperties, CORE_DATAGRAM2));
}  // namespace

bool CUDPUnit::Create(const UnitCreateArgs& args) {
  if (!CreateSocketUnitWindow(*this, kClassName, args)) return false;
  if (!m_designFlag) {
    // The stored port must reach the socket window before Open runs.
    m_port = m_props.m_port;
    Open();
  }
  return true;
}

void CUDPUnit::OnReceive(CByteBuffer& data) {
  // A false answer from RaiseAndLive means the handler destroyed the unit; LendWhile then leaves
  // its members alone, and nothing here may use the object after this call.
  LendWhile(data, [&] { return RaiseAndLive(*this, EVENT_DATAGRAM_RECEIVED); });
}

BEGIN_MESSAGE_MAP(CUDPUnit, CUDPSocketWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

LRESULT CUDPUnit::OnPaint(WPARAM wParam, LPARAM lParam) { return PaintSocketUnit(*this, IDB_UDP_DESIGN, wParam, lParam); }

void* __stdcall UDPGetInterface(int service) { return UnitInterface<CUDPUnit, kUDPProperties>(service); }
void* __stdcall UDP2GetInterface(int service) { return UDPGetInterface(service); }
