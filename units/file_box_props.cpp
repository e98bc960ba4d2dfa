// The file box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "file_box_props.h"

void CFileBoxProps::Reset() {
  m_directory.Empty();
  m_selection.Empty();
  m_multiple = 0;
  m_patterns.Empty();
  m_showNormal = 1;
  m_showArchive = 1;
  m_showReadOnly = 1;
  m_showSystem = 0;
  m_showHidden = 0;
  m_modifiedAfter = 0;
  m_modifiedBefore = 0;
  m_border = 1;
  m_textColour = 0;
  m_backColour = 0xFFFFFF;
  m_font.Free();
}

// Archive layout: version; multiple selection and the five attribute
// switches; the two dates as 8-byte values; border, text colour, background
// colour; the patterns; the font data.
int CFileBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kFileBoxPropsVersion, [&](int) {
    for (int32_t* word : {&m_multiple, &m_showNormal, &m_showArchive, &m_showReadOnly, &m_showSystem, &m_showHidden})
      ExchangeWord(ar, *word);
    for (double* date : {&m_modifiedAfter, &m_modifiedBefore}) {
      if (ar.IsStoring()) {
        ar << *date;
      } else {
        ar >> *date;
      }
    }
    ExchangeBoundedWord(ar, m_border, 0, kHighestFileBoxBorder);
    ExchangeWord(ar, m_textColour);
    ExchangeWord(ar, m_backColour);
    SerializeText(m_patterns, ar);
    SerializeFontData(m_font, ar);
  });
}
