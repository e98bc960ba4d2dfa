// The drawing panel's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "draw_panel_props.h"

void CDrawPanelProps::Reset() {
  m_border = 0;
  m_backColour = COLOUR_DEFAULT;
  m_picture.Free();
  m_pictureMode = 1;
  m_autoRedraw = 0;
  m_scaleMode = 0;
  m_penStyle = 1;
  m_drawMode = 12;
  m_penWidth = 0;
  m_penColour = 0;
  m_brushStyle = 1;
  m_brushColour = 0xFFFFFF;
  m_textColour = 0;
  m_textBackColour = COLOUR_DEFAULT;
  m_fontData.Free();
  m_designWidth = 0;
  m_designHeight = 0;
}

// Archive layout: version; border, background colour, picture mode,
// auto-redraw, scale mode, pen style, drawing mode, pen width, pen colour,
// brush style, brush colour, text colour, text background colour; the font
// data, the picture data. Versions 0 and 1 read alike.
int CDrawPanelProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDrawPanelPropsVersion, [&](int) {
    ExchangeWord(ar, m_border);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_pictureMode);
    ExchangeWord(ar, m_autoRedraw);
    ExchangeWord(ar, m_scaleMode);
    ExchangeWord(ar, m_penStyle);
    ExchangeWord(ar, m_drawMode);
    // A pen as wide as a damaged template says would keep every line busy.
    ExchangeBoundedWord(ar, m_penWidth, 0, kHighestPenWidth);
    ExchangeWord(ar, m_penColour);
    ExchangeWord(ar, m_brushStyle);
    for (COLORREF* c : {&m_brushColour, &m_textColour, &m_textBackColour}) ExchangeWord(ar, *c);
    SerializeFontData(m_fontData, ar);
    m_picture.Serialize(ar);
  });
}
