// The grid's archive is part of the template format: version 1 (0 reads the
// same), the two colours, the zoom, the six switches, then the data source's
// name. Change nothing here without a new version number.
#include "grid_props.h"

void CGridProps::Reset() {
  m_dataSourceName.Empty();
  m_lineColour = 0;
  m_backColour = 0xFFFFFF;
  m_zoomPercent = 100;
  m_multiSelect = 1;
  m_showHeaders = 1;
  m_showLines = 1;
  m_fixedRowHeights = 0;
  m_fixedColWidths = 0;
  m_pasteGrows = 1;
}

int CGridProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kGridPropsVersion, [&](int) {
    ExchangeWord(ar, m_lineColour);
    ExchangeWord(ar, m_backColour);
    // A zoom from outside the range would mirror or blow up every length.
    ExchangeBoundedWord(ar, m_zoomPercent, kGridMinZoomPercent, kGridMaxZoomPercent);
    ExchangeWord(ar, m_multiSelect);
    ExchangeWord(ar, m_showHeaders);
    ExchangeWord(ar, m_showLines);
    ExchangeWord(ar, m_fixedRowHeights);
    ExchangeWord(ar, m_fixedColWidths);
    ExchangeWord(ar, m_pasteGrows);
    SerializeText(m_dataSourceName, ar);
  });
}
