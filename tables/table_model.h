// CTableModel: the table as the program and the screen see it. Each data
// source holds one; it binds one provider at a time (never owning it), keeps
// a current row and the read-only flag, checks every row and column number
// before it reaches the provider, and after every change tells its attached
// links what changed, synchronously and after the provider has changed.
// Operations answer 1 or 0 and report no error text: 0 without a provider,
// for a position outside the table, or when the provider refuses (then no
// notice goes out).
//
// The grid, the cell and table commands, the data source and table printing
// reach a provider only through here. The work is split by job:
// table_links.cpp (links, notices, binding and state), table_reading.cpp
// (validation and reading), table_cell_changes.cpp (cell writes and the
// range setters), table_shape_changes.cpp (size, rows, columns, appending
// another provider's rows), table_merging.cpp (merged areas and lines),
// table_files.cpp (table files, cell-block files and their buffer forms),
// table_pagination.cpp (pages), table_printer.cpp (the printer and its
// page) and table_print_setup.cpp (the print setup dialog).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "cstring.h"
#include "data_link.h"
#include "data_object.h"
#include "int_array.h"
#include "table_notices.h"

class CByteBuffer;
class CDataProvider;
class CFile;
class CPrintSettings;
class CTableCell;
class PageList;

class CTableModel : public CDataObject {
public:
  CTableModel() = default;
  // Lets go of the links still attached; the provider is not deleted.
  ~CTableModel() override;

  // Calls OnNotify on every attached link in list order except the sender
  // (null reaches all); answers how many were called. A link may attach or
  // detach links from inside its notice: the notice goes to the links that
  // were attached when it started and are still attached, each once.
  virtual int Notify(int kind, int code, intptr_t argument, CDataLink* sender);

  // Links: each is in the list at most once (CDataLink::Attach keeps the
  // link's side in step; these keep only the list).
  void AddLink(CDataLink* link);
  void RemoveLink(CDataLink* link);
  int FindLink(CDataLink* link) const;  // its index, or -1
  int GetLinkCount() const { return m_links.GetSize(); }
  // Detaches every link still attached (a data source being destroyed).
  void DetachLinks();

  // Binding and state. Binding or unbinding stores pending input into the
  // old provider first and puts the current row back to 0.
  void SetProvider(CDataProvider* provider);
  CDataProvider* GetProvider() const { return m_provider; }
  int GetCurrentRow() const { return m_currentRow; }
  int IsReadOnly() const { return (m_flags & TABLE_READONLY) != 0; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags);  // TABLE_NOTIFY_FLAGS only when they change
  void AddFlags(uint32_t bits) { SetFlags(m_flags | bits); }
  void RemoveFlags(uint32_t bits) { SetFlags(m_flags & ~bits); }
  // Bound editors store their pending input (nothing unbound or read-only).
  void CommitEdits();
  // Clamped into the table (0 when it is empty); 0 when the row stays.
  int SetCurrentRow(int row, int noCommit = 0);

  // Validation; all answer 0 without a provider. The clamps answer 1 for a
  // valid first row (column) and bring count into 0..rows from there.
  int IsRowValid(int row) const;
  int IsColValid(int col) const;
  int IsCellValid(int row, int col) const;
  int ClampRows(int first, int& count) const;
  int ClampCols(int first, int& count) const;
  int ClampRange(int row, int& rows, int col, int& cols) const;

  // Reading: an invalid position gives the stated value without calling
  // the provider.
  int GetRowCount() const;
  int GetColCount() const;
  int GetFixedRowCount() const;
  int GetFixedColCount() const;
  int GetRowHeight(int row) const;  // 0 when invalid
  int GetColWidth(int col) const;
  void GetColTitle(int col, CString& title) const;  // empty when invalid
  int GetCell(CTableCell& cell, int row, int col, int withData) const;
  // One attribute read without data: 0 when invalid, except the background
  // (0xFFFFFF) and the font name ("宋体").
  int GetCellKind(int row, int col) const;
  uint32_t GetCellFlags(int row, int col) const;
  COLORREF GetCellTextColour(int row, int col) const;
  COLORREF GetCellBackground(int row, int col) const;
  int GetCellFontSize(int row, int col) const;
  int GetCellInset(int row, int col) const;
  uint32_t GetCellInputType(int row, int col) const;
  void GetCellFontName(int row, int col, CString& name) const;
  void GetDisplayText(int row, int col, CString& text) const;  // empty when invalid
  void GetCellText(int row, int col, CString& text) const;
  // A text starting with a digit is a 1-based column number; any other is a
  // column title, matched exactly. -1 when there is no such column.
  int FindColumn(const char* text) const;
  CPrintSettings* GetPrintSettings() const;  // null without a provider

  // Size and shape.
  int Reset(int rows, int cols);  // current row 0, TABLE_CHANGE_RESET
  int SetFixedRows(int count);    // widened so that no merged area is cut
  int SetFixedCols(int count);
  // first may be the row count (appending). A current row at or after first
  // moves down with its row.
  int InsertRows(int first, int count);
  int AppendRows(int count);
  int InsertCols(int first, int count);
  // A current row inside the removed rows goes to first; one after them
  // moves up with its row.
  int RemoveRows(int first, int count);
  int RemoveCols(int first, int count);
  int SetRowHeight(int first, int count, int height);
  int SetColWidth(int first, int count, int width);
  // Appends count rows (-1: to its end) of another provider from its row
  // first, with their heights, adding the columns it has more.
  int AppendRowsFrom(CDataProvider* source, int first, int count);

