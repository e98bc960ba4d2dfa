// The external database unit's record. Its store is part of the template
// format (the version dword 1 alone): change nothing here without a new
// version number.
#include "odbc_db_props.h"

int CODBCDBProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kODBCDBPropsVersion, [](int) {});
}
