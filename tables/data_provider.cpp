/*
 * Supplies what providers share whatever their storage: default cell sizes measured once at
 * construction, a print-settings record of their own, numbered column titles and a default cell
 * without data. Derived classes may override the virtual answers. The two measuring functions
 * depend on no provider and can be called alone.
 */
#include "data_provider.h"

#include "dc.h"
#include "gdi_objects.h"
#include "printer_page.h"

CDataProvider::CDataProvider() { MeasureDefaultCellSize(&m_defaultColWidth, &m_defaultRowHeight); }

CDataProvider::~CDataProvider() = default;

int CDataProvider::GetDefaultRowHeight() { return m_defaultRowHeight; }

int CDataProvider::GetDefaultColWidth() { return m_defaultColWidth; }

CPrintSettings* CDataProvider::GetPrintSettings() { return &m_printSettings; }

int CDataProvider::SetPrintSettings(const CPrintSettings* settings) {
  m_printSettings.CopyFrom(settings);
  return 1;
}

void CDataProvider::GetColTitle(int col, CString& title) { title.Format("%d", col + 1); }

int CDataProvider::Reserved(int, int, int) { return 0; }

void CDataProvider::Close() {}

void CDataProvider::SetDefaultCell(const CTableCell& cell) { m_defaultCell.CopyFrom(cell, 0); }

SIZE MeasureDefaultCellText() {
  // A memory device context of the screen: no window is needed.
  CDC dc;
  SIZE size{0, 0};
  if (!dc.CreateCompatibleDC(nullptr)) return size;
  SetTenthMmMapping(&dc, 1000, 1000);
  CFont font;
  if (font.CreateFont(40, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, PROOF_QUALITY, 0,
                      CTableCell::kDefaultFontName)) {
    // Selected by handle: no temporary font object is left for the idle clean-up.
    HGDIOBJ old = ::SelectObject(dc, font);
    // The old font goes back before the block ends, because font is destroyed there while dc still
    // lives.
    size = dc.GetTextExtent("W", 1);
    ::SelectObject(dc, old);
  }
  size.cx += 1;
  return size;
}

void MeasureDefaultCellSize(int32_t* colWidth, int32_t* rowHeight) {
  const SIZE text = MeasureDefaultCellText();
  // With no device context the text is 0 x 0 and the cell 18 x 18; if only the font fails, the
  // width is 1 and the cell 32 x 18.
  if (colWidth) *colWidth = 14 * text.cx + 18;
  if (rowHeight) *rowHeight = text.cy + 18;
}