  // Cells. The range setters clamp the range and send TABLE_CHANGE_CELLS
  // with the clamped range, also when it is empty.
  int SetCellText(int row, int col, const char* text);
  int SetCellData(int row, int col, const void* bytes, int length);
  int SetCellTextColour(int row, int col, int rows, int cols, COLORREF colour);
  int SetCellBackground(int row, int col, int rows, int cols, COLORREF colour);
  int SetCellFontName(int row, int col, int rows, int cols, const char* name);
  int SetCellFontSize(int row, int col, int rows, int cols, int size);
  int SetCellInset(int row, int col, int rows, int cols, int inset);
  int SetCellKind(int row, int col, int rows, int cols, int kind);
  // Writes bits | (old & ~mask) on every cell of the range.
  int SetCellFlagsMasked(int row, int col, int rows, int cols, uint32_t bits, uint32_t mask);
  int SetCellInputType(int row, int col, int rows, int cols, uint32_t inputType);  // CELL_INPUT_ bits
  // Texts become empty, data cells lose their bytes.
  int ClearCells(int row, int col, int rows, int cols);
  int SetDefaultCell(const CTableCell* cell);  // no notice
  int SetPrintSettings(const CPrintSettings* settings);
  // For callers that changed cells directly.
  void NotifyCellsChanged(int row, int col, int rows, int cols);

  // Merged areas and lines (table_merging.cpp).
  // Grows the inclusive rectangle (kept inside the table) until it covers
  // every merged area it touches.
  void ExpandToMerged(RECT& rect) const;
  // Dissolves every merged area the block touches, then merges the block.
  int MergeCells(int row, int col, int rows, int cols);
  int SplitCell(int row, int col);  // dissolves the area holding the cell
  // mask: 0x1 left, 0x2 top, 0x4 right, 0x8 bottom edge, 0x10 inner
  // horizontal, 0x20 inner vertical lines; 0x40, 0x80, 0x100 the diagonals
  // of the top-left cell. Mode 1 clears them, any other sets them.
  int SetLines(int row, int col, int rows, int cols, int mask, int mode);

  // Table files ("SDTK" and the table store) and cell-block files ("TSTK"
  // and the cell-block store). A load that fails part-way leaves the table
  // as far as it was read, without a notice. A whole table is never loaded
  // onto a provider that cannot take one (AcceptsTableLoad).
  int Save(CFile& file);
  int Load(CFile& file);
  int SaveToFile(const char* path);
  int LoadFromFile(const char* path);
  int SaveToBuffer(CByteBuffer& buffer);
  int LoadFromMemory(const void* bytes, int length);
  int SaveRange(CFile& file, int row, int col, int rows, int cols);
  int SaveRangeToFile(const char* path, int row, int col, int rows, int cols);
  int SaveRangeToBuffer(CByteBuffer& buffer, int row, int col, int rows, int cols);
  // row and col may be just past the end (with allowGrow, the block is
  // appended there). rows and cols report the block's counts; reshaped is 1
  // when the table grew (then the current row is 0 and TABLE_CHANGE_RESET
  // goes out instead of TABLE_CHANGE_CELLS).
  int LoadRange(CFile& file, int row, int col, int allowGrow, int* rows, int* cols, int* reshaped, int keepReadOnly);
  int LoadRangeFromFile(const char* path, int row, int col, int allowGrow, int* rows, int* cols, int* reshaped,
                        int keepReadOnly);
  int LoadRangeFromMemory(const void* bytes, int length, int row, int col, int allowGrow, int* rows, int* cols,
                          int* reshaped, int keepReadOnly);

  // Printing, on the provider's print settings.
  // Runs the print setup dialog on a copy of the settings (the defaults when
  // the provider has none); 1 when the user confirmed and the provider took
  // the copy (then TABLE_CHANGE_PRINT_SETTINGS goes out), else 0 (also
  // without a provider).
  int EditPrintSettings();
  // A device context of the settings' printer (else the default one, else
  // the first listed) with their paper and orientation; the caller deletes
  // it. Null without a provider or a printer.
  HDC CreatePrinterDC() const;
  // The area a page offers the table, 0.1 mm: the printable area less the
  // margins; an A4 sheet printable to its edges when there is no printer.
  SIZE GetContentSize(SIZE& size) const;
  // Cuts the rows into pages for a content size (0.1 mm) and settings;
  // empty without a provider.
  void Paginate(int width, int height, const CPrintSettings& settings, PageList& pages) const;
  // The percent the table prints at on a content width (0.1 mm): the
  // settings' scale resolved against the sum of all column widths.
  int PrintScale(const CPrintSettings& settings, int width) const;

private:
  void NotifyChanged(int code, intptr_t argument = 0) { Notify(TABLE_NOTIFY_CHANGED, code, argument, nullptr); }
  void NotifyRange(int code, int row, int col, int rows, int cols);
  void NotifySpan(int code, int first, int count);
  void MoveCurrentRow(int row);  // stores it and sends TABLE_NOTIFY_ROW
  // Commits, inserts or removes count rows or columns at first through the
  // provider and tells the span (1 at once for count 0).
  int ChangeSpan(int code, int first, int count, int (CDataProvider::*change)(int, int));
  // Calls set(row, col) on every cell of the clamped range, then sends
  // TABLE_CHANGE_CELLS with it.
  int SetEachCell(int row, int col, int rows, int cols, const std::function<void(int, int)>& set);

  uint32_t m_flags = 0;
  int32_t m_currentRow = 0;
  CDataProvider* m_provider = nullptr;
  GrowableArray<CDataLink*> m_links{5};
};
