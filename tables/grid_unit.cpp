// The grid unit's property table, creation, binding, events and messages.
#include "grid_unit.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "data_binding.h"
#include "unit_property_table.h"

namespace {
void Rebind(CGridUnit& unit, HWND) { unit.Rebind(); }
void ApplyLineColour(CGridUnit& unit, HWND) { unit.SetLineColour(static_cast<COLORREF>(unit.m_props.m_lineColour)); }
void ApplyBackColour(CGridUnit& unit, HWND) { unit.SetBackColour(static_cast<COLORREF>(unit.m_props.m_backColour)); }
void ApplyZoom(CGridUnit& unit, HWND) {
  // The reference makes the clamp rewrite the record itself, so an out-of-range percentage is
  // corrected there as well as on the grid.
  int32_t& percent = unit.m_props.m_zoomPercent;
  percent = std::clamp(percent, kGridMinZoomPercent, kGridMaxZoomPercent);
  // The record counts in percent and the grid in per mille, so 150 becomes 1500 on both axes.
  unit.SetZoom(percent * 10, percent * 10);
}
// Outside the designer the zoom shown, which fitting to the width may have changed.
void ReadZoom(const CGridUnit& unit, PropertyValue* value) {
  // The grid's per mille is cut to whole percent, so a fitted zoom of 1255 reads as 125.
  value->value = static_cast<uint32_t>(unit.m_designFlag ? unit.m_props.m_zoomPercent : unit.GetZoom() / 10);
}
// Each pair of style bit and field gives its own plain function, which is what a constexpr row can
// point at. The other style bits stay as they are.
template <uint32_t Bit, int32_t CGridProps::*Field>
void ApplySwitch(CGridUnit& unit, HWND) {
  if (unit.m_props.*Field != 0) unit.AddStyle(Bit);
  else unit.RemoveStyle(Bit);
}

using Row = UnitProperty<CGridUnit>;
template <uint32_t Bit, int32_t CGridProps::*Field>
constexpr Row Switch() {
  return Prop<CGridUnit, PROP_TYPE_BOOL, Field>().Then(&ApplySwitch<Bit, Field>);
}
constexpr Row kGridProperties[] = {
    Prop<CGridUnit, PROP_TYPE_DATA_SOURCE, &CGridProps::m_dataSourceName>().Then(&Rebind),
    Prop<CGridUnit, PROP_TYPE_COLOR, &CGridProps::m_lineColour>().Then(&ApplyLineColour),
    Prop<CGridUnit, PROP_TYPE_COLOR, &CGridProps::m_backColour>().Then(&ApplyBackColour),
    Prop<CGridUnit, PROP_TYPE_INT, &CGridProps::m_zoomPercent>().Then(&ApplyZoom).ReadsLive(&ReadZoom),
    Switch<GRID_MULTI_SELECT, &CGridProps::m_multiSelect>(),
    Switch<GRID_SHOW_HEADERS, &CGridProps::m_showHeaders>(),
    Switch<GRID_SHOW_LINES, &CGridProps::m_showLines>(),
    Switch<GRID_FIXED_ROW_HEIGHTS, &CGridProps::m_fixedRowHeights>(),
    Switch<GRID_FIXED_COL_WIDTHS, &CGridProps::m_fixedColWidths>(),
    Switch<GRID_PASTE_GROW, &CGridProps::m_pasteGrows>(),
};
// Adding or dropping a row without changing the count stops the build here.
static_assert(std::size(kGridProperties) == kGridPropertyCount);
static_assert(MatchesCoreRows(kGridProperties, CORE_GRID));

constexpr char kNoDataSource[] = "未连接数据源";
}  // namespace

bool CGridUnit::Create(const UnitCreateArgs& args) {
  // The unit uses the grid's own window class and scroll bar styles. When creation fails, none of
  // the record's settings are applied.
  if (!CreateUnitWindow(WindowClass(), nullptr, WindowStyle(args.style), args)) return false;
  SetLineColour(static_cast<COLORREF>(m_props.m_lineColour));
  SetBackColour(static_cast<COLORREF>(m_props.m_backColour));
  SetZoom(m_props.m_zoomPercent * 10, m_props.m_zoomPercent * 10);
  // SetStyle replaces the whole word, where AddStyle would leave on the default bits whose
  // switches are 0. GRID_PRINT_OVERFLOW has no switch and ends up clear.
  SetStyle(StyleOfSwitches());
  return true;
}

