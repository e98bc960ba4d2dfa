// CGridWnd: the window that shows one table model as a spreadsheet - the
// header row of column titles and header column of row numbers, the table's
// fixed rows and columns, and the scrolling cells with their texts,
// pictures, lines and merged ranges. Every length is kept in 0.1 mm and
// drawn under a zoom in per mille, so the one cell painter serves the
// screen, the print preview and the printer (m_drawMode says which).
//
// The grid keeps no copy of the table: it reads the model at every paint.
// The six hooks are empty here; the grid unit raises its events from them.
// Rows and columns are 0-based throughout.
//
// The work is split by job: grid_wnd.cpp (creation, model, styles, message
// map), grid_geometry.cpp (snapping, sizes, rectangles, merged ranges,
// scroll ranges), grid_painting.cpp (the paint passes, the selection
// frame), grid_cell_drawing.cpp (the cell painter shared with printing),
// grid_selection.cpp (caret, selection, scrolling, hit tests),
// grid_input.cpp (keys, mouse, scroll bars, wheel), grid_resizing.cpp (the
// header border drag), grid_editing.cpp (the in-place editor's grid side),
// grid_clipboard.cpp (copy and paste), grid_notices.cpp (the model's
// notices), grid_printing.cpp (pages on paper and the print job);
// print_preview.h (its print preview window, m_preview).
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

#include "afxwin.h"
#include "data_link.h"
#include "print_preview.h"

class CDC;
class CTableCell;
class CTableModel;
class CGridWnd;

// Style bits of m_style.
constexpr uint32_t GRID_MULTI_SELECT = 0x1;
constexpr uint32_t GRID_SHOW_HEADERS = 0x2;
constexpr uint32_t GRID_SHOW_LINES = 0x4;
constexpr uint32_t GRID_PRINT_OVERFLOW = 0x8;  // preview and print do not clip cell contents
constexpr uint32_t GRID_PASTE_GROW = 0x10;
constexpr uint32_t GRID_FIXED_ROW_HEIGHTS = 0x20;
constexpr uint32_t GRID_FIXED_COL_WIDTHS = 0x40;
constexpr uint32_t kGridDefaultStyle = GRID_MULTI_SELECT | GRID_SHOW_HEADERS | GRID_SHOW_LINES | GRID_PASTE_GROW;

// What is being painted.
enum GridDrawMode : int32_t { GRID_DRAW_SCREEN = 0, GRID_DRAW_PREVIEW = 1, GRID_DRAW_PRINTER = 2 };

// The parts DrawCell paints.
constexpr int CELLPART_CONTENT = 0x1;
constexpr int CELLPART_LEFT = 0x2;
constexpr int CELLPART_TOP = 0x4;
constexpr int CELLPART_RIGHT = 0x8;
constexpr int CELLPART_BOTTOM = 0x10;
constexpr int CELLPART_BACKGROUND = 0x20;
constexpr int CELLPART_BORDERS = CELLPART_LEFT | CELLPART_TOP | CELLPART_RIGHT | CELLPART_BOTTOM;

// The in-place editor's control id and its end notice (WM_NOTIFY code).
constexpr int kGridEditorId = 8;
constexpr int IPN_ENDEDIT = -106;

// "宋体" 4 mm high: the header row's and column's font.
bool CreateGridHeaderFont(CFont& font);

// The clipboard format of cell blocks ("DAvozAreva"), registered on the
// first call; 0 when the system refused it.
UINT RegisterGridClipboardFormat();

// The device context every snapped length is measured on while a grid
// paints or prints; null otherwise (a temporary screen context then serves).
CDC* GridMeasureDC();

// Sets GridMeasureDC for its lifetime and puts the previous one back, so
// scopes nest.
class GridMeasureScope {
public:
  explicit GridMeasureScope(CDC* dc);
  ~GridMeasureScope();
  GridMeasureScope(const GridMeasureScope&) = delete;
  GridMeasureScope& operator=(const GridMeasureScope&) = delete;

private:
  CDC* m_previous;
};

// While no context measures, a screen context under the grid's zoom does
// for the object's lifetime: one context for a whole computation.
class GridScreenMeasure {
public:
  explicit GridScreenMeasure(const CGridWnd& grid);
  GridScreenMeasure(const GridScreenMeasure&) = delete;
  GridScreenMeasure& operator=(const GridScreenMeasure&) = delete;

private:
  CDC m_dc;
  std::optional<GridMeasureScope> m_scope;  // destroyed before the context
};

// The grid's link: the model's notices go to CGridWnd::OnTableNotify.
// A point of the context under one 0.1-mm mapping zoom as the same device
// point under another; the context is left under the second.
POINT RemapToZoom(CDC* dc, POINT point, int fromZoom, int toZoom);

class CGridLink final : public CDataLink {
public:
  explicit CGridLink(CGridWnd* owner) : m_owner(owner) {}
  int OnNotify(int kind, int code, intptr_t argument) override;

private:
  CGridWnd* m_owner;
};

