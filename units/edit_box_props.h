// CEditBoxProps: the edit box's 21 own properties (property number less 8),
// their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_props.h"

enum EditBoxProperty : int {
  EDIT_CONTENT = 0,
  EDIT_BORDER = 1,
  EDIT_TEXT_COLOUR = 2,
  EDIT_BACK_COLOUR = 3,
  EDIT_FONT = 4,
  EDIT_HIDE_SELECTION = 5,
  EDIT_MAX_LENGTH = 6,
  EDIT_MULTI_LINE = 7,
  EDIT_SCROLL_BARS = 8,
  EDIT_ALIGNMENT = 9,
  EDIT_INPUT_MODE = 10,
  EDIT_PASSWORD_CHAR = 11,
  EDIT_CASE = 12,
  EDIT_SPIN_MODE = 13,
  EDIT_SPIN_LOWER = 14,
  EDIT_SPIN_UPPER = 15,
  EDIT_SELECTION_START = 16,
  EDIT_SELECTION_LENGTH = 17,
  EDIT_SELECTED_TEXT = 18,
  EDIT_DATA_SOURCE = 19,
  EDIT_DATA_COLUMN = 20,
  kEditBoxPropertyCount = 21,
};

// Input modes: what the box accepts as it is typed and what it makes of the
// text when it loses the focus.
enum EditInputMode : int {
  EDIT_MODE_NORMAL = 0,
  EDIT_MODE_READ_ONLY = 1,
  EDIT_MODE_PASSWORD = 2,
  EDIT_MODE_WHOLE_TEXT = 3,
  EDIT_MODE_DECIMAL_TEXT = 4,
  EDIT_MODE_BYTE = 5,
  EDIT_MODE_SHORT = 6,
  EDIT_MODE_INT = 7,
  EDIT_MODE_INT64 = 8,
  EDIT_MODE_FLOAT = 9,
  EDIT_MODE_DOUBLE = 10,
  EDIT_MODE_DATE_TIME = 11,
};

// Spin modes (single-line boxes only): no buddy, the buddy steps the number,
// the buddy raises event 1.
enum EditSpinMode : int { EDIT_SPIN_NONE = 0, EDIT_SPIN_STEP = 1, EDIT_SPIN_EVENT = 2 };

// Version 2 added the data source and data column.
constexpr int kEditBoxPropsVersion = 2;

class CEditBoxProps : public CUnitProps {
public:
  CEditBoxProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_content;
  int32_t m_border;
  COLORREF m_textColour;
  COLORREF m_backColour;
  CByteBuffer m_font;
  int32_t m_hideSelection;
  int32_t m_maxLength;  // 0: the system's limit
  int32_t m_multiLine;
  int32_t m_scrollBars;  // 0 none, 1 horizontal, 2 vertical, 3 both
  int32_t m_alignment;   // 0 left, 1 centre, 2 right
  int32_t m_inputMode;   // EditInputMode
  // The password character and a zero byte: read as a one-character text.
  char m_passwordChar[2];
  int32_t m_case;  // 0 none, 1 lower, 2 upper
  int32_t m_spinMode;
  int32_t m_spinLower;
  int32_t m_spinUpper;
  int32_t m_selectionStart;
  int32_t m_selectionLength;
  CString m_dataSource;
  CString m_dataColumn;

  // Not stored: the texts last written to properties 11 and 18, which the
  // unit turns into the password character and the replaced selection.
  CString m_passwordInput;
  CString m_selectionInput;
};
