// The printer's page for the printing routines: the runtime's own paper
// codes in a device mode, the page metrics of a printer device context in
// 0.1 mm, and the 0.1-mm mapping the grid, the table printing and the print
// preview draw in.
#pragma once
#include <windows.h>

#include <cstdint>

class CDC;

// The runtime's own paper codes beside the system's DMPAPER_ codes.
constexpr short kPaper241x140 = 119;
constexpr short kPaper241x93 = 120;

// With DM_PAPERSIZE among the fields and one of the runtime's own paper
// codes, turns it into the user size it stands for (0.1 mm); anything else
// is left alone. Answers its argument (null stays null).
DEVMODEA* ApplyCustomPaperSize(DEVMODEA* mode);

// The runtime's paper numbers, shared by the printer and the tables' print
// settings: 1-16 the papers of its table (2 is A4), 0 the driver's default,
// 1000 and above the system code number - 999. PaperCodeOfNumber answers 0
// for 17-999 and negative numbers; PaperNumberOfCode answers the table's
// number of a code, else code + 999 for a positive code, else 0.
short PaperCodeOfNumber(int32_t number);
int32_t PaperNumberOfCode(int code);

// The runtime's paper number in the mode, with DM_PAPERSIZE: 1-16 the papers
// of its table (2 is A4), 0 and 17-999 code 0, 1000 and above the system code
// number - 999 (1118: the runtime's own 241 x 140 mm). -1 with a positive
// width and height (0.1 mm) is a user size, with DM_PAPERLENGTH and
// DM_PAPERWIDTH. Any other number changes nothing. Answers whether a user
// size was set.
bool SetPaperNumber(DEVMODEA* mode, int32_t number, int32_t width, int32_t height);

// Selects the printer form of that name (DM_FORMNAME): the name as far as
// it fits the mode's 31 bytes, cut between characters, never inside one.
void SetDeviceModeFormName(DEVMODEA* mode, const char* name);

// A printer page in 0.1 mm: the paper, its printable part and the
// unprintable edges (rounded outward).
struct PrinterPageMetrics {
  int32_t paperWidth, paperHeight;
  int32_t printableWidth, printableHeight;
  int32_t leftMargin, topMargin, rightMargin, bottomMargin;
};
void GetPrinterPageMetrics(HDC dc, int32_t* paperWidth, int32_t* paperHeight, int32_t* printableWidth,
                           int32_t* printableHeight, int32_t* leftMargin, int32_t* topMargin, int32_t* rightMargin,
                           int32_t* bottomMargin);
PrinterPageMetrics GetPrinterPageMetrics(HDC dc);

// Logical units of 0.1 mm with y growing downward from (0, 0), enlarged by
// zoom per mille on each axis (1000: actual size). The system refuses a zoom
// of 0, which leaves both axes at actual size.
void SetTenthMmMapping(CDC* dc, int32_t zoomX, int32_t zoomY);
