// CDirBoxProps: the directory box's four own properties (property number
// less 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_props.h"

enum DirBoxProperty : int {
  DIR_DIRECTORY = 0,
  DIR_BORDER = 1,
  DIR_BACK_COLOUR = 2,
  DIR_FONT = 3,
  kDirBoxPropertyCount = 4,
};

constexpr int kDirBoxPropsVersion = 1;
constexpr int kHighestBorder = 5;

class CDirBoxProps : public CUnitProps {
public:
  CDirBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_directory;  // not archived: a new window starts at the current directory
  int32_t m_border;
  COLORREF m_backColour;
  CByteBuffer m_font;
};
