// The cell painter the screen, the preview and the printer share: a cell's
// background, its text or picture, its diagonals and its borders, all in
// 0.1 mm under the context's mapping. m_drawMode decides what differs: on
// the screen fixed cells are button-face and grey automatic lines show;
// the printer draws lines 0.3 mm wide; preview and printer may let
// contents overflow their cells.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cell_flags.h"
#include "grid_wnd.h"
#include "picture_drawing.h"
#include "print_settings.h"
#include "printer_page.h"
#include "table_cell.h"
#include "table_model.h"
#include "unit_contract.h"

namespace {
constexpr COLORREF kFixedLineColour = 0x808080;
constexpr COLORREF kCellLineColour = 0xC0C0C0;
constexpr int kPrinterLineWidth = 3;  // 0.3 mm

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// Horizontal DrawText flags of a text position 1-9 (0 acts as 1), vertical
// ones, and where a picture of that position goes.
UINT HorizontalFormat(int a) { return a == 2 || a == 5 || a == 8 ? DT_CENTER : a == 3 || a == 6 || a == 9 ? DT_RIGHT : DT_LEFT; }
UINT VerticalFormat(int a) { return a >= 4 && a <= 6 ? DT_VCENTER : a >= 7 && a <= 9 ? DT_BOTTOM : DT_TOP; }
// Serves both axes: the caller passes the flags that mean middle and last, and any other format
// starts at low. For 0 to 100 and size 40 the answers are 30, 60 and 0. A picture larger than the
// cell gets a start before low when centred or last.
int Place(int low, int high, int size, UINT format, UINT middle, UINT last) {
  return format == middle ? low + (high - low - size) / 2 : format == last ? high - size : low;
}

// The picture in device pixels of rect (MM_TEXT), by the cell's position;
// tiles are drawn only where they cross the clip box.
void DrawPictureIn(PreparedPicture& picture, const RECT& rect, int a, const RECT& clip) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int pw = picture.width, ph = picture.height;
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return;
  // The largest ratio at which the whole picture fits: 200 by 100 in a 100 by 100 cell gives
  // min(0.5, 1.0) = 0.5, drawn as 100 by 50.
  const double fit = std::min(static_cast<double>(w) / pw, static_cast<double>(h) / ph);
  auto centred = [&](double ratio) {
    const int sw = static_cast<int>(pw * ratio), sh = static_cast<int>(ph * ratio);
    DrawPreparedPicture(&picture, rect.left + (w - sw) / 2, rect.top + (h - sh) / 2, sw, sh, SRCCOPY);
  };
  auto tiled = [&](int tw, int th) {
    RECT area{};
    // Scaling can truncate a thin picture's side to 0, which would divide by zero below and keep
    // the loops from advancing.
    if (tw <= 0 || th <= 0 || !::IntersectRect(&area, &rect, &clip)) return;
    // Tiles start at the cell's corner; 64 bits so a step past the largest
    // coordinate still ends the loop.
    const int64_t left = rect.left + (static_cast<int64_t>(area.left) - rect.left) / tw * tw;
    // Rounds down to the tile that holds the clip's edge: cell top 10, tile height 20 and clip top
    // 55 give 10 + 45 / 20 * 20 = 50.
    const int64_t top = rect.top + (static_cast<int64_t>(area.top) - rect.top) / th * th;
    for (int64_t y = top; y < area.bottom; y += th)
      for (int64_t x = left; x < area.right; x += tw)
        DrawPreparedPicture(&picture, static_cast<int>(x), static_cast<int>(y), tw, th, SRCCOPY);
  };
  // Positions 10 to 14 apply to pictures only: stretched, fitted without enlarging, fitted, tiled
  // at own size, tiled at fitted size. The others place the picture unscaled.
  switch (a) {
    case 10: DrawPreparedPicture(&picture, rect.left, rect.top, w, h, SRCCOPY); break;
    case 11: centred(std::min(fit, 1.0)); break;
    case 12: centred(fit); break;
    case 13: tiled(pw, ph); break;
    case 14: tiled(static_cast<int>(pw * fit), static_cast<int>(ph * fit)); break;
    default: {
      const int x = Place(rect.left, rect.right, pw, HorizontalFormat(a), DT_CENTER, DT_RIGHT);
      const int y = Place(rect.top, rect.bottom, ph, VerticalFormat(a), DT_VCENTER, DT_BOTTOM);
      DrawPreparedPicture(&picture, x, y, pw, ph, SRCCOPY);
      break;
    }
  }
}
}  // namespace

