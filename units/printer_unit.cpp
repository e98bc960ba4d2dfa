// The printer window: creation, its property table, its tools and font
// scaling, the page and end-of-job steps and the printer hooks.
#include "printer_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core_type_properties.h"
#include "drawing_support.h"
#include "printer_hooks.h"
#include "request_codes.h"
#include "resource_ids.h"
#include "runtime_values.h"
#include "scale_conversions.h"
#include "style_brush.h"
#include "unit_design_bitmap.h"
#include "unit_property_table.h"
#include "unit_record.h"
#include "unit_window_classes.h"

namespace {
using Unit = CPrinterUnit;
using P = CPrinterProps;
using Row = UnitProperty<Unit>;
// Keeps a printer's settings and tools and steps a running job through its pages. A job runs for
// as long as m_printerDC holds a device context, and nearly every step tests that first. Drawing
// applies the scale mode, selects the tools and opens a page on demand; NewPage closes the page,
// and EndPrintJob ends the document and deletes the context. Handling waiting messages can delete
// the unit, so code that does so goes on only with the pointer ProcessMessages answers. Property
// writes rebuild the pen, brush or font through the table.
constexpr char kClassName[] = "_OV_Printer";


// The font height of a point in scale modes 1-5 (logical units, negative:
// character height); mode 0 counts the printer's own pixels.
constexpr double kHeightPerPoint[] = {-3.5250987027636778, -35.250987027636775, -1.3888888888888888,
                                      -13.888888888888888, -20};

void NewPen(Unit& unit, HWND) { unit.RebuildPen(); }
void NewBrush(Unit& unit, HWND) { unit.RebuildBrush(); }
void NewFont(Unit& unit, HWND) { unit.RebuildFont(); }

// Numbers whose range does not start at 0.
template <auto Member, int32_t Lowest, int32_t Highest>
void Clamp(Unit& unit, HWND) {
  // Runs after the value is stored and corrects it in place: with a range of -1 to 65535, -5
  // becomes -1 and 70000 becomes 65535.
  int32_t& field = unit.m_props.*Member;
  field = std::clamp(field, Lowest, Highest);
}
template <auto Member, int32_t Lowest, int32_t Highest>
constexpr Row ClampedInt() {
  return Prop<Unit, PROP_TYPE_INT, Member>().Then(&Clamp<Member, Lowest, Highest>);
}

// The record keeps the last job's count after the job has ended, so 1 is answered whenever no job
// runs.
void ReadPageNumber(const Unit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(unit.JobRunning() ? unit.m_props.m_pageNumber : 1);
}
void ReadCopyNumber(const Unit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(unit.JobRunning() ? unit.m_props.m_copyNumber : 1);
}
void ReadPrintableWidth(const Unit& unit, PropertyValue* value) {
  // The cast is needed because InsideMargins sets the mapping mode of the device context; without
  // a job the answer is 0.
  value->value = static_cast<uint32_t>(const_cast<Unit&>(unit).InsideMargins().cx);
}
void ReadPrintableHeight(const Unit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(const_cast<Unit&>(unit).InsideMargins().cy);
}

// Own 2-26: the rows the unit adds to the core's table at start-up.
constexpr OwnProperty kLaterRows[] = {
    {PROP_TYPE_CHOICE, 0x8000}, {PROP_TYPE_INT, 0x8000},  {PROP_TYPE_COLOR, 0x8000},
    {PROP_TYPE_CHOICE, 0x8000}, {PROP_TYPE_COLOR, 0x8000}, {PROP_TYPE_COLOR, 0x8000},
    {PROP_TYPE_COLOR_OR_NONE, 0x8000}, {PROP_TYPE_FONT, 0x8002}, {PROP_TYPE_TEXT, 0x8000},
    {PROP_TYPE_INT, 0x8000},    {PROP_TYPE_BOOL, 0x8000}, {PROP_TYPE_INT, 0x8000},
    {PROP_TYPE_INT, 0x8000},    {PROP_TYPE_INT, 0x8000},  {PROP_TYPE_INT, 0x8000},
    {PROP_TYPE_INT, 0x8002},    {PROP_TYPE_INT, 0x8000},  {PROP_TYPE_INT, 0x8000},
    {PROP_TYPE_INT, 0x8000},    {PROP_TYPE_INT, 0x8000},  {PROP_TYPE_INT, 0x8004},
    {PROP_TYPE_INT, 0x8004},    {PROP_TYPE_INT, 0x8004},  {PROP_TYPE_INT, 0x8004},
    {PROP_TYPE_BOOL, 0x8004},
};

// The rows stand in the order of PrinterProperty. The two printable-size rows name m_pageNumber
// only because a row needs a field; their values come from the ReadsLive functions.
constexpr Row kPrinterProperties[] = {
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_scaleMode>().Highest(5).Then(&NewFont),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_penStyle>().Highest(kHighestPenStyle).Then(&NewPen),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_drawMode>().Highest(kHighestDrawMode),
    Prop<Unit, PROP_TYPE_INT, &P::m_penWidth>().Highest(kHighestPenWidth).Then(&NewPen),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_penColour>().Then(&NewPen),
    Prop<Unit, PROP_TYPE_CHOICE, &P::m_brushStyle>().Highest(kHighestBrushStyle).Then(&NewBrush),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_brushColour>().Then(&NewBrush),
    Prop<Unit, PROP_TYPE_COLOR, &P::m_textColour>(),
    Prop<Unit, PROP_TYPE_COLOR_OR_NONE, &P::m_textBackColour>(),
    Prop<Unit, PROP_TYPE_FONT, &P::m_fontData>().Then(&NewFont),
    Prop<Unit, PROP_TYPE_TEXT, &P::m_jobName>(),
    ClampedInt<&P::m_copies, -1, kHighestCopies>(),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_collate>(),
    ClampedInt<&P::m_minPage, -1, kHighestPageNumber>(),
    ClampedInt<&P::m_maxPage, -1, kHighestPageNumber>(),
    ClampedInt<&P::m_fromPage, 1, kHighestPageNumber>(),
    ClampedInt<&P::m_toPage, -1, kHighestPageNumber>(),
    ClampedInt<&P::m_printRange, -1, 1>(),
    Prop<Unit, PROP_TYPE_INT, &P::m_marginLeft>(),
    Prop<Unit, PROP_TYPE_INT, &P::m_marginTop>(),
    Prop<Unit, PROP_TYPE_INT, &P::m_marginRight>(),
    Prop<Unit, PROP_TYPE_INT, &P::m_marginBottom>(),
    Prop<Unit, PROP_TYPE_INT, &P::m_pageNumber>().ReadOnly().ReadsLive(&ReadPageNumber),
    Prop<Unit, PROP_TYPE_INT, &P::m_copyNumber>().ReadOnly().ReadsLive(&ReadCopyNumber),
    Prop<Unit, PROP_TYPE_INT, &P::m_pageNumber>().ReadOnly().ReadsLive(&ReadPrintableWidth),
    Prop<Unit, PROP_TYPE_INT, &P::m_pageNumber>().ReadOnly().ReadsLive(&ReadPrintableHeight),
    Prop<Unit, PROP_TYPE_BOOL, &P::m_aborted>().ReadOnly(),
};
static_assert(std::size(kPrinterProperties) == kPrinterPropertyCount);
// Compares the rows with the core's table together with kLaterRows, so a changed property type has
// to be changed in both places to compile.
static_assert(MatchesCoreRows(kPrinterProperties, CORE_PRINTER,
                              {kLaterRows, static_cast<int>(std::size(kLaterRows))}));

// The progress dialog's abort button: the job is dropped, and the program
// can read that it was.
void AbortFromDialog(void* object) {
  // Null when the unit no longer exists, in which case there is no job left to drop.
  if (Unit* unit = LiveUnitOf<Unit>(object)) {
    unit->m_props.m_aborted = 1;
    unit->EndPrintJob(true);
  }
}

// The hooks' routines.
int __stdcall HookBeginDraw(void* object, int text) {
  Unit* unit = LiveUnitOf<Unit>(object);
  // The messages handled here may delete the unit or end the job, for example through the abort
  // button, so both are tested again before drawing.
  if (unit) unit = unit->ProcessMessages();
  if (!unit || !unit->JobRunning()) return 0;
  unit->ApplyMapping();
  unit->SelectTools(text != 0);
  // The page is opened only now, so a caller that never begins to draw starts no page. A failed
  // start has already ended the job.
  return unit->OpenPage() ? 1 : 0;
}
void __stdcall HookEndDraw(void* object) {
  // Only the tools are released; the page stays open for further drawing until NewPage or
  // EndPrintJob closes it.
  if (Unit* unit = LiveUnitOf<Unit>(object)) unit->DeselectTools();
}
int __stdcall HookNewPage(void* object) {
  Unit* unit = LiveUnitOf<Unit>(object);
  return unit ? unit->NewPage() : 0;
}

// Answers 0 when no display context can be had; RebuildFont tests for that before it divides.
int DisplayDpi() {
  HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  int dpi = display ? ::GetDeviceCaps(display, LOGPIXELSY) : 0;
  if (display) ::DeleteDC(display);
  return dpi;
}
}  // namespace

