// The grid's table on paper: one page drawn row by row with the cell painter
// (fixed rows first, then the page's rows, every column from 0; pages are
// never cut by columns, the scale makes wide tables fit), the page number,
// and the print job run in its progress dialog. The print preview draws its
// pages with the same functions; the caller maps the context and sets
// m_drawMode.
#include <algorithm>

#include "cell_flags.h"
#include "dc.h"
#include "grid_wnd.h"
#include "print_job_dlg.h"
#include "printer_page.h"
#include "table_model.h"

POINT RemapToZoom(CDC* dc, POINT point, int fromZoom, int toZoom) {
  SetTenthMmMapping(dc, fromZoom, fromZoom);
  ::LPtoDP(*dc, &point, 1);
  SetTenthMmMapping(dc, toZoom, toZoom);
  ::DPtoLP(*dc, &point, 1);
  return point;
}

int CGridWnd::DrawPrintRow(CDC* dc, int x, int y, int row, int backgroundOnly, int firstOnPage, int columns) {
  CTableModel* model = GetModel();
  if (!model) return 0;
  for (int col = 0; col < columns; ++col) {
    if (backgroundOnly) {
      DrawCell(dc, x, y, row, col, CELLPART_BACKGROUND, nullptr, nullptr);
    } else {
      DrawCell(dc, x, y, row, col, CELLPART_CONTENT, nullptr, nullptr);
      int borders = CELLPART_RIGHT | CELLPART_BOTTOM;
      if (firstOnPage) borders |= CELLPART_TOP;
      if (col == 0) borders |= CELLPART_LEFT;
      DrawCell(dc, x, y, row, col, borders, nullptr, nullptr);
    }
    x += model->GetColWidth(col);
  }
  return model->GetRowHeight(row);
}

void CGridWnd::DrawPageRows(CDC* dc, int x, int y, int firstRow, int rowCount, int fillHeight) {
  CTableModel* model = GetModel();
  if (!model || !dc) return;
  GridMeasureScope scope(dc);
  rowCount = std::max(rowCount, 0);
  const int columns = model->GetColCount();
  const int fixedRows = model->GetFixedRowCount();
  // The fixed rows, then the page's own.
  auto rowAt = [&](int i) { return i < fixedRows ? i : firstRow + i - fixedRows; };
  const int drawn = fixedRows + rowCount;

  int at = y;
  for (int i = 0; i < drawn; ++i) at += DrawPrintRow(dc, x, at, rowAt(i), 1, 0, columns);
  at = y;
  int lastHeight = 0;
  for (int i = 0; i < drawn; ++i) {
    lastHeight = DrawPrintRow(dc, x, at, rowAt(i), 0, i == 0, columns);
    at += lastHeight;
    fillHeight -= lastHeight;
  }
  if (drawn == 0 || lastHeight <= 0) return;

  // Empty rows down to the bottom, with the lines of the last row's cells.
  const int lastRow = rowAt(drawn - 1);
  while (fillHeight >= lastHeight) {
    int left = x;
    for (int col = 0; col < columns; ++col) {
      int parts = CELLPART_RIGHT | CELLPART_BOTTOM;
      if (col == 0) parts |= CELLPART_LEFT;
      const int width = model->GetColWidth(col);
      DrawCellBorders(dc, left, at, lastRow, col, {width, lastHeight}, parts, model->GetCellFlags(lastRow, col));
      left += width;
    }
    at += lastHeight;
    fillHeight -= lastHeight;
  }
}

void CGridWnd::DrawPageNumber(CDC* dc, const RECT& content, int position, int number) {
  if (!dc || position < 1 || position > 6) return;
  CFont font;  // the headers' font
  CreateGridHeaderFont(font);
  CString text;
  text.Format("第 %d 页", number);
  CFont* old = dc->SelectObject(&font);
  const SIZE size = dc->GetTextExtent(text);
  const int column = (position - 1) % 3;  // left, centre, right
  const int x = column == 0 ? content.left
              : column == 1 ? content.left + (content.right - content.left - size.cx) / 2
                            : content.right - size.cx;
  const int y = position <= 3 ? content.top - size.cy - 40 : content.bottom + 40;  // 4 mm off the content
  dc->SetTextColor(0);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->TextOut(x, y, text);
  dc->SetBkMode(oldMode);
  if (old) dc->SelectObject(old);
}

void CGridWnd::PrintGrid(const char* docName, int showProgress, CString* error) {
  const int savedMode = m_drawMode;
  m_drawMode = GRID_DRAW_PRINTER;
  CPrintJobDlg dialog(this);
  dialog.m_grid = this;
  dialog.m_docName = docName;
  dialog.m_showProgress = showProgress;
  dialog.DoModal();
  m_drawMode = savedMode;
  if (error) *error = dialog.m_error;
}
