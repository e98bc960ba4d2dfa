// The printer's property record. Its archive is part of the template format:
// change nothing here without a new version number.
#include "printer_props.h"

void CPrinterProps::Reset() {
  m_scaleMode = 1;
  m_penStyle = 1;
  m_drawMode = 12;
  m_penWidth = 0;
  m_penColour = 0;
  m_brushStyle = 1;
  m_brushColour = 0xFFFFFF;
  m_textColour = 0;
  m_textBackColour = COLOUR_DEFAULT;
  m_fontData.Free();
  m_copies = 1;
  m_collate = 0;
  m_minPage = -1;
  m_maxPage = -1;
  m_fromPage = 1;
  m_toPage = -1;
  m_printRange = -1;
  m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = 0;
  m_pageNumber = 1;
  m_copyNumber = 1;
  m_aborted = 0;
}

// Archive layout: version; scale mode, pen style, drawing mode, pen width,
// pen colour, brush style, brush colour, text colour, text background
// colour, the four margins (left, top, right, bottom), copies, collate,
// lowest and highest page, from and to page, print range; the job name, the
// font data.
int CPrinterProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kPrinterPropsVersion, [&](int) {
    for (int32_t* w : {&m_scaleMode, &m_penStyle, &m_drawMode}) ExchangeWord(ar, *w);
    // A pen as wide as a damaged template says would keep every line busy.
    ExchangeBoundedWord(ar, m_penWidth, 0, kHighestPenWidth);
    ExchangeWord(ar, m_penColour);
    ExchangeWord(ar, m_brushStyle);
    for (COLORREF* c : {&m_brushColour, &m_textColour, &m_textBackColour}) ExchangeWord(ar, *c);
    for (int32_t* w : {&m_marginLeft, &m_marginTop, &m_marginRight, &m_marginBottom, &m_copies, &m_collate,
                       &m_minPage, &m_maxPage, &m_fromPage, &m_toPage, &m_printRange})
      ExchangeWord(ar, *w);
    SerializeText(m_jobName, ar);
    SerializeFontData(m_fontData, ar);
  });
}
