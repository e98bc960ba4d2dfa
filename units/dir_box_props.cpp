// The directory box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "dir_box_props.h"

void CDirBoxProps::Reset() {
  m_directory.Empty();
  m_border = 1;
  m_backColour = 0xFFFFFF;
  m_font.Free();
}

// Archive layout: version; border, background colour; the font data.
int CDirBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDirBoxPropsVersion, [&](int) {
    ExchangeBoundedWord(ar, m_border, 0, kHighestBorder);
    ExchangeWord(ar, m_backColour);
    SerializeFontData(m_font, ar);
  });
}