void InitPrinterUnitType() {
  // The later rows follow the common and the static printer entries: kLaterRows[0] is own property
  // 2, the drawing mode. The assertion makes sure they fill the table exactly to its end.
  constexpr int first = kCommonPropertyCount + static_cast<int>(std::size(core_properties::kPrinter));
  static_assert(first + std::size(kLaterRows) == std::size(PrinterProperties));
  for (size_t i = 0; i < std::size(kLaterRows); ++i)
    SetPropertyEntry(PrinterProperties[first + i], kLaterRows[i].type, kLaterRows[i].state);
  SetPrintJobAbortRoutine(&AbortFromDialog);
}

CPrinterUnit::~CPrinterUnit() {
  // Members are destroyed in reverse order, so the brush and pen go before the device context. GDI
  // does not delete an object that is still selected, hence stock objects are put back first.
  if (JobRunning()) DeselectTools();
}

CPrinterUnit* CPrinterUnit::Find(uint32_t windowId, uint32_t unitId) {
  return LiveUnitOf<CPrinterUnit>(reinterpret_cast<void*>(SendRequest(REQ_FIND_UNIT, static_cast<int>(windowId),
                                                                      static_cast<int>(unitId))));
}

CPrinterUnit* CPrinterUnit::ProcessMessages() {
  // The ids are copied first because the unit may be deleted during the request; no member may be
  // read after it.
  const uint32_t windowId = m_windowId, unitId = m_unitId;
  SendRequest(REQ_PROCESS_MESSAGES, 0, 0);
  return Find(windowId, unitId);
}

