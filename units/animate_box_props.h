// CAnimateBoxProps: the animation box's five own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "unit_contract.h"
#include "unit_props.h"

enum AnimateBoxProperty : int {
  ANIMATE_FILE = 0,
  ANIMATE_CENTRE = 1,
  ANIMATE_TRANSPARENT = 2,
  ANIMATE_AUTO_PLAY = 3,
  ANIMATE_PLAY_COUNT = 4,
  kAnimateBoxPropertyCount = 5,
};

constexpr int kAnimateBoxPropsVersion = 1;
constexpr int32_t kPlayWithoutEnd = -1;

class CAnimateBoxProps : public CUnitProps {
public:
  CAnimateBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_file;  // the AVI file
  int32_t m_centre;
  int32_t m_transparent;
  int32_t m_autoPlay;
  int32_t m_playCount;  // kPlayWithoutEnd: repeat without end
};
