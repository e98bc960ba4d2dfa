// CGroupBoxProps: the group box's five own properties (property number less
// 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum GroupBoxProperty : int {
  GROUP_CAPTION = 0,
  GROUP_ALIGNMENT = 1,
  GROUP_TEXT_COLOUR = 2,
  GROUP_BACK_COLOUR = 3,
  GROUP_FONT = 4,
  kGroupBoxPropertyCount = 5,
};

constexpr int kGroupBoxPropsVersion = 1;

class CGroupBoxProps : public CUnitProps {
public:
  CGroupBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_caption;
  int32_t m_alignment;  // 0 left, 1 centre, 2 right
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
};

// The caption style bit of an alignment (0-2).
DWORD GroupBoxAlignmentStyle(int alignment);