// A cell range as {left column, top row, right column, bottom row},
// inclusive; -1 in all four when there is none.
struct GridRange {
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  bool IsValid() const { return left >= 0 && top >= 0; }
  bool operator==(const GridRange&) const = default;
};

class CGridWnd : public CWnd {
public:
  CGridWnd();
  ~CGridWnd() override;

  // The class "_OV_Grid" (registered on first use) and the style a grid
  // window is created with.
  static const char* WindowClass();
  static DWORD WindowStyle(DWORD style) { return style | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN; }
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);

  // Model and settings.
  void AttachModel(CTableModel* model);
  CTableModel* GetModel() const;
  uint32_t GetGridStyle() const { return m_style; }
  void SetStyle(uint32_t bits);
  void AddStyle(uint32_t bits) { SetStyle(m_style | bits); }
  void RemoveStyle(uint32_t bits) { SetStyle(m_style & ~bits); }
  void SetLineColour(COLORREF colour);
  void SetBackColour(COLORREF colour);
  COLORREF GetLineColour() const { return m_lineColour; }
  COLORREF GetBackColour() const { return m_backColour; }
  void SetZoom(int zoomX, int zoomY);
  int GetZoom() const { return m_zoomX; }
  int GetDrawMode() const { return m_drawMode; }
  void SetDrawMode(int mode) { m_drawMode = mode; }
  void ZoomToFitWidth();
  void UpdateScrollRanges(int reset);

  // Geometry in 0.1 mm (grid_geometry.cpp). Lengths are snapped to whole
  // device pixels of GridMeasureDC, or of a screen context under the zoom.
  int SnappedRowHeight(int row) const;
  int SnappedColWidth(int col) const;
  int SnapAddX(int x, int dx) const;
  int SnapAddY(int y, int dy) const;
  SIZE GetHeaderSize() const;
  SIZE GetFixedAreaSize() const;
  // Relative to the top-left of the scrolling area.
  RECT CellRangeRect(int row, int col, int rows, int cols) const;
  // In client pixels, clipped to the client area.
  RECT CellRangeDeviceRect(int row, int col, int rows, int cols) const;
  GridRange MergedRange(int row, int col) const;
  SIZE MergedCellSize(int row, int col) const;
  SIZE GetContentExtent() const;
  SIZE GetCellsExtent() const;
  void InvalidateCell(int row, int col);
  // Device pixels and logical units under the measuring context.
  int ToDeviceX(int x) const;
  int ToDeviceY(int y) const;
  int ToLogicalX(int x) const;
  int ToLogicalY(int y) const;
  RECT ToDeviceRect(const RECT& rect) const;
  // A position moved on by whole device pixels.
  int PixelStepX(int x, int pixels) const { return ToLogicalX(ToDeviceX(x) + pixels); }
  int PixelStepY(int y, int pixels) const { return ToLogicalY(ToDeviceY(y) + pixels); }
  // Device sums of the widths of columns [first, last) and of the heights
  // of rows [first, last).
  int DeviceColSpan(int first, int last) const;
  int DeviceRowSpan(int first, int last) const;

  // Painting (grid_painting.cpp, grid_cell_drawing.cpp). x, y is the cell's
  // top-left in logical units; clip (or null) bounds the background.
  void DrawCell(CDC* dc, int x, int y, int row, int col, int parts, const RECT* clip, RECT* outRect);
  void DrawCellBorders(CDC* dc, int x, int y, int row, int col, SIZE size, int parts, uint32_t cellFlags);
  // toDevice: the height in device pixels of a screen under the zoom.
  void CreateCellFont(const CTableCell& cell, CFont& font, int toDevice) const;
  void DrawSelectionFrame();

  // Printing (grid_printing.cpp). The caller maps the context in 0.1 mm
  // under the print scale and sets m_drawMode. DrawPageRows draws the fixed
  // rows and then rowCount rows from firstRow at (x, y), then empty rows
  // with the last row's lines while fillHeight holds them; DrawPrintRow
  // answers the row's height; position 0-6 places the page number about
  // the content rectangle (0 none, 1-3 above it, 4-6 below).
  void DrawPageRows(CDC* dc, int x, int y, int firstRow, int rowCount, int fillHeight);
  int DrawPrintRow(CDC* dc, int x, int y, int row, int backgroundOnly, int firstOnPage, int columns);
  void DrawPageNumber(CDC* dc, const RECT& content, int position, int number);
  // Prints the table in its progress dialog (shown when showProgress is 1);
  // error (when given) is empty after a finished or cancelled job.
  void PrintGrid(const char* docName, int showProgress, CString* error);

  // Selection and scrolling (grid_selection.cpp).
  int GetSelTop() const { return m_anchorRow < m_endRow ? m_anchorRow : m_endRow; }
  int GetSelLeft() const { return m_anchorCol < m_endCol ? m_anchorCol : m_endCol; }
  int GetSelRowCount() const { return (m_endRow > m_anchorRow ? m_endRow - m_anchorRow : m_anchorRow - m_endRow) + 1; }
  int GetSelColCount() const { return (m_endCol > m_anchorCol ? m_endCol - m_anchorCol : m_anchorCol - m_endCol) + 1; }
  bool IsScrollRow(int row) const;
  bool IsScrollCol(int col) const;
  bool IsSelectionValid() const;
  void SetCaret(int row, int col, int extend, int redraw, int makeVisible);
  void ExtendSelection(int row, int col, int redraw);
  void SelectRange(int row, int col, int lastRow, int lastCol);
  void MoveCaret(int row, int col) { SetCaret(row, col, 0, 1, 1); }
  void SelectAll(int redraw);
  void ValidateSelection();
  void ScrollTo(int hpos, int vpos, int mode);
  void EnsureCellVisible(int row, int col, int& hpos, int& vpos) const;
  void EnsureRangeVisible(int row, int col, int redraw);
  GridRange GetVisibleRange(int hpos, int vpos) const;
  int HitTestCell(POINT point, int& row, int& col) const;

  // Resizing (grid_resizing.cpp).
  void HitTestBorder(POINT point, int& row, int& col, int& pos) const;
  void TrackResize(POINT point, int row, int col, int pos);
  void DrawTrackLine(CDC* dc, POINT point, SIZE extent, int row, int col);

  // In-place editing (grid_editing.cpp).
  void StartEdit(const char* typedText);
  void CloseEditor(int commit);
  // The open editor's window; a handle whose editor is gone is forgotten.
  HWND LiveEditor();

  // Clipboard (grid_clipboard.cpp).
  void CopyCells(int row, int col, int rows, int cols);
  void CopySelection() { CopyCells(GetSelTop(), GetSelLeft(), GetSelRowCount(), GetSelColCount()); }
  void PasteCells(int row, int col, int notify);
  void PasteAtSelection(int notify) { PasteCells(GetSelTop(), GetSelLeft(), notify); }

  // The model's notices (grid_notices.cpp).
  void OnTableNotify(int kind, int code, intptr_t argument);

  // Hooks: the owner hears of the user's actions.
  virtual void OnCaretMoved() {}
  virtual void OnSelectionChanged() {}
  virtual void OnCellsChanged(int row, int col, int rows, int cols) {}
  virtual void OnRowHeightDragged(int row) {}
  virtual void OnColWidthDragged(int col) {}
  virtual void OnTableGrown() {}

  // Message handlers.
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnHScroll(WPARAM, LPARAM);
  LRESULT OnVScroll(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnRButtonDown(WPARAM, LPARAM);
  LRESULT OnActivate(WPARAM, LPARAM);
  LRESULT OnSetCursor(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  COLORREF m_lineColour = 0;
  COLORREF m_backColour = 0xFFFFFF;
  uint32_t m_style = kGridDefaultStyle;
  int32_t m_anchorRow = 0, m_anchorCol = 0;
  int32_t m_endRow = 0, m_endCol = 0;
  int32_t m_zoomX = 1000, m_zoomY = 1000;
  int32_t m_headerWidth = 0, m_headerHeight = 0;
  HWND m_editor = nullptr;
  int32_t m_drawMode = GRID_DRAW_SCREEN;
  CGridLink m_link{this};
  int32_t m_dragMoved = 0, m_clickedCaret = 0;
  int32_t m_savedSel[4] = {};  // anchor row, anchor column, end row, end column
  int32_t m_frameShown = 1;
  CPrintPreviewFrame m_preview;  // one preview window per grid at a time

  DECLARE_MESSAGE_MAP()

protected:
  // Horizontal and vertical scroll ranges and positions.
  int ScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  void ScrollRange(int bar, int& low, int& high) const;
  // Removes the selection frame before a change that redraws; ShowFrame
  // updates the window and draws it again.
  void HideFrame();
  void ShowFrame();
  void SaveSelection();
  void ScrollByBar(int bar, WPARAM wParam);
  // The hooks of a user action against the selection saved at its start.
  void RaiseSelectionHooks();
  // Hooks and focus changes run program code that may destroy the grid
  // (and delete the object): after one, only this test may look at it.
  static bool Survives(const CGridWnd* grid, HWND window) {
    return CWnd::IsLiveObject(grid) && ::IsWindow(window) && grid->m_hWnd == window;
  }

private:
  // The cell under a point of the header column or row, in visible order;
  // -1 when none.
  int HeaderRowAt(int y) const;
  int HeaderColAt(int x) const;
  // The editor's end notice.
  LRESULT OnEndEdit(const NMHDR* notify);
  void OnTableChanged(int code, intptr_t argument);
  void FollowSpanChange(bool rows, bool inserted, int first, int count);

  uint8_t m_pendingLead = 0;  // the first byte of a two-byte character typed
  bool m_quietCommit = false;  // an edit stored on the model's notice raises no hook
};
