// CPicBoxProps: the picture box's seven own properties (property number less
// 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum PicBoxProperty : int {
  PICBOX_BORDER = 0,
  PICBOX_BACK_COLOUR = 1,
  PICBOX_PICTURE = 2,
  PICBOX_LAYOUT = 3,
  PICBOX_ANIMATE = 4,
  PICBOX_DATA_SOURCE = 5,
  PICBOX_DATA_COLUMN = 6,
  kPicBoxPropertyCount = 7,
};

constexpr int kPicBoxPropsVersion = 2;

class CPicBoxProps : public CUnitProps {
public:
  CPicBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_border;      // 0-5 as SetBorderStyle
  COLORREF m_backColour;
  CByteBuffer m_picture;
  int32_t m_layout;      // PictureLayout: natural, stretched, fitted
  int32_t m_animate;     // 1: GIF pictures are animated
  CString m_dataSource;
  CString m_dataColumn;
};
