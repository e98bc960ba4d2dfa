/*
 * Converts between paper numbers and system paper codes, fills in device-mode fields, and measures
 * and maps a printer page in 0.1 mm. SetPaperNumber puts a number into a mode through
 * PaperCodeOfNumber; a mode that then holds code 119 or 120 still needs ApplyCustomPaperSize to
 * become a user size. Nothing is kept between calls.
 */
#include "printer_page.h"

#include <cstring>

#include "dc.h"
#include "print_measures.h"
#include "text_walk.h"

DEVMODEA* ApplyCustomPaperSize(DEVMODEA* mode) {
  if (!mode || !(mode->dmFields & DM_PAPERSIZE)) return mode;
  if (mode->dmPaperSize != kPaper241x140 && mode->dmPaperSize != kPaper241x93) return mode;
  // The length is chosen before the next line overwrites the code it depends on: 119 gives 1400,
  // 120 gives 930.
  mode->dmPaperLength = mode->dmPaperSize == kPaper241x140 ? 1400 : 930;
  mode->dmPaperSize = DMPAPER_USER;
  mode->dmPaperWidth = 2410;
  mode->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  return mode;
}

namespace {
// The system's paper codes of the runtime's numbers 1-16.
constexpr short kPaperCodes[16] = {DMPAPER_A3,      DMPAPER_A4,        DMPAPER_A5,        DMPAPER_B4,
                                   DMPAPER_B5,      DMPAPER_QUARTO,    DMPAPER_P16K,      DMPAPER_P32K,
                                   DMPAPER_LETTER,  DMPAPER_LEGAL,     DMPAPER_EXECUTIVE, DMPAPER_STATEMENT,
                                   DMPAPER_TABLOID, DMPAPER_NOTE,      DMPAPER_LEDGER,    DMPAPER_FOLIO};
}  // namespace

short PaperCodeOfNumber(int32_t number) {
  if (number >= 1000) return static_cast<short>(number - 999);
  return number >= 1 && number <= 16 ? kPaperCodes[number - 1] : 0;
}

// Not always the inverse of PaperCodeOfNumber: number 1000 gives code 1, DMPAPER_LETTER, which
// comes back as 9 because the table is searched first.
int32_t PaperNumberOfCode(int code) {
  if (code == 0) return 0;
  for (int i = 0; i < 16; ++i)
    if (kPaperCodes[i] == code) return i + 1;
  return code > 0 ? code + 999 : 0;
}

bool SetPaperNumber(DEVMODEA* mode, int32_t number, int32_t width, int32_t height) {
  if (number == -1) {
    if (width <= 0 || height <= 0) return false;
    mode->dmPaperSize = DMPAPER_USER;
    mode->dmPaperWidth = static_cast<short>(width);
    mode->dmPaperLength = static_cast<short>(height);
    mode->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    return true;
  }
  if (number < 0) return false;
  mode->dmPaperSize = PaperCodeOfNumber(number);
  mode->dmFields |= DM_PAPERSIZE;
  return false;
}

void SetDeviceModeFormName(DEVMODEA* mode, const char* name) {
  // The cleared field supplies the terminating zero, since at most 31 of its 32 bytes are copied.
  std::memset(mode->dmFormName, 0, sizeof mode->dmFormName);
  std::memcpy(mode->dmFormName, name, WholeCharsWithin(name, CCHFORMNAME - 1));
  mode->dmFields |= DM_FORMNAME;
}

PrinterPageMetrics GetPrinterPageMetrics(HDC dc) {
  // Every measure is device pixels over pixels per inch, then inches in 0.1 mm.
  auto tenthMm = [](double inches) { return ConvertLengthUnit(inches, LEN_INCH, LEN_TENTH_MM); };
  double dx = ::GetDeviceCaps(dc, LOGPIXELSX), dy = ::GetDeviceCaps(dc, LOGPIXELSY);
  // A context that reports no resolution gets all-zero metrics instead of a division by zero.
  if (dx <= 0 || dy <= 0) return {};
  double w = ::GetDeviceCaps(dc, PHYSICALWIDTH) / dx, h = ::GetDeviceCaps(dc, PHYSICALHEIGHT) / dy;
  double ox = ::GetDeviceCaps(dc, PHYSICALOFFSETX) / dx, oy = ::GetDeviceCaps(dc, PHYSICALOFFSETY) / dy;
  double printW = ::GetDeviceCaps(dc, HORZRES) / dx, printH = ::GetDeviceCaps(dc, VERTRES) / dy;
  PrinterPageMetrics m{};
  m.paperWidth = RoundHalfUp(tenthMm(w));
  m.paperHeight = RoundHalfUp(tenthMm(h));
  m.leftMargin = RoundUpTenth(tenthMm(ox));
  m.topMargin = RoundUpTenth(tenthMm(oy));
  m.rightMargin = RoundUpTenth(tenthMm(w - printW - ox));
  m.bottomMargin = RoundUpTenth(tenthMm(h - printH - oy));
  // Taken from the rounded values, so that margins and printable part add up to the paper exactly.
  // At 600 pixels per inch, 4960 pixels of paper become 2098 and an offset of 100 pixels, 42.3,
  // becomes 43; with the same margin on the right, 2012 remains.
  m.printableWidth = m.paperWidth - m.leftMargin - m.rightMargin;
  m.printableHeight = m.paperHeight - m.topMargin - m.bottomMargin;
  return m;
}

void GetPrinterPageMetrics(HDC dc, int32_t* paperWidth, int32_t* paperHeight, int32_t* printableWidth,
                           int32_t* printableHeight, int32_t* leftMargin, int32_t* topMargin, int32_t* rightMargin,
                           int32_t* bottomMargin) {
  PrinterPageMetrics m = GetPrinterPageMetrics(dc);
  *paperWidth = m.paperWidth;
  *paperHeight = m.paperHeight;
  *printableWidth = m.printableWidth;
  *printableHeight = m.printableHeight;
  *leftMargin = m.leftMargin;
  *topMargin = m.topMargin;
  *rightMargin = m.rightMargin;
  *bottomMargin = m.bottomMargin;
}

void SetTenthMmMapping(CDC* dc, int32_t zoomX, int32_t zoomY) {
  HDC h = dc->GetSafeHdc();
  // MM_LOMETRIC sets 0.1-mm extents; MM_ANISOTROPIC keeps them and lets them change.
  ::SetMapMode(h, MM_LOMETRIC);
  ::SetMapMode(h, MM_ANISOTROPIC);
  // MM_LOMETRIC has y growing upward, so the y extent changes its sign. The scaling multiplies the
  // window extent by 1000 / zoom: at 2000 it halves, and each unit covers twice as many pixels.
  SIZE extent;
  ::GetWindowExtEx(h, &extent);
  ::SetWindowExtEx(h, extent.cx, -extent.cy, nullptr);
  ::SetViewportOrgEx(h, 0, 0, nullptr);
  ::SetWindowOrgEx(h, 0, 0, nullptr);
  ::ScaleWindowExtEx(h, 1000, zoomX, 1000, zoomY, nullptr);
}
