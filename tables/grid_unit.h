// CGridUnit: the grid unit, a grid window made into a window unit. It binds
// by name to a data source of its window, applies its record to the grid,
// raises its six events from the grid's hooks (user actions only: commands
// and the model's notices raise none) and the focus events, and writes
// "未连接数据源" on its face in the designer while it has no table.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "grid_props.h"
#include "grid_wnd.h"
#include "unit_contract.h"
#include "unit_wnd.h"

// The unit's own events.
enum GridEvent : int {
  GRID_EVENT_CARET_MOVED = 0,
  GRID_EVENT_SELECTION_CHANGED = 1,
  GRID_EVENT_CELLS_CHANGED = 2,  // row, column (1-based), row count, column count
  GRID_EVENT_ROW_HEIGHT_DRAGGED = 3,  // row (1-based)
  GRID_EVENT_COL_WIDTH_DRAGGED = 4,   // column (1-based)
  GRID_EVENT_TABLE_GROWN = 5,
};

class CGridUnit : public CUnitWnd<CGridWnd, CGridProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Attaches the model of the data source the record names (none: detached).
  void Rebind();
  // The style word of the switches that are 1.
  uint32_t StyleOfSwitches() const;

  void OnCaretMoved() override;
  void OnSelectionChanged() override;
  void OnCellsChanged(int row, int col, int rows, int cols) override;
  void OnRowHeightDragged(int row) override;
  void OnColWidthDragged(int col) override;
  void OnTableGrown() override;

  LRESULT OnUnitPaint(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnDataBind(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall GridGetInterface(int service);
