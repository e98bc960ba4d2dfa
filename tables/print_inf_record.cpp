/*
 * Carries print settings field by field between the settings object and the language's flat
 * record. On the way out, paper and orientation are translated, the file name is newly allocated
 * and the scale comes through GetScale; the other values are copied as they stand. On the way in,
 * numbers and flags are brought into range first, apart from the scale. Settings fields without a
 * counterpart in the record are not touched.
 */
#include "print_inf_record.h"

#include <algorithm>

#include "print_settings.h"
#include "printer_page.h"
#include "runtime_values.h"

namespace {
int32_t NotNegative(int32_t value) { return value < 0 ? 0 : value; }
int32_t AsBool(int32_t value) { return value != 0 ? 1 : 0; }
}  // namespace

void PrintSettingsToRecord(const CPrintSettings& settings, PrintInfRecord& record) {
  record.paper = PaperNumberOfCode(settings.paperSize);
  record.landscape = settings.orientation == DMORIENT_LANDSCAPE ? 1 : 0;
  record.marginLeft = settings.marginLeft;
  record.marginTop = settings.marginTop;
  record.marginRight = settings.marginRight;
  record.marginBottom = settings.marginBottom;
  record.pageNumberPos = settings.pageNumberPos;
  record.copies = settings.copies;
  record.firstPageNumber = settings.firstPageNumber;
  record.printToFile = settings.printToFile;
  record.fileName = AllocText(settings.fileName);
  record.repeatLastRow = settings.repeatLastRow;
  record.autoGridLines = settings.autoGridLines;
  record.oddEven = settings.oddEven;
  record.rangeMode = settings.rangeMode;
  record.rangeStart = settings.rangeStart;
  record.rangeEnd = settings.rangeEnd;
  record.rowsPerPage = settings.rowsPerPage;
  record.scale = settings.GetScale();
}

void PrintRecordToSettings(const PrintInfRecord& record, CPrintSettings& settings) {
  settings.paperSize = PaperCodeOfNumber(record.paper);
  // Only exactly 1 means landscape: a 2 or -1 gives portrait, whereas the flags passed through
  // AsBool take any nonzero value as 1.
  settings.orientation = record.landscape == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  settings.marginLeft = NotNegative(record.marginLeft);
  settings.marginTop = NotNegative(record.marginTop);
  settings.marginRight = NotNegative(record.marginRight);
  settings.marginBottom = NotNegative(record.marginBottom);
  settings.pageNumberPos = std::clamp<int32_t>(record.pageNumberPos, 0, 6);
  settings.copies = NotNegative(record.copies);
  settings.firstPageNumber = NotNegative(record.firstPageNumber);
  settings.printToFile = AsBool(record.printToFile);
  // A null name becomes an empty one, which a print job to a file reports as a missing file name.
  settings.fileName = record.fileName ? record.fileName : "";
  settings.repeatLastRow = AsBool(record.repeatLastRow);
  settings.autoGridLines = AsBool(record.autoGridLines);
  settings.oddEven = std::clamp<int32_t>(record.oddEven, 0, 2);
  settings.rangeMode = std::clamp<int32_t>(record.rangeMode, 0, 2);
  // The smallest start is 1, so 0 or -3 becomes 1, while the end below may stay 0.
  settings.rangeStart = record.rangeStart <= 0 ? 1 : record.rangeStart;
  settings.rangeEnd = NotNegative(record.rangeEnd);
  settings.rowsPerPage = NotNegative(record.rowsPerPage);
  settings.scale = record.scale;
}
