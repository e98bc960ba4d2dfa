// The group box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "group_box_props.h"

#include "exceptions.h"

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
  try {
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(kGroupBoxPropsVersion);
      ar << static_cast<LONG>(m_alignment) << static_cast<DWORD>(m_textColour) << static_cast<DWORD>(m_backColour);
    } else {
      Reset();
      LONG version = 0;
      ar >> version;
      if (version > kGroupBoxPropsVersion) return 0;
      LONG alignment = 0;
      DWORD text = 0, back = 0;
      ar >> alignment >> text >> back;
      m_alignment = alignment;
      m_textColour = text;
      m_backColour = back;
    }
    m_font.Serialize(ar);
    SerializeText(m_caption, ar);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

DWORD GroupBoxAlignmentStyle(int alignment) {
  static constexpr DWORD kStyles[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  return kStyles[alignment < 0 ? 0 : alignment > 2 ? 2 : alignment];
}