void CPrinterUnit::RebuildPen() {
  // No pen is made in design mode; SelectTools uses a stock pen when there is none.
  if (InDesignMode()) return;
  m_pen.DeleteObject();
  // Unlike the drawing panel's, the alternate-pixel pen keeps its width here.
  m_pen.CreatePen(SystemPenStyle(m_props.m_penStyle), m_props.m_penWidth, m_props.m_penColour);
}

void CPrinterUnit::RebuildBrush() {
  if (InDesignMode()) return;
  CreateStyleBrush(m_props.m_brushStyle, &m_brush, m_props.m_brushColour);
}

// The font data's height is in display pixels; on paper the font keeps its
// size in points.
void CPrinterUnit::RebuildFont() {
  // The scaling needs the printer's context, so outside a job this changes nothing and the font
  // made earlier stays.
  if (InDesignMode() || !JobRunning()) return;
  LOGFONTA font{};
  if (m_props.m_fontData.GetSize() == kFontDataSize) std::memcpy(&font, m_props.m_fontData.GetData(), sizeof font);
  else ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // A height of -13 at 96 dpi is 13 * 72 / 96 = 9.75 points. Scale mode 5 makes that 9.75 * -20 =
  // -195; mode 0 on a 600 dpi printer gives -81.25, cut to -81. An unknown display resolution
  // gives height 0, for which GDI picks a default size.
  int dpi = DisplayDpi();
  double points = dpi > 0 ? std::abs(static_cast<double>(font.lfHeight)) * 72 / dpi : 0;
  int mode = m_props.m_scaleMode;
  double height = mode >= 1 && mode <= 5 ? points * kHeightPerPoint[mode - 1]
                                         : points * m_printerDC.GetDeviceCaps(LOGPIXELSY) * -0.013888888888888888;
  font.lfHeight = static_cast<LONG>(height);
  CreateUnitFont(&m_font, &font);
}

