// PrintInfRecord: the value of the language's print-settings data type
// (打印设置信息), 19 int32 fields, and the two conversions the commands that
// read and change a table's print settings make. The printer and its device
// mode are not in the record: setting starts from a copy of the current
// settings, so they survive.
#pragma once
#include <cstddef>
#include <cstdint>

class CPrintSettings;

struct PrintInfRecord {
  int32_t paper;  // the runtime's paper number (printer_page.h)
  int32_t landscape;
  int32_t marginLeft, marginTop, marginRight, marginBottom;
  int32_t pageNumberPos;
  int32_t copies;
  int32_t firstPageNumber;
  int32_t printToFile;
  char* fileName;  // a runtime text
  int32_t repeatLastRow;
  int32_t autoGridLines;
  int32_t oddEven;
  int32_t rangeMode;
  int32_t rangeStart;
  int32_t rangeEnd;
  int32_t rowsPerPage;
  int32_t scale;
};
static_assert(sizeof(PrintInfRecord) == 76);
static_assert(offsetof(PrintInfRecord, landscape) == 4 && offsetof(PrintInfRecord, marginLeft) == 8);
static_assert(offsetof(PrintInfRecord, marginBottom) == 20 && offsetof(PrintInfRecord, pageNumberPos) == 24);
static_assert(offsetof(PrintInfRecord, copies) == 28 && offsetof(PrintInfRecord, firstPageNumber) == 32);
static_assert(offsetof(PrintInfRecord, printToFile) == 36 && offsetof(PrintInfRecord, fileName) == 40);
static_assert(offsetof(PrintInfRecord, repeatLastRow) == 44 && offsetof(PrintInfRecord, autoGridLines) == 48);
static_assert(offsetof(PrintInfRecord, oddEven) == 52 && offsetof(PrintInfRecord, rangeMode) == 56);
static_assert(offsetof(PrintInfRecord, rangeStart) == 60 && offsetof(PrintInfRecord, rangeEnd) == 64);
static_assert(offsetof(PrintInfRecord, rowsPerPage) == 68 && offsetof(PrintInfRecord, scale) == 72);

// The record of the settings; the file name is a new runtime text (null for
// none) that the record's receiver owns.
void PrintSettingsToRecord(const CPrintSettings& settings, PrintInfRecord& record);
// The record's values into the settings, each brought into its legal range;
// the scale is stored as it is (its readers bring it into range).
void PrintRecordToSettings(const PrintInfRecord& record, CPrintSettings& settings);
