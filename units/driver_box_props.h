// CDriverBoxProps: the drive box's five own properties (property number less
// 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_props.h"

enum DriverBoxProperty : int {
  DRIVE_LETTER = 0,
  DRIVE_KIND = 1,
  DRIVE_TEXT_COLOUR = 2,
  DRIVE_BACK_COLOUR = 3,
  DRIVE_FONT = 4,
  kDriverBoxPropertyCount = 5,
};

constexpr int kDriverBoxPropsVersion = 1;
// Kinds shown: 0 all, 1 removable, 2 fixed, 3 CD-ROM, 4 remote, 5 RAM disk.
constexpr int kHighestDriveKind = 5;

class CDriverBoxProps : public CUnitProps {
public:
  CDriverBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  // The drive as one upper-case letter (0: none, the current drive). Setting
  // property 0 stores its text here first; the unit turns it into the letter.
  CString m_driveText;
  char m_letter;
  int32_t m_kind;
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
};
