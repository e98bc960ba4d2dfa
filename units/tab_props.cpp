// The tab's property record. Its archive is part of the template format:
// change nothing here without a new version number.
#include "tab_props.h"

void KeepOneCaption(CStringArray& captions) {
  if (captions.GetSize() == 0) captions.Add(CString());
}

void CTabProps::Reset() {
  m_position = 0;
  m_multiLine = 0;
  m_font.Free();
  m_captions.RemoveAll();
  KeepOneCaption(m_captions);
  m_currentPage = 0;
  m_hideHeaders = 0;
  m_fillBackground = 1;
  m_backColour = COLOUR_DEFAULT;
}

// Archive layout: version; position, multi-line, current page; from version
// 2 hide-the-headers; from version 3 fill-the-background and the background
// colour (older records do not fill); the font data; the captions as a text
// list.
int CTabProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kTabPropsVersion, [&](int version) {
    ExchangeBoundedWord(ar, m_position, 0, kTabHighestPosition);
    ExchangeWord(ar, m_multiLine);
    ExchangeWord(ar, m_currentPage);
    if (version >= 2) ExchangeWord(ar, m_hideHeaders);
    if (version >= 3) {
      ExchangeWord(ar, m_fillBackground);
      ExchangeWord(ar, m_backColour);
    } else {
      m_fillBackground = 0;
    }
    SerializeFontData(m_font, ar);
    SerializeTextArray(m_captions, ar);
    if (ar.IsLoading()) KeepOneCaption(m_captions);
  });
}
