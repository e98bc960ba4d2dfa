// CPicBtnProps: the picture button's seven own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "unit_contract.h"
#include "unit_props.h"

enum PicBtnProperty : int {
  PICBTN_MODE = 0,
  PICBTN_PUSHED = 1,
  PICBTN_NORMAL = 2,
  PICBTN_HOVER = 3,
  PICBTN_PRESSED = 4,
  PICBTN_DISABLED = 5,
  PICBTN_TRANSPARENT = 6,
  kPicBtnPropertyCount = 7,
};

enum PicBtnMode : int32_t { PICBTN_PUSH = 0, PICBTN_TOGGLE = 1 };
constexpr int kPicBtnPictureCount = 4;  // normal, hover, pressed, disabled
constexpr int kPicBtnPropsVersion = 1;

class CPicBtnProps : public CUnitProps {
public:
  CPicBtnProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_mode;    // PicBtnMode
  int32_t m_pushed;  // toggle mode: 1 pressed
  CByteBuffer m_normal, m_hover, m_pressed, m_disabled;
  COLORREF m_transparent;  // COLOUR_DEFAULT: none

  // The picture of a slot: 0 normal, 1 hover, 2 pressed, 3 disabled.
  CByteBuffer& Picture(int slot) {
    CByteBuffer* pictures[kPicBtnPictureCount] = {&m_normal, &m_hover, &m_pressed, &m_disabled};
    return *pictures[slot];
  }
};