// The height of 40 is 4 mm, so the font is meant for a context under the 0.1 mm mapping.
bool CreateGridHeaderFont(CFont& font) {
  return font.CreateFont(40, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, PROOF_QUALITY, 0,
                         CTableCell::kDefaultFontName) != 0;
}

// With toDevice 0 the height stays in 0.1 mm for a context that has the mapping; otherwise it is
// turned into screen pixels at the current zoom.
void CGridWnd::CreateCellFont(const CTableCell& cell, CFont& font, int toDevice) const {
  LOGFONTA lf{};
  CString name;
  cell.GetFontName(name);
  if (name.IsEmpty()) name = CTableCell::kDefaultFontName;
  // The structure starts zeroed, so a name cut to 31 bytes still ends with a NUL.
  std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
  const uint32_t flags = cell.GetFlags();
  lf.lfHeight = cell.GetFontSize();
  if (toDevice) {
    CDC screen;
    if (screen.CreateCompatibleDC(nullptr)) {
      SetTenthMmMapping(&screen, m_zoomX, m_zoomY);
      GridMeasureScope scope(&screen);
      lf.lfHeight = ToDeviceY(lf.lfHeight);
    }
  }
  lf.lfWeight = flags & CELL_BOLD ? FW_BOLD : 0;
  lf.lfItalic = (flags & CELL_ITALIC) != 0;
  lf.lfUnderline = (flags & CELL_UNDERLINE) != 0;
  lf.lfStrikeOut = (flags & CELL_STRIKEOUT) != 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  font.CreateFontIndirect(&lf);
}

