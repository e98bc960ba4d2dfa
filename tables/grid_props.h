// The grid unit's record: the data source it shows, its colours, its zoom
// in percent and six switches, with their defaults and archive layout.
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "unit_props.h"

enum GridProperty : int {
  GRID_DATA_SOURCE = 0,
  GRID_LINE_COLOUR = 1,
  GRID_BACK_COLOUR = 2,
  GRID_ZOOM_PERCENT = 3,
  GRID_MULTI_SELECT_SWITCH = 4,
  GRID_SHOW_HEADERS_SWITCH = 5,
  GRID_SHOW_LINES_SWITCH = 6,
  GRID_FIXED_ROW_HEIGHTS_SWITCH = 7,
  GRID_FIXED_COL_WIDTHS_SWITCH = 8,
  GRID_PASTE_GROWS_SWITCH = 9,
  kGridPropertyCount = 10
};

// The zoom a program or template may give, in percent.
constexpr int32_t kGridMinZoomPercent = 20;
constexpr int32_t kGridMaxZoomPercent = 1000;

class CGridProps : public CUnitProps {
public:
  CGridProps() { Reset(); }
  void Reset() override;
  int Serialize(CArchive& ar) override;

  CString m_dataSourceName;  // unit name of a data source of the same window
  int32_t m_lineColour;
  int32_t m_backColour;
  int32_t m_zoomPercent;
  int32_t m_multiSelect;
  int32_t m_showHeaders;
  int32_t m_showLines;
  int32_t m_fixedRowHeights;
  int32_t m_fixedColWidths;
  int32_t m_pasteGrows;
};

constexpr int kGridPropsVersion = 1;
