// CDBProviderUnit: the database provider, a database file of the runtime's
// own engine as a table through its CDbDataProvider. It opens the file at
// creation and again whenever its file name, byte-set mode or password is
// set, and tells the data sources holding it that their table was rebuilt;
// a file that does not open leaves an empty table and shows nothing.
#pragma once
#include <windows.h>

#include "db_data_provider.h"
#include "db_provider_props.h"
#include "provider_unit.h"
#include "unit_contract.h"

class CDBProviderUnit : public CProviderUnitOf<CDBProviderProps> {
public:
  CDBProviderUnit() { SetOwnProvider(&m_database); }
  bool Create(const UnitCreateArgs& args);
  // Opens the file the record names with its byte-set mode; every data
  // source holding the provider is told.
  void Reopen();

  CDbDataProvider m_database;  // its destructor closes the files

protected:
  int DesignPicture() const override;

private:
  void OpenDatabase();
};

// The interface function (standard call, callee pops).
void* __stdcall DBProviderGetInterface(int service);
