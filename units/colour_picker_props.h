// CColorPickerProps: the colour picker unit's two own properties (property
// number less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_props.h"

enum ColorPickerProperty : int {
  PICKER_COLOUR = 0,
  PICKER_TRANSPARENT_ALLOWED = 1,
  kColorPickerPropertyCount = 2,
};

constexpr int kColorPickerPropsVersion = 1;

class CColorPickerProps : public CUnitProps {
public:
  CColorPickerProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  COLORREF m_colour;  // 0xFF000000: transparent
  int32_t m_transparentAllowed;  // 1: the popup has a transparent box
};
