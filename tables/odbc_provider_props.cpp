// The external provider's archive is part of the template format: version
// 1, the connection text, the table text. Change nothing here without a new
// version number.
#include "odbc_provider_props.h"

void CODBCProviderProps::Reset() {
  m_connection.Empty();
  m_table.Empty();
}

int CODBCProviderProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kODBCProviderPropsVersion, [&](int) {
    SerializeText(m_connection, ar);
    SerializeText(m_table, ar);
  });
}
