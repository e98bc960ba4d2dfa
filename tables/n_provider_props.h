// The general provider's record: the shape of the empty table it builds.
#pragma once
#include <windows.h>

#include <cstdint>

#include "unit_props.h"

enum NProviderProperty : int { NPROVIDER_ROWS = 0, NPROVIDER_COLS = 1, kNProviderPropertyCount = 2 };

class CNProviderProps : public CUnitProps {
public:
  CNProviderProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_rows;
  int32_t m_cols;
};

constexpr int kNProviderPropsVersion = 1;
