// The general provider's archive is part of the template format: version 1,
// rows, columns. Change nothing here without a new version number.
#include "n_provider_props.h"

void CNProviderProps::Reset() {
  m_rows = 0;
  m_cols = 0;
}

int CNProviderProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kNProviderPropsVersion, [&](int) {
    ExchangeWord(ar, m_rows);
    ExchangeWord(ar, m_cols);
  });
}