uint32_t CGridUnit::StyleOfSwitches() const {
  const struct {
    int32_t CGridProps::*field;
    uint32_t bit;
  } switches[] = {
      {&CGridProps::m_multiSelect, GRID_MULTI_SELECT},         {&CGridProps::m_showHeaders, GRID_SHOW_HEADERS},
      {&CGridProps::m_showLines, GRID_SHOW_LINES},             {&CGridProps::m_fixedRowHeights, GRID_FIXED_ROW_HEIGHTS},
      {&CGridProps::m_fixedColWidths, GRID_FIXED_COL_WIDTHS}, {&CGridProps::m_pasteGrows, GRID_PASTE_GROW},
  };
  // Built from zero, so with only multi-select and headers at 1 the result is 0x1 | 0x2 = 0x3.
  uint32_t style = 0;
  for (const auto& s : switches)
    if (m_props.*s.field == 1) style |= s.bit;
  return style;
}

// AttachModel puts the caret back on the first cell and resets the scroll ranges, even when the
// same model is found again.
void CGridUnit::Rebind() { AttachModel(FindDataSource(m_windowId, m_props.m_dataSourceName)); }

void CGridUnit::OnCaretMoved() { RaiseEvent(GRID_EVENT_CARET_MOVED); }
void CGridUnit::OnSelectionChanged() { RaiseEvent(GRID_EVENT_SELECTION_CHANGED); }
// Positions become 1-based but counts stay as they are: three rows by one column changed at row 0,
// column 2 raise 1, 3, 3, 1.
void CGridUnit::OnCellsChanged(int row, int col, int rows, int cols) {
  RaiseEvent(GRID_EVENT_CELLS_CHANGED, row + 1, col + 1, rows, cols);
}
void CGridUnit::OnRowHeightDragged(int row) { RaiseEvent(GRID_EVENT_ROW_HEIGHT_DRAGGED, row + 1); }
void CGridUnit::OnColWidthDragged(int col) { RaiseEvent(GRID_EVENT_COL_WIDTH_DRAGGED, col + 1); }
void CGridUnit::OnTableGrown() { RaiseEvent(GRID_EVENT_TABLE_GROWN); }

// Entries here are tried before those of CGridWnd, so WM_PAINT comes to OnUnitPaint first, while
// keys, mouse and scrolling still reach the grid's handlers.
BEGIN_MESSAGE_MAP(CGridUnit, CGridWnd)
  ON_MESSAGE(WM_PAINT, OnUnitPaint)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(UWM_DATA_BIND, OnDataBind)
END_MESSAGE_MAP()

LRESULT CGridUnit::OnUnitPaint(WPARAM wParam, LPARAM lParam) {
  // This test must come before the CPaintDC: opening one validates the update region, and OnPaint
  // would then find nothing left to paint.
  if (!m_designFlag || GetModel()) return OnPaint(wParam, lParam);
  CPaintDC dc(this);
  RECT clip{};
  dc.GetClipBox(&clip);
  // The window class has a null brush, so nothing else clears the background under the text.
  dc.FillSolidRect(&clip, m_backColour);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(0);
  // The length is in bytes, without the terminating null.
  dc.TextOut(10, 10, kNoDataSource, sizeof kNoDataSource - 1);
  return 0;
}

LRESULT CGridUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_DESTROY, wParam, lParam);
  // Detaches the link while the object still exists, so the model stops sending notices to a
  // window that is going away.
  AttachModel(nullptr);
  return result;
}

// wParam 0 (every unit exists now), or the name a data source of the window
// is telling its units, equal byte for byte to the one in the record.
LRESULT CGridUnit::OnDataBind(WPARAM wParam, LPARAM) {
  if (wParam != 0) {
    const char* name = BroadcastDataSourceName(m_windowId, wParam);
    // A notice for another source leaves the model, caret and scroll position alone; rebinding on
    // it would reset them.
    if (!name || std::strcmp(name, m_props.m_dataSourceName) != 0) return 0;
  }
  Rebind();
  return 0;
}

void* __stdcall GridGetInterface(int service) { return UnitInterface<CGridUnit, kGridProperties>(service); }
