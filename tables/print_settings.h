// CPrintSettings: how one table is printed - margins, page numbers, copies,
// the page or row range, odd and even pages, printer, paper and orientation,
// rows per page, scaling, printing into a file and two layout switches.
// Every data provider owns one; only part of it travels in table files (the
// 36-byte archive in print_settings.cpp), the rest is chosen for each print.
// Lengths are in 0.1 mm.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"

class CArchive;

class CPrintSettings {
public:
  CPrintSettings() { Reset(); }
  CPrintSettings(const CPrintSettings&) = delete;
  CPrintSettings& operator=(const CPrintSettings&) = delete;

  void Reset();  // the defaults, the device mode emptied
  // The scale brought into its legal set: 20..1000 percent, -1 (fit the
  // paper width) or -2 (shrink to the paper width only when wider). Every
  // reader of the scale goes through it.
  int GetScale() const;
  void CopyFrom(const CPrintSettings* other);  // null changes nothing
  void Serialize(CArchive& ar);

  int32_t marginLeft, marginTop, marginRight, marginBottom;  // from the printable area's edges
  int32_t pageNumberPos;    // 0 none, 1-3 top left/centre/right, 4-6 bottom
  int32_t copies;           // of the whole page list
  int32_t firstPageNumber;  // printed on the table's first page
  int32_t printToFile;
  CString fileName;
  int32_t repeatLastRow;  // the last page filled with the borders of copies of the last row
  int32_t autoGridLines;  // every cell border drawn in the line colour
  int32_t oddEven;        // 0 all pages, 1 odd only, 2 even only
  int32_t rangeMode;      // 0 everything, 1 pages, 2 rows
  int32_t rangeStart;     // 1-based
  int32_t rangeEnd;       // 1-based; 0 to the end
  CString printerName;    // empty: the default printer
  CByteBuffer deviceMode;  // the driver's DEVMODE as its properties dialog left it
  int16_t paperSize;       // DMPAPER code; 0 the driver's default
  int16_t orientation;     // 1 portrait, 2 landscape
  int32_t rowsPerPage;     // 0 as many as fit
  int32_t scale;           // percent; -1 and -2 as GetScale says

  static constexpr int kMarginDefault = 230;
  static constexpr int kArchiveBytes = 36;
};