void CPrinterUnit::ApplyMapping() {
  if (JobRunning()) ApplyScaleMode(m_printerDC, m_props.m_scaleMode);
}

void CPrinterUnit::SelectTools(bool text) {
  if (!JobRunning()) return;
  CDC& dc = m_printerDC;
  const P& p = m_props;
  // Each tool that could not be made is replaced by a stock object, so nothing from an earlier
  // selection stays in use.
  if (m_pen.m_hObject) dc.SelectObject(&m_pen);
  else dc.SelectStockObject(BLACK_PEN);
  if (m_brush.m_hObject) dc.SelectObject(&m_brush);
  else dc.SelectStockObject(WHITE_BRUSH);
  if (m_font) ::SelectObject(dc, m_font);
  else dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetTextColor(text ? p.m_textColour : p.m_brushColour);
  if (p.m_textBackColour == COLOUR_DEFAULT) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(0xFFFFFF);
  } else {
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(p.m_textBackColour);
  }
  // The property counts drawing modes from 0 and GDI from 1: the default 12 becomes 13,
  // R2_COPYPEN. The clamp also covers a value loaded from an archive, which is not held to a range
  // there.
  dc.SetROP2(std::clamp(p.m_drawMode, 0, kHighestDrawMode) + 1);
  dc.SetStretchBltMode(DefaultStretchMode());
  dc.SetPolyFillMode(WINDING);
}

void CPrinterUnit::DeselectTools() {
  if (!JobRunning()) return;
  // Stock objects take the places of the unit's own tools, which can then be deleted.
  m_printerDC.SelectStockObject(BLACK_PEN);
  m_printerDC.SelectStockObject(WHITE_BRUSH);
  m_printerDC.SelectStockObject(DEFAULT_GUI_FONT);
}

void CPrinterUnit::ReadPaperMetrics() {
  CDC& dc = m_printerDC;
  m_paperWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
  m_paperHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
  m_offsetLeft = dc.GetDeviceCaps(PHYSICALOFFSETX);
  m_offsetTop = dc.GetDeviceCaps(PHYSICALOFFSETY);
  // What paper width, left edge and printable width leave over is the right edge: 4960 - 100 -
  // 4760 = 100 pixels. It is never taken below 0.
  m_offsetRight = std::max(0, m_paperWidth - m_offsetLeft - dc.GetDeviceCaps(HORZRES));
  m_offsetBottom = std::max(0, m_paperHeight - m_offsetTop - dc.GetDeviceCaps(VERTRES));
}

SIZE CPrinterUnit::PrintableSize() {
  if (!JobRunning()) return {0, 0};
  // The mapping has to be set before the conversion, which goes from device pixels to the units of
  // the current scale mode. The paper sizes must have been read for this job by ReadPaperMetrics.
  ApplyMapping();
  return SizeToLogical(m_printerDC, {m_paperWidth - m_offsetLeft - m_offsetRight,
                                     m_paperHeight - m_offsetTop - m_offsetBottom});
}

SIZE CPrinterUnit::InsideMargins() {
  if (!JobRunning()) return {0, 0};
  const SIZE size = PrintableSize();
  const P& p = m_props;
  // The margins are in the same units as the size, so they are subtracted directly: 1900 less 100
  // and 150 leaves 1650, while margins of 2000 in all give 0.
  return {std::max(0L, size.cx - p.m_marginLeft - p.m_marginRight),
          std::max(0L, size.cy - p.m_marginTop - p.m_marginBottom)};
}

void CPrinterUnit::ShowCounters() {
  if (!ProgressShown()) return;
  // Sixteen characters hold any 32-bit number with its sign and terminator. UpdateWindow paints
  // each text at once, even if no messages are handled for a while.
  char number[16];
  std::snprintf(number, sizeof number, "%d", m_props.m_pageNumber);
  m_progress.m_pageText.SetWindowText(number);
  m_progress.m_pageText.UpdateWindow();
  std::snprintf(number, sizeof number, "%d", m_props.m_copyNumber);
  m_progress.m_copiesText.SetWindowText(number);
  m_progress.m_copiesText.UpdateWindow();
}

