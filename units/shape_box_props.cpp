// The shape box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "shape_box_props.h"

#include "unit_services_common.h"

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
    ExchangeWord(ar, m_lineWidth);
    ExchangeWord(ar, m_lineColour);
    ExchangeWord(ar, m_fillColour);
  });
}

int StoreShapeBoxProperty(CShapeBoxProps& p, int index, uint32_t value) {
  int v = static_cast<int>(value);
  switch (index) {
    case SHAPE_BACK_COLOUR: p.m_backColour = value; break;
    case SHAPE_SHAPE: p.m_shape = ClampChoice(v, 7); break;
    case SHAPE_OUTLINE_3D: p.m_outline3d = ClampChoice(v, 2); break;
    case SHAPE_LINE_STYLE: p.m_lineStyle = ClampChoice(v, 5); break;
    case SHAPE_LINE_WIDTH: p.m_lineWidth = v < 0 ? 0 : v; break;
    case SHAPE_LINE_COLOUR: p.m_lineColour = value; break;
    case SHAPE_FILL_COLOUR: p.m_fillColour = value; break;
    default: return 0;
  }
  return 1;
}

int ReadShapeBoxProperty(const CShapeBoxProps& p, int index, uint32_t* value) {
  switch (index) {
    case SHAPE_BACK_COLOUR: *value = p.m_backColour; break;
    case SHAPE_SHAPE: *value = static_cast<uint32_t>(p.m_shape); break;
    case SHAPE_OUTLINE_3D: *value = static_cast<uint32_t>(p.m_outline3d); break;
    case SHAPE_LINE_STYLE: *value = static_cast<uint32_t>(p.m_lineStyle); break;
    case SHAPE_LINE_WIDTH: *value = static_cast<uint32_t>(p.m_lineWidth); break;
    case SHAPE_LINE_COLOUR: *value = p.m_lineColour; break;
    case SHAPE_FILL_COLOUR: *value = p.m_fillColour; break;
    default: return 0;
  }
  return 1;
}
