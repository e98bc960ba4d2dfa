// The picture button's property record. Its archive is part of the template
// format: change nothing here without a new version number.
#include "pic_btn_props.h"

void CPicBtnProps::Reset() {
  m_mode = PICBTN_PUSH;
  m_pushed = 0;
  for (int slot = 0; slot < kPicBtnPictureCount; ++slot) Picture(slot).Free();
  m_transparent = COLOUR_DEFAULT;
}

// Archive layout: version; mode, pushed, transparent colour; then the normal,
// hover, pressed and disabled pictures. The mode is held to its range when loaded.
int CPicBtnProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kPicBtnPropsVersion, [&](int) {
    ExchangeBoundedWord(ar, m_mode, int32_t{PICBTN_PUSH}, int32_t{PICBTN_TOGGLE});
    ExchangeWord(ar, m_pushed);
    ExchangeWord(ar, m_transparent);
    for (int slot = 0; slot < kPicBtnPictureCount; ++slot) Picture(slot).Serialize(ar);
  });
}