bool CPrinterUnit::OpenPage() {
  if (!JobRunning()) return false;
  // Callers may ask before every output; only the first request on a page reaches StartPage.
  if (m_pageOpen) return true;
  if (::StartPage(m_printerDC) <= 0) {
    EndPrintJob();
    return false;
  }
  m_pageOpen = 1;
  ApplyMapping();
  return true;
}

int CPrinterUnit::NewPage() {
  if (!JobRunning()) return 0;
  // Counted before the page operation, so the number already stands for the page to come. The
  // write position returns to the corner with it.
  ++m_props.m_pageNumber;
  m_writePos = {0, 0};
  bool ok;
  if (m_pageOpen) {
    ok = ::EndPage(m_printerDC) > 0;
  } else {
    // Starting and ending a page with nothing between them produces the blank sheet.
    ok = ::StartPage(m_printerDC) > 0;
    if (ok) {
      ApplyMapping();
      ok = ::EndPage(m_printerDC) > 0;
    }
  }
  // No new page is started here; the next OpenPage does that, so a job ending now gets no extra
  // sheet.
  m_pageOpen = 0;
  if (!ok) {
    EndPrintJob();
    return 0;
  }
  if (ProgressShown()) {
    // This unit may be deleted by now, so only the answered pointer is used. The 1 returned below
    // means the page went through, not that the job still runs.
    CPrinterUnit* unit = ProcessMessages();
    if (unit) unit->ShowCounters();
  }
  return 1;
}

// A second call is harmless: deleting the device context ends JobRunning, so only the progress
// dialog is still looked at.
void CPrinterUnit::EndPrintJob(bool abort) {
  if (JobRunning()) {
    m_writePos = {0, 0};
    // A dropped document needs no finished page.
    if (m_pageOpen && !abort) ::EndPage(m_printerDC);
    m_pageOpen = 0;
    // Has to come before DeleteDC, since DeselectTools does nothing once the context is gone.
    DeselectTools();
    if (abort) ::AbortDoc(m_printerDC);
    else ::EndDoc(m_printerDC);
    m_printerDC.DeleteDC();
  }
  CloseProgress();
}

bool CPrinterUnit::Create(const UnitCreateArgs& args) {
  RebuildPen();
  RebuildBrush();
  // The font is made directly because RebuildFont does nothing without a job; it is not yet scaled
  // to the printer.
  CreateUnitFont(&m_font, m_props.m_fontData.GetSize() == kFontDataSize ? m_props.m_fontData.GetData() : nullptr);
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  return CreateUnitWindow(className, nullptr, args.style | (InDesignMode() ? WS_BORDER : 0), args);
}

BEGIN_MESSAGE_MAP(CPrinterUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(UWM_GET_PRINTER_HOOKS, OnGetPrinterHooks)
END_MESSAGE_MAP()

LRESULT CPrinterUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  // Outside design mode nothing is drawn, but the default handling still validates the window, so
  // WM_PAINT does not keep coming back.
  if (!InDesignMode()) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_PRINTER_DESIGN);
  return 0;
}

LRESULT CPrinterUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  // Closing the window during a job finishes the document normally; what was drawn so far is still
  // printed.
  EndPrintJob();
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

// wParam is an address to write to: only a message sent on this thread (not
// by another thread, whose sender this thread cannot vouch for) is answered.
LRESULT CPrinterUnit::OnGetPrinterHooks(WPARAM wParam, LPARAM) {
  auto* hooks = reinterpret_cast<PrinterHooks*>(wParam);
  if (!hooks || !JobRunning() || ::InSendMessage()) return 0;
  // This handle is valid only while the job runs, because EndPrintJob deletes it. The receiver has
  // to ask again for the next job.
  hooks->dc = m_printerDC;
  hooks->marginLeft = m_props.m_marginLeft;
  hooks->marginTop = m_props.m_marginTop;
  hooks->beginDraw = &HookBeginDraw;
  hooks->endDraw = &HookEndDraw;
  hooks->newPage = &HookNewPage;
  return 1;
}

// The services work from kPrinterProperties, so a new property needs its row there and no change
// here.
void* __stdcall PrinterGetInterface(int service) { return UnitInterface<CPrinterUnit, kPrinterProperties>(service); }