// Paints the requested parts in the order background, content, borders, so that lines end up on
// top. outRect stays all zero when nothing can be drawn or the cell is covered by a merged range;
// otherwise it receives the snapped rectangle.
void CGridWnd::DrawCell(CDC* dc, int x, int y, int row, int col, int parts, const RECT* clip, RECT* outRect) {
  if (outRect) *outRect = {0, 0, 0, 0};
  CTableModel* model = GetModel();
  if (!model || !dc) return;
  // One read of the cell: its flags tell whether it is merged at all, so an
  // ordinary cell costs no walk over its neighbours.
  CTableCell cell;
  // The cell's data is requested only for the content part; background and borders need just its
  // attributes.
  if (!model->GetCell(cell, row, col, (parts & CELLPART_CONTENT) ? 1 : 0)) return;
  const uint32_t merge = cell.GetFlags() & CELL_MERGE_MASK;
  SIZE size;
  // For borders alone a merged cell keeps its own size, because each cell of a range draws its
  // share of the outline. With any other part the origin spans the range and covered cells return,
  // so the outline of a merged range needs a call with border parts only.
  if ((parts & ~CELLPART_BORDERS) == 0 || merge == 0) {
    size = {SnappedColWidth(col), SnappedRowHeight(row)};
  } else {
    if (merge & (CELL_MERGE_LEFT | CELL_MERGE_UP)) return;  // drawn with its range's origin
    size = MergedCellSize(row, col);
  }
  const RECT rect{x, y, SnapAddX(x, size.cx), SnapAddY(y, size.cy)};
  if (outRect) *outRect = rect;

  // Worked out even when the background part is absent, because PreparePicture receives it too.
  COLORREF back = cell.GetBackground() == COLOUR_DEFAULT ? m_backColour : cell.GetBackground();
  if (m_drawMode == GRID_DRAW_SCREEN && (row < model->GetFixedRowCount() || col < model->GetFixedColCount()))
    back = ::GetSysColor(COLOR_BTNFACE);

  if (parts & CELLPART_BACKGROUND) {
    RECT fill = rect;
    if (!clip || ::IntersectRect(&fill, &rect, clip)) dc->FillSolidRect(&fill, back);
  }
  if (parts & CELLPART_CONTENT) {
    const bool overflow = (m_style & GRID_PRINT_OVERFLOW) && m_drawMode != GRID_DRAW_SCREEN;
    const uint32_t flags = cell.GetFlags();
    const int a = static_cast<int>(flags & CELL_ALIGN_MASK);
    // Text and pictures keep to the inset rectangle; diagonals run to the corners of the full one.
    RECT inner = rect;
    ::InflateRect(&inner, -cell.GetInset(), -cell.GetInset());
    const int kind = cell.GetKind();
    if (kind == 0) {
      if (flags & (CELL_DIAGONAL | CELL_DIAGONAL_SPLIT | CELL_DIAGONAL_CROSS)) {
        CPen pen;
        pen.CreatePen(PS_SOLID, m_drawMode == GRID_DRAW_PRINTER ? kPrinterLineWidth : 0, m_lineColour);
        // The old pen goes back before the new one leaves scope, since GDI does not delete an
        // object that is still selected.
        HGDIOBJ old = ::SelectObject(*dc, pen);
        // The single diagonal wins over the cross, and the cross over the split. The cross adds
        // the line from the upper right; the split draws two lines from the upper left to the
        // middles of the right and bottom edges.
        if (flags & (CELL_DIAGONAL | CELL_DIAGONAL_CROSS)) Line(dc, rect.left, rect.top, rect.right, rect.bottom);
        if (!(flags & CELL_DIAGONAL) && (flags & CELL_DIAGONAL_CROSS)) Line(dc, rect.right, rect.top, rect.left, rect.bottom);
        if (!(flags & (CELL_DIAGONAL | CELL_DIAGONAL_CROSS))) {
          Line(dc, rect.left, rect.top, rect.right, (rect.top + rect.bottom) / 2);
          Line(dc, rect.left, rect.top, (rect.left + rect.right) / 2, rect.bottom);
        }
        ::SelectObject(*dc, old);
      }
      CString text;
      cell.GetDisplayText(text);
      if (!text.IsEmpty()) {
        CFont font;
        CreateCellFont(cell, font, 0);
        HGDIOBJ oldFont = ::SelectObject(*dc, font);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc->SetTextColor(cell.GetTextColour());
        UINT format = DT_NOPREFIX | HorizontalFormat(a) | VerticalFormat(a);
        // DrawText honours vertical centre and bottom only for a single line, so text that wraps
        // or holds a carriage return starts at the top.
        const bool oneLine = std::strchr(text, '\r') == nullptr && dc->GetTextExtent(text).cx < inner.right - inner.left;
        format |= oneLine ? DT_SINGLELINE : DT_WORDBREAK;
        if (overflow) format |= DT_NOCLIP;
        dc->DrawText(text, &inner, format);
        dc->SetTextColor(oldColour);
        dc->SetBkMode(oldMode);
        ::SelectObject(*dc, oldFont);
      }
    } else if (kind == 1 || kind == 2) {
      if (Picture* picture = cell.GetPicture()) {
        // Converted while the 0.1 mm mapping is still set; after the switch to MM_TEXT below, the
        // same numbers would mean pixels.
        POINT corners[2] = {{inner.left, inner.top}, {inner.right, inner.bottom}};
        ::LPtoDP(*dc, corners, 2);
        const RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        // Covers the mapping, both origins and the clip region, which RestoreDC puts back
        // together.
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetViewportOrg(0, 0);
        dc->SetWindowOrg(0, 0);
        if (!overflow) dc->IntersectClipRect(&device);
        RECT clipBox = device;
        // If the clip box can't be read, tiling covers the whole cell.
        if (dc->GetClipBox(&clipBox) == ERROR) clipBox = device;
        PreparedPicture prepared;
        if (PreparePicture(dc, picture, &prepared, back)) {
          DrawPictureIn(prepared, device, a, clipBox);
          ReleasePreparedPicture(&prepared);
        }
        dc->RestoreDC(saved);
      }
    }
  }
  if (parts & CELLPART_BORDERS) DrawCellBorders(dc, x, y, row, col, size, parts, cell.GetFlags());
}

