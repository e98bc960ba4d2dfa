// The group box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "group_box_props.h"


void CGroupBoxProps::Reset() {
  m_caption.Empty();
  m_alignment = 0;
  m_textColour = 0;
  m_backColour = COLOUR_DEFAULT;
  m_font.Free();
}

// Archive layout: version; alignment, text colour, background colour; the
// font data; the caption.
int CGroupBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kGroupBoxPropsVersion, [&](int) {
    ExchangeWord(ar, m_alignment);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    SerializeFontData(m_font, ar);
    SerializeText(m_caption, ar);
  });
}

DWORD GroupBoxAlignmentStyle(int alignment) {
  static constexpr DWORD kStyles[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  return kStyles[alignment < 0 ? 0 : alignment > 2 ? 2 : alignment];
}
