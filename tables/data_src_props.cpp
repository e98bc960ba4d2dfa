// The data source's archive is part of the template format: version 1, the
// read-only flag, delete allowed before insert allowed, then the provider
// name. Change nothing here without a new version number.
#include "data_src_props.h"

void CDataSrcProps::Reset() {
  m_providerName.Empty();
  m_readOnly = 0;
  m_insertAllowed = 1;
  m_deleteAllowed = 1;
}

int CDataSrcProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDataSrcPropsVersion, [&](int) {
    ExchangeWord(ar, m_readOnly);
    ExchangeWord(ar, m_deleteAllowed);
    ExchangeWord(ar, m_insertAllowed);
    SerializeText(m_providerName, ar);
  });
}
