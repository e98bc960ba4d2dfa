// The label's property record. Its archive is part of the template format:
// change nothing here without a new version number.
#include "label_props.h"

#include <initializer_list>

void CLabelProps::Reset() {
  m_caption = "标签";
  m_effect = 0;
  m_border = 0;
  m_frameWidth = 8;
  m_frameColour1 = 0x808080;
  m_frameColour2 = 0xFFFFFF;
  m_frameColour3 = 0x808080;
  m_font.Free();
  m_textColour = 0;
  m_backColour = COLOUR_DEFAULT;
  m_picture.Free();
  m_pictureMode = 1;
  m_gradientMode = 0;
  m_gradientColour1 = 0x808080;
  m_gradientColour2 = 0xFFFFFF;
  m_gradientColour3 = 0x808080;
  m_hAlign = 0;
  m_wordWrap = 0;
  m_vAlign = 1;
  m_dataSource.Empty();
  m_dataColumn.Empty();
}

// Archive layout: version; effect, frame width, border, the three frame
// colours, text colour, background colour, picture mode, gradient mode, the
// three gradient colours, horizontal alignment, vertical alignment, word
// wrap; the font data, the picture data, the caption; from version 2 the
// data source and the data column.
int CLabelProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kLabelPropsVersion, [&](int version) {
    ExchangeWord(ar, m_effect);
    ExchangeWord(ar, m_frameWidth);
    ExchangeWord(ar, m_border);
    for (COLORREF* c : {&m_frameColour1, &m_frameColour2, &m_frameColour3}) ExchangeWord(ar, *c);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_pictureMode);
    ExchangeWord(ar, m_gradientMode);
    for (COLORREF* c : {&m_gradientColour1, &m_gradientColour2, &m_gradientColour3}) ExchangeWord(ar, *c);
    ExchangeWord(ar, m_hAlign);
    ExchangeWord(ar, m_vAlign);
    ExchangeWord(ar, m_wordWrap);
    SerializeFontData(m_font, ar);
    m_picture.Serialize(ar);
    SerializeText(m_caption, ar);
    if (version >= 2) {
      SerializeText(m_dataSource, ar);
      SerializeText(m_dataColumn, ar);
    }
  });
}
