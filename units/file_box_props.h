// CFileBoxProps: the file box's fifteen own properties (property number less
// 8), their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_props.h"

enum FileBoxProperty : int {
  FILE_DIRECTORY = 0,
  FILE_SELECTION = 1,
  FILE_MULTIPLE = 2,
  FILE_PATTERNS = 3,
  FILE_SHOW_NORMAL = 4,
  FILE_SHOW_ARCHIVE = 5,
  FILE_SHOW_READ_ONLY = 6,
  FILE_SHOW_SYSTEM = 7,
  FILE_SHOW_HIDDEN = 8,
  FILE_MODIFIED_AFTER = 9,
  FILE_MODIFIED_BEFORE = 10,
  FILE_BORDER = 11,
  FILE_TEXT_COLOUR = 12,
  FILE_BACK_COLOUR = 13,
  FILE_FONT = 14,
  kFileBoxPropertyCount = 15,
};

constexpr int kFileBoxPropsVersion = 1;
constexpr int kHighestFileBoxBorder = 5;

class CFileBoxProps : public CUnitProps {
public:
  CFileBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  // Not archived: a new window lists the current directory, nothing selected.
  CString m_directory;
  CString m_selection;  // the selected names joined by ";"
  int32_t m_multiple;
  CString m_patterns;  // ";"-separated; empty is "*.*"
  int32_t m_showNormal;
  int32_t m_showArchive;
  int32_t m_showReadOnly;
  int32_t m_showSystem;
  int32_t m_showHidden;
  double m_modifiedAfter;  // OLE dates; 0 is no limit
  double m_modifiedBefore;
  int32_t m_border;
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
};
