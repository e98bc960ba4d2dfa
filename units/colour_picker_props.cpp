// The colour picker unit's property record. Its archive is part of the
// template format: change nothing here without a new version number.
#include "colour_picker_props.h"

void CColorPickerProps::Reset() {
  m_colour = 0;
  m_transparentAllowed = 0;
}

// Archive layout: version; colour; transparent allowed.
int CColorPickerProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kColorPickerPropsVersion, [&](int) {
    ExchangeWord(ar, m_colour);
    ExchangeWord(ar, m_transparentAllowed);
  });
}
