// The archived part of the print settings, 36 bytes, little-endian:
//   0  marginLeft, marginTop, marginRight, marginBottom  4 x int32
//   16 pageNumberPos int16, 18 scale int16 (sign-extended, so -1 and -2
//   survive), 20 paperSize int16, 22 orientation int16,
//   24 repeatLastRow int32, 28 autoGridLines int32, 32 rowsPerPage int32.
// Copies, page numbering, the file, the range, odd/even, the printer and its
// device mode are chosen for each print and take their defaults on loading.
#include "print_settings.h"

#include "archive.h"

void CPrintSettings::Reset() {
  marginLeft = marginTop = marginRight = marginBottom = kMarginDefault;
  pageNumberPos = 0;
  copies = 1;
  firstPageNumber = 1;
  printToFile = 0;
  fileName.Empty();
  repeatLastRow = 0;
  autoGridLines = 0;
  oddEven = 0;
  rangeMode = 0;
  rangeStart = 1;
  rangeEnd = 0;
  printerName.Empty();
  deviceMode.Free();
  paperSize = 0;
  orientation = 1;
  rowsPerPage = 0;
  scale = 100;
}

int CPrintSettings::GetScale() const {
  if (scale < -2) return -2;
  if (scale > 1000) return 1000;
  if (scale == 0) return 100;
  if (scale >= 1 && scale <= 19) return 20;
  return scale;
}

void CPrintSettings::CopyFrom(const CPrintSettings* other) {
  if (!other || other == this) return;
  marginLeft = other->marginLeft;
  marginTop = other->marginTop;
  marginRight = other->marginRight;
  marginBottom = other->marginBottom;
  pageNumberPos = other->pageNumberPos;
  copies = other->copies;
  firstPageNumber = other->firstPageNumber;
  printToFile = other->printToFile;
  fileName = other->fileName;
  repeatLastRow = other->repeatLastRow;
  autoGridLines = other->autoGridLines;
  oddEven = other->oddEven;
  rangeMode = other->rangeMode;
  rangeStart = other->rangeStart;
  rangeEnd = other->rangeEnd;
  printerName = other->printerName;
  deviceMode.Free();
  if (!other->deviceMode.IsEmpty()) deviceMode.Append(other->deviceMode.GetData(), other->deviceMode.GetSize());
  paperSize = other->paperSize;
  orientation = other->orientation;
  rowsPerPage = other->rowsPerPage;
  scale = other->scale;
}

void CPrintSettings::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << marginLeft << marginTop << marginRight << marginBottom;
    // The legal scale always fits the 16 bits.
    ar << static_cast<short>(pageNumberPos) << static_cast<short>(GetScale());
    ar << static_cast<short>(paperSize) << static_cast<short>(orientation);
    ar << repeatLastRow << autoGridLines << rowsPerPage;
    return;
  }
  Reset();
  short position, scaleValue, paper, orient;
  ar >> marginLeft >> marginTop >> marginRight >> marginBottom;
  ar >> position >> scaleValue >> paper >> orient;
  pageNumberPos = position;
  scale = scaleValue;
  paperSize = paper;
  orientation = orient;
  ar >> repeatLastRow >> autoGridLines >> rowsPerPage;
}
