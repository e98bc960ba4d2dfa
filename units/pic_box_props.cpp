// The picture box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "pic_box_props.h"

void CPicBoxProps::Reset() {
  m_border = 0;
  m_backColour = COLOUR_DEFAULT;
  m_picture.Free();
  m_layout = 0;
  m_animate = 1;
  m_dataSource.Empty();
  m_dataColumn.Empty();
}

// Archive layout: version; border, background colour, layout mode, animate;
// the picture data; from version 2 the data source and the data column.
int CPicBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kPicBoxPropsVersion, [&](int version) {
    ExchangeWord(ar, m_border);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_layout);
    ExchangeWord(ar, m_animate);
    m_picture.Serialize(ar);
    if (version >= 2) {
      SerializeText(m_dataSource, ar);
      SerializeText(m_dataColumn, ar);
    }
  });
}
