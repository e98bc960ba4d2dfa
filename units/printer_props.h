// CPrinterProps: the printer's own properties (property number less 8),
// their defaults and archive layout, and the run-time counters of a job.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "style_brush.h"
#include "unit_contract.h"
#include "unit_props.h"

enum PrinterProperty : int {
  PRINTER_SCALE_MODE = 0,
  PRINTER_PEN_STYLE = 1,
  PRINTER_DRAW_MODE = 2,
  PRINTER_PEN_WIDTH = 3,
  PRINTER_PEN_COLOUR = 4,
  PRINTER_BRUSH_STYLE = 5,
  PRINTER_BRUSH_COLOUR = 6,
  PRINTER_TEXT_COLOUR = 7,
  PRINTER_TEXT_BACK_COLOUR = 8,
  PRINTER_FONT = 9,
  PRINTER_JOB_NAME = 10,
  PRINTER_COPIES = 11,
  PRINTER_COLLATE = 12,
  PRINTER_MIN_PAGE = 13,
  PRINTER_MAX_PAGE = 14,
  PRINTER_FROM_PAGE = 15,
  PRINTER_TO_PAGE = 16,
  PRINTER_PRINT_RANGE = 17,
  PRINTER_MARGIN_LEFT = 18,
  PRINTER_MARGIN_TOP = 19,
  PRINTER_MARGIN_RIGHT = 20,
  PRINTER_MARGIN_BOTTOM = 21,
  PRINTER_PAGE_NUMBER = 22,       // read only
  PRINTER_COPY_NUMBER = 23,       // read only
  PRINTER_PRINTABLE_WIDTH = 24,   // read only: inside the margins, in the scale mode
  PRINTER_PRINTABLE_HEIGHT = 25,  // read only
  PRINTER_ABORTED = 26,           // read only: the last job was ended by the progress dialog's button
  kPrinterPropertyCount = 27,
};

constexpr int kPrinterPropsVersion = 1;
constexpr int32_t kHighestCopies = 65535;
constexpr int32_t kHighestPageNumber = 32767;

class CPrinterProps : public CUnitProps {
public:
  CPrinterProps() { Reset(); }
  // The defaults; the job name is left as it is.
  void Reset() override;
  int Serialize(CArchive& ar) override;

  int32_t m_scaleMode;
  int32_t m_penStyle;
  int32_t m_drawMode;
  int32_t m_penWidth;
  COLORREF m_penColour;
  int32_t m_brushStyle;
  COLORREF m_brushColour;
  COLORREF m_textColour;
  COLORREF m_textBackColour;  // COLOUR_DEFAULT: none, text is drawn transparently
  CByteBuffer m_fontData;     // a 60-byte LOGFONTA, or empty for the default GUI font
  CString m_jobName;
  int32_t m_copies;      // -1: left to the print dialog and the printer
  int32_t m_collate;
  int32_t m_minPage;     // below 0: no page range
  int32_t m_maxPage;     // -1: 65535
  int32_t m_fromPage;
  int32_t m_toPage;      // -1: none
  int32_t m_printRange;  // -1 no selection offered, 0 all pages, 1 the selection
  int32_t m_marginLeft;  // the margins are in the scale mode
  int32_t m_marginTop;
  int32_t m_marginRight;
  int32_t m_marginBottom;
  // A job's counters; never archived.
  int32_t m_pageNumber;
  int32_t m_copyNumber;
  int32_t m_aborted;
};
