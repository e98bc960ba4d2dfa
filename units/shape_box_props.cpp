// The shape box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "shape_box_props.h"


void CShapeBoxProps::Reset() {
  m_backColour = COLOUR_DEFAULT;
  m_shape = SHAPE_RECTANGLE;
  m_outline3d = 0;
  m_lineStyle = 1;
  m_lineWidth = 1;
  m_lineColour = 0;
  m_fillColour = COLOUR_DEFAULT;
}

// Archive layout: version, then the seven fields in index order.
int CShapeBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kShapeBoxPropsVersion, [&](int) {
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_shape);
    ExchangeWord(ar, m_outline3d);
    ExchangeWord(ar, m_lineStyle);
    ExchangeBoundedWord(ar, m_lineWidth, 0, kMaxLineWidth);
    ExchangeWord(ar, m_lineColour);
    ExchangeWord(ar, m_fillColour);
  });
}
