// The button's property record. Its archive is part of the template format:
// change nothing here without a new version number.
#include "button_props.h"

#include "unit_services_common.h"

void CButtonProps::Reset() {
  m_picture.Free();
  m_default = 0;
  m_caption = "按钮";
  m_hAlign = 1;
  m_vAlign = 1;
  m_font.Free();
}

// Archive layout: version; default switch, horizontal and vertical
// alignment; the picture data; the font data; the caption.
int CButtonProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kButtonPropsVersion, [&](int) {
    ExchangeWord(ar, m_default);
    ExchangeWord(ar, m_hAlign);
    ExchangeWord(ar, m_vAlign);
    m_picture.Serialize(ar);
    SerializeFontData(m_font, ar);
    SerializeText(m_caption, ar);
  });
}

DWORD ButtonStyleBits(const CButtonProps& p) {
  static constexpr DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  static constexpr DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  DWORD bits = p.m_default == 1 ? BS_DEFPUSHBUTTON : 0;
  return bits | kHorizontal[ClampChoice(p.m_hAlign, 2)] | kVertical[ClampChoice(p.m_vAlign, 2)];
}
