// CODBCProviderUnit: the external provider, a table or query of an ODBC
// source through its CODBCDataProvider. It opens the source at creation and
// again whenever its table text is set (the connection text alone waits for
// that); a source that does not open leaves an empty table and shows
// nothing. It also answers a design host's two questions: the source's table
// list and a connection text the user builds in the module's dialog.
//
// UWM_ODBC_GET_TABLES and UWM_ODBC_PICK_CONNECTION write into a buffer the
// sender names: they are served only to a send from the unit's own thread;
// a posted copy or a send from another thread or process writes nothing.
#pragma once
#include <windows.h>

#include "odbc_data_provider.h"
#include "odbc_provider_props.h"
#include "provider_unit.h"
#include "send_only_messages.h"
#include "unit_contract.h"

class CODBCProviderUnit : public CProviderUnitOf<CODBCProviderProps> {
public:
  CODBCProviderUnit() { SetOwnProvider(&m_source); }
  bool Create(const UnitCreateArgs& args);
  // Opens the source the two texts name; every data source holding it is
  // told that its table was rebuilt.
  void Reopen();

  LRESULT OnGetTables(WPARAM, LPARAM);
  LRESULT OnPickConnection(WPARAM, LPARAM);

  CODBCDataProvider m_source;  // its destructor closes the connection

  DECLARE_MESSAGE_MAP()

protected:
  int DesignPicture() const override;

private:
  CSendOnlyMessages m_sendOnly;
};

// The interface function (standard call, callee pops).
void* __stdcall ODBCProviderGetInterface(int service);