// Draws the edges one cell is responsible for. On the screen a line between two cells belongs to
// the cell on its left or above it, so it is not drawn twice.
void CGridWnd::DrawCellBorders(CDC* dc, int x, int y, int row, int col, SIZE size, int parts, uint32_t cellFlags) {
  CTableModel* model = GetModel();
  if (!(parts & CELLPART_BORDERS) || !model || !dc) return;
  const bool screen = m_drawMode == GRID_DRAW_SCREEN;
  const bool fixed = row < model->GetFixedRowCount() || col < model->GetFixedColCount();
  const CPrintSettings* settings = model->GetPrintSettings();
  const bool autoLines = settings && settings->autoGridLines;
  // A pen of width 0 is one pixel wide under any mapping.
  const int width = m_drawMode == GRID_DRAW_PRINTER ? kPrinterLineWidth : 0;
  CPen linePen, greyPen;
  linePen.CreatePen(PS_SOLID, width, m_lineColour);
  greyPen.CreatePen(PS_SOLID, width, fixed ? kFixedLineColour : kCellLineColour);
  // The cell's own line or automatic grid lines take the line colour; grey is a screen fallback,
  // and null means no line at all.
  auto penFor = [&](uint32_t lineBit) -> HGDIOBJ {
    if ((cellFlags & lineBit) || autoLines) return linePen;
    if (screen && (m_style & GRID_SHOW_LINES)) return greyPen;
    return nullptr;
  };
  const int right = SnapAddX(x, size.cx), bottom = SnapAddY(y, size.cy);
  // One pixel on, so that the corners close.
  const int rightEnd = PixelStepX(right, 1), bottomEnd = PixelStepY(bottom, 1);
  // Edges may switch pens or select none, so the pen is remembered once here and put back after
  // the last edge.
  HGDIOBJ old = ::GetCurrentObject(*dc, OBJ_PEN);
  auto edge = [&](bool wanted, uint32_t lineBit, int x1, int y1, int x2, int y2) {
    if (!wanted) return;
    HGDIOBJ pen = penFor(lineBit);
    if (!pen) return;
    ::SelectObject(*dc, pen);
    Line(dc, x1, y1, x2, y2);
  };
  // Merge flags drop the edges inside a range: of two cells merged side by side, the first omits
  // its right edge and the second its left.
  edge((parts & CELLPART_LEFT) && col == 0 && !(cellFlags & CELL_MERGE_LEFT), CELL_LINE_LEFT, x, y, x, bottomEnd);
  // Off the screen each row draws its top edge, which gives a page that begins below row 0 its
  // upper line.
  edge((parts & CELLPART_TOP) && (row == 0 || !screen) && !(cellFlags & CELL_MERGE_UP), CELL_LINE_TOP, x, y, rightEnd, y);
  edge((parts & CELLPART_RIGHT) && !(cellFlags & CELL_MERGE_RIGHT), CELL_LINE_RIGHT, right, y, right, bottomEnd);
  edge((parts & CELLPART_BOTTOM) && !(cellFlags & CELL_MERGE_DOWN), CELL_LINE_BOTTOM, x, bottom, rightEnd, bottom);
  ::SelectObject(*dc, old);
}
