// The external provider's record: the connection text and the table name
// or query that its ODBC data provider opens.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "unit_props.h"

enum ODBCProviderProperty : int {
  ODBCPROVIDER_CONNECTION = 0,
  ODBCPROVIDER_TABLE = 1,
  kODBCProviderPropertyCount = 2
};

class CODBCProviderProps : public CUnitProps {
public:
  CODBCProviderProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_connection;
  CString m_table;  // a table name, or a query starting "select "
};

constexpr int kODBCProviderPropsVersion = 1;
