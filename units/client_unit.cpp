// The client unit's window, events and services. It has no property of its
// own: setting one changes nothing and reading one answers none.
#include "client_unit.h"

#include "resource_ids.h"
#include "socket_unit_window.h"
#include "unit_common.h"

BEGIN_MESSAGE_MAP(CClientUnit, CClientSocketWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

// The window only: the unit connects when the program asks.
bool CClientUnit::Create(const UnitCreateArgs& args) { return CreateSocketUnitWindow(*this, "_OV_ClientSock", args); }

void CClientUnit::OnReceive(CByteBuffer& data) {
  LendWhile(data, [&] { return RaiseAndLive(*this, EVENT_CLIENT_RECEIVED); });
}

void CClientUnit::OnDisconnect() { RaiseEvent(EVENT_CLIENT_CLOSED); }

LRESULT CClientUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  return PaintSocketUnit(*this, IDB_CLIENT_DESIGN, wParam, lParam);
}

void* __stdcall ClientGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&UnitCreateEntry<CClientUnit>);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&IgnoreSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&ReturnZero3);
    default: return nullptr;
  }
}
