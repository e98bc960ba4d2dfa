// CTabProps: the tab's eight own properties (property number less 8), their
// defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "collections.h"
#include "unit_contract.h"
#include "unit_props.h"

enum TabProperty : int {
  TAB_POSITION = 0,  // 0 top, 1 bottom, 2 left, 3 right
  TAB_MULTI_LINE = 1,
  TAB_FONT = 2,
  TAB_CAPTIONS = 3,
  TAB_CURRENT_PAGE = 4,
  TAB_HIDE_HEADERS = 5,
  TAB_FILL_BACKGROUND = 6,
  TAB_BACK_COLOUR = 7,
  kTabPropertyCount = 8,
};

constexpr int kTabPropsVersion = 3;
constexpr int kTabHighestPosition = 3;

class CTabProps : public CUnitProps {
public:
  CTabProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_position;
  int32_t m_multiLine;
  CByteBuffer m_font;
  CStringArray m_captions;  // never fewer than one
  int32_t m_currentPage;    // 0-based
  int32_t m_hideHeaders;
  int32_t m_fillBackground;  // only for hidden headers
  COLORREF m_backColour;
};

// Gives an empty list its one empty caption.
void KeepOneCaption(CStringArray& captions);
