// CDataProvider: a table as a source of cells - in memory, in a database of
// the runtime's own engine or behind an ODBC connection. Rows and columns
// are numbered from 0; sizes are in 0.1 mm. Providers do not check row and
// column numbers: the table model validates them before every call, and the
// algorithms here pass only positions inside the table.
//
// The virtual operations are declared in their slot order. The base class
// builds flag work, insertion and removal that keep lines and merged areas
// consistent, the fixed-count rule and the stores on them alone. The work is
// split by job: data_provider.cpp (the base behaviours and the default
// measures), provider_edits.cpp (the algorithms on flags, rows and columns),
// table_stores.cpp (the table store and the cell-block store).
#pragma once
#include <windows.h>

#include <cstdint>

#include "cstring.h"
#include "data_object.h"
#include "print_settings.h"
#include "table_cell.h"

class CArchive;

// The four bytes that open a table file ("SDTK") and a cell-block file
// ("TSTK", also the clipboard's cell blocks), written as one 32-bit value.
constexpr uint32_t kTableFileMagic = 0x4B544453;
constexpr uint32_t kCellBlockFileMagic = 0x4B545354;

class CDataProvider : public CDataObject {
public:
  CDataProvider();
  ~CDataProvider() override;

  virtual int Reset(int rows, int cols) = 0;  // rows x cols cells of the default cell
  virtual int GetRowCount() = 0;
  virtual int GetRowHeight(int row) = 0;
  virtual int GetColCount() = 0;
  virtual int GetColWidth(int col) = 0;
  virtual int GetFixedRowCount() = 0;
  virtual int GetFixedColCount() = 0;
  // A copy of the cell, with its text or bytes when withData is 1.
  virtual int GetCell(CTableCell& cell, int row, int col, int withData) = 0;
  virtual void SetRowHeight(int first, int count, int height) = 0;
  virtual void SetColWidth(int first, int count, int width) = 0;
  virtual int SetCell(int row, int col, const CTableCell& cell) = 0;  // with its data
  // One attribute of one cell; providers without attributes ignore them.
  virtual void SetCellFlags(int row, int col, uint32_t flags) = 0;
  virtual void SetCellTextColour(int row, int col, COLORREF colour) = 0;
  virtual void SetCellBackground(int row, int col, COLORREF colour) = 0;
  virtual void SetCellFontName(int row, int col, const char* name) = 0;
  virtual void SetCellFontSize(int row, int col, int size) = 0;
  virtual void SetCellInset(int row, int col, int inset) = 0;
  virtual void SetCellKind(int row, int col, int kind) = 0;
  virtual int SetCellText(int row, int col, const char* text) = 0;
  virtual int SetCellData(int row, int col, const void* bytes, int length) = 0;
  virtual int GetDefaultRowHeight();
  virtual int GetDefaultColWidth();
  virtual CPrintSettings* GetPrintSettings();
  virtual int SetPrintSettings(const CPrintSettings* settings);  // a copy; answers 1
  virtual void GetColTitle(int col, CString& title);           // the 1-based number
  virtual int Reserved(int, int, int);                          // answers 0; nothing calls it
  virtual void Close();  // lets go of rows, connection or database
  virtual void SetFixedRowCount(int count) = 0;
  virtual void SetFixedColCount(int count) = 0;
  // Default cells of the default size before first (first = count appends).
  virtual int InsertRows(int first, int count) = 0;
  virtual int InsertCols(int first, int count) = 0;
  virtual int RemoveRows(int first, int count) = 0;
  virtual int RemoveCols(int first, int count) = 0;
  // Whether a whole table may be loaded onto it from a store. A source that
  // would have to delete its records first (a remote database) answers
  // false, so that a file is never half-loaded over data it destroyed.
  virtual bool AcceptsTableLoad() { return true; }

  // Flags read through GetCell without data (0 when it fails), written
  // through SetCellFlags.
  uint32_t GetCellFlags(int row, int col);
  void AddCellFlags(int row, int col, uint32_t bits);
  void RemoveCellFlags(int row, int col, uint32_t bits);

  // Insertion and removal that carry lines and merged areas along.
  int InsertRowsEx(int first, int count);
  int InsertColsEx(int first, int count);
  int RemoveRowsEx(int first, int count);
  int RemoveColsEx(int first, int count);
  // The fixed count at least n (-1: the current one), extended so that no
  // merged area crosses the edge of the fixed part.
  void NormalizeFixedRows(int n);
  void NormalizeFixedCols(int n);
  void SetDefaultCell(const CTableCell& cell);  // its attributes, not its data
  const CTableCell& GetDefaultCell() const { return m_defaultCell; }

  // The direction the row and column algorithms walk (provider_edits.cpp).
  struct Axis;

  // The whole table (storing or loading by the archive's direction).
  void SerializeTable(CArchive& ar);
  // Reads a cell block into the table at (row, col). The target's merge bits
  // stay; with keepReadOnly a read-only target keeps its content; with
  // allowGrow a block that reaches past the table appends rows and columns.
  void LoadCellBlock(CArchive& ar, int row, int col, int allowGrow, int* rows, int* cols, int keepReadOnly);
  void SaveCellBlock(CArchive& ar, int row, int col, int rows, int cols);

protected:
  CPrintSettings m_printSettings;
  int32_t m_defaultColWidth;
  int32_t m_defaultRowHeight;
  CTableCell m_defaultCell;

private:
  int InsertEx(const Axis& axis, int first, int count);
  int RemoveEx(const Axis& axis, int first, int count);
  void NormalizeFixed(const Axis& axis, int n);
};

// The size of "W" in the table's default face (宋体 at 40) under the table's
// 0.1-mm mapping at real size: its width + 1 and its height.
SIZE MeasureDefaultCellText();
// The default column width, 14 x the text width above + 18, and row height,
// the text height + 18.
void MeasureDefaultCellSize(int32_t* colWidth, int32_t* rowHeight);
