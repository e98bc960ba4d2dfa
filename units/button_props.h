// CButtonProps: the button's six own properties (property number less 8),
// their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum ButtonProperty : int {
  BUTTON_PICTURE = 0,
  BUTTON_DEFAULT = 1,
  BUTTON_CAPTION = 2,
  BUTTON_HALIGN = 3,
  BUTTON_VALIGN = 4,
  BUTTON_FONT = 5,
  kButtonPropertyCount = 6,
};

constexpr int kButtonPropsVersion = 1;

class CButtonProps : public CUnitProps {
public:
  CButtonProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CByteBuffer m_picture;
  int32_t m_default;  // 1: the default push button
  CString m_caption;
  int32_t m_hAlign;   // 0 left, 1 centre, 2 right
  int32_t m_vAlign;   // 0 top, 1 centre, 2 bottom
  CByteBuffer m_font;
};

// The style bits of the default switch and the two alignments.
DWORD ButtonStyleBits(const CButtonProps& props);
constexpr DWORD kButtonStyleMask = BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER;
