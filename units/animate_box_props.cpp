// The animation box's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "animate_box_props.h"

void CAnimateBoxProps::Reset() {
  m_file.Empty();
  m_centre = 1;
  m_transparent = 1;
  m_autoPlay = 1;
  m_playCount = kPlayWithoutEnd;
}

// Archive layout: version; centre, transparent, auto play, play count; the
// file name.
int CAnimateBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kAnimateBoxPropsVersion, [&](int) {
    ExchangeWord(ar, m_centre);
    ExchangeWord(ar, m_transparent);
    ExchangeWord(ar, m_autoPlay);
    ExchangeWord(ar, m_playCount);
    SerializeText(m_file, ar);
  });
}
