// The button's property record. Its archive is part of the template format:
// change nothing here without a new version number.
#include "button_props.h"

#include "exceptions.h"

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
  try {
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(kButtonPropsVersion);
      ar << static_cast<LONG>(m_default) << static_cast<LONG>(m_hAlign) << static_cast<LONG>(m_vAlign);
    } else {
      Reset();
      LONG version = 0;
      ar >> version;
      if (version > kButtonPropsVersion) return 0;
      LONG v[3];
      for (LONG& field : v) ar >> field;
      m_default = v[0];
      m_hAlign = v[1];
      m_vAlign = v[2];
    }
    m_picture.Serialize(ar);
    m_font.Serialize(ar);
    SerializeText(m_caption, ar);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

namespace {
int Clamp2(int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }
}  // namespace

DWORD ButtonStyleBits(const CButtonProps& p) {
  static constexpr DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  static constexpr DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  DWORD bits = p.m_default == 1 ? BS_DEFPUSHBUTTON : 0;
  return bits | kHorizontal[Clamp2(p.m_hAlign)] | kVertical[Clamp2(p.m_vAlign)];
}
