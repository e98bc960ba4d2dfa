// The drive box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "driver_box_props.h"

void CDriverBoxProps::Reset() {
  m_driveText.Empty();
  m_letter = 0;
  m_kind = 0;
  m_textColour = 0;
  m_backColour = 0xFFFFFF;
  m_font.Free();
}

// Archive layout: version; the drive letter as one byte; kind, text colour,
// background colour; the font data.
int CDriverBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kDriverBoxPropsVersion, [&](int) {
    if (ar.IsStoring()) {
      ar << static_cast<BYTE>(m_letter);
    } else {
      BYTE letter = 0;
      ar >> letter;
      m_letter = static_cast<char>(letter);
    }
    ExchangeBoundedWord(ar, m_kind, 0, kHighestDriveKind);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    SerializeFontData(m_font, ar);
  });
}
