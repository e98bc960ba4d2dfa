// The check box's and radio box's property records. Their archives are part
// of the template format: change nothing here without a new version number.
#include "check_box_props.h"

#include "unit_services_common.h"

void CTwoStateProps::Reset() {
  m_picture.Free();
  m_pushLike = 0;
  m_flat = 0;
  m_caption = m_defaultCaption;
  m_leftText = 0;
  m_hAlign = 0;
  m_vAlign = 1;
  m_textColour = 0;
  m_backColour = COLOUR_DEFAULT;
  m_font.Free();
  m_checked = 0;
}

// After the version: push-like, flat, caption on the left, horizontal and
// vertical alignment, text and background colour, checked; the picture
// data; the font data; the caption.
void CTwoStateProps::SerializeShared(CArchive& ar) {
  ExchangeWord(ar, m_pushLike);
  ExchangeWord(ar, m_flat);
  ExchangeWord(ar, m_leftText);
  ExchangeWord(ar, m_hAlign);
  ExchangeWord(ar, m_vAlign);
  ExchangeWord(ar, m_textColour);
  ExchangeWord(ar, m_backColour);
  ExchangeWord(ar, m_checked);
  m_picture.Serialize(ar);
  SerializeFontData(m_font, ar);
  SerializeText(m_caption, ar);
}

void CCheckBoxProps::Reset() {
  CTwoStateProps::Reset();
  m_dataSource.Empty();
  m_dataColumn.Empty();
}

// Version 2 added the data source and data column after the caption.
int CCheckBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kCheckBoxPropsVersion, [&](int version) {
    SerializeShared(ar);
    if (version >= 2) {
      SerializeText(m_dataSource, ar);
      SerializeText(m_dataColumn, ar);
    }
  });
}

int CRadioBoxProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kRadioBoxPropsVersion, [&](int) { SerializeShared(ar); });
}

DWORD TwoStateStyleBits(const CTwoStateProps& p) {
  static constexpr DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  static constexpr DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  DWORD bits = (p.m_pushLike == 1 ? BS_PUSHLIKE : 0) | (p.m_flat == 1 ? BS_FLAT : 0) |
               (p.m_leftText == 1 ? BS_LEFTTEXT : 0);
  return bits | kHorizontal[ClampChoice(p.m_hAlign, 2)] | kVertical[ClampChoice(p.m_vAlign, 2)];
}
