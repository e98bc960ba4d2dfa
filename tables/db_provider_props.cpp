// The database provider's archive is part of the template format: the
// version, the byte-set mode, the file name and, from version 2 on, the
// password. Version 2 is written; 1 and 2 are read. Change nothing here
// without a new version number.
#include "db_provider_props.h"

void CDBProviderProps::Reset() {
  m_fileName.Empty();
  m_byteSetMode = 0;
  m_password.Empty();
}

int CDBProviderProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDBProviderPropsVersion, [&](int version) {
    ExchangeWord(ar, m_byteSetMode);
    SerializeText(m_fileName, ar);
    if (version >= 2) SerializeText(m_password, ar);
  });
}
