// The printer's drawing and measuring commands: shapes, gradients, pictures
// and text on the running job's current page with the unit's tools, every
// coordinate shifted by the unit's left and top margin. Each drawing command
// first handles waiting messages (so the progress dialog's abort button
// works while a program prints) and opens a page when none is open. Without
// a job they draw nothing and measure 0.
#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "drawing_args.h"
#include "gradient_fill.h"
#include "picture_drawing.h"
#include "printer_args.h"
#include "printer_unit.h"
#include "scale_conversions.h"
#include "value_text.h"

using namespace cmdargs;

namespace {
enum class Op { SetPixel, LineTo, Ellipse, Arc, Chord, Pie, Rectangle, GradientRect, FillRect, RoundRect, Polygon,
                Print, WriteData, Say, DrawPic };

// Decides whether SelectTools is called with true, as TurnPage and MeasurePrinterText do for their
// text.
bool IsText(Op op) { return op == Op::Print || op == Op::WriteData || op == Op::Say; }

// Arguments first..first+3 as a normalised rectangle, shifted by the margins.
RECT ShiftedRect(int argc, ValueSlot* args, int first, POINT shift) {
  // Corners may come in any order: (50,40) and (10,90) with margins of 5 give left 15, top 45,
  // right 55 and bottom 95.
  int x1 = ArgInt(argc, args, first), y1 = ArgInt(argc, args, first + 1);
  int x2 = ArgInt(argc, args, first + 2), y2 = ArgInt(argc, args, first + 3);
  return {std::min(x1, x2) + shift.x, std::min(y1, y2) + shift.y, std::max(x1, x2) + shift.x,
          std::max(y1, y2) + shift.y};
}

// Position in the scale mode (margins added) and size converted to device
// pixels, then drawn in pixels.
void DrawGradient(CDC& dc, int argc, ValueSlot* args, POINT shift) {
  // Both conversions depend on the scale mode still set in the DC, so they come before the switch
  // to MM_TEXT. The switch is not undone here; the next drawing command sets its mapping again
  // through ApplyMapping.
  POINT at = ToDevice(dc, {ArgInt(argc, args, 1) + shift.x, ArgInt(argc, args, 2) + shift.y});
  SIZE size = SizeToDevice(dc, {ArgInt(argc, args, 3), ArgInt(argc, args, 4)});
  ::SetMapMode(dc, MM_TEXT);
  RECT rect{at.x, at.y, at.x + size.cx, at.y + size.cy};
  if (::IsRectEmpty(&rect)) return;
  int mode = std::clamp(ArgInt(argc, args, 5, 2), 1, 8);
  std::vector<COLORREF> colours;
  // Arguments from 6 on are the colours; without them the count passed on is 0.
  for (int i = 6; i < argc; ++i) colours.push_back(static_cast<COLORREF>(ArgInt(argc, args, i)));
  CGradientFill().FillRect(&dc, &rect, nullptr, mode, colours.data(), static_cast<int>(colours.size()), SRCCOPY);
}

void DrawPic(CDC& dc, int argc, ValueSlot* args, POINT shift) {
  Picture* picture = PictureArg(argc, args, 1);
  if (!picture) return;
  POINT at = ToDevice(dc, {ArgInt(argc, args, 2) + shift.x, ArgInt(argc, args, 3) + shift.y});
  SIZE size = SizeToDevice(dc, {ArgInt(argc, args, 4), ArgInt(argc, args, 5)});
  // A size that was not given is passed as -1, set after the conversion so that the scale does not
  // alter it.
  if (!ArgGiven(argc, args, 4)) size.cx = -1;
  if (!ArgGiven(argc, args, 5)) size.cy = -1;
  ::SetMapMode(dc, MM_TEXT);
  DrawPicture(picture, &dc, at.x, at.y, size.cx, size.cy, static_cast<int>(RasterOpArg(argc, args, 6)));
}

// Print's page turn; false when the job ended.
bool TurnPage(CPrinterUnit* unit) {
  ++unit->m_props.m_pageNumber;
  unit->DeselectTools();
  // If EndPage fails, StartPage is not tried. m_pageOpen is cleared before the job is ended, so
  // EndPrintJob finds no page marked as open.
  if (::EndPage(unit->m_printerDC) <= 0 || ::StartPage(unit->m_printerDC) <= 0) {
    unit->m_pageOpen = 0;
    unit->EndPrintJob();
    return false;
  }
  unit->ApplyMapping();
  unit->SelectTools(true);
  unit->ShowCounters();
  return true;
}

// The text commands; answers the unit, or null when it or its job ended
// while messages were handled between lines.
CPrinterUnit* OutputText(CPrinterUnit* unit, Op op, int argc, ValueSlot* args, POINT shift) {
  HDC dc = unit->m_printerDC;
  // m_writePos is kept in device pixels and without margins, so it holds its place when the scale
  // mode changes between commands; the margins are added only in the TextOutA call.
  POINT at = ToLogical(dc, unit->m_writePos);
  int first = 1;
  if (op == Op::Say) {
    if (ArgGiven(argc, args, 1)) at.x = ArgInt(argc, args, 1);
    if (ArgGiven(argc, args, 2)) at.y = ArgInt(argc, args, 2);
    first = 3;
  }
  // An empty line takes the extent of a W, so a blank line still moves the position down by the
  // height of a line.
  SIZE empty{};
  ::GetTextExtentPoint32A(dc, "W", 1, &empty);
  const int usable = op == Op::Print ? unit->InsideMargins().cy : 0;
  for (int i = first; i < argc; ++i) {
    char buffer[kValueTextSize];
    const char* text = ArgGiven(argc, args, i) ? ValueTextOf(args[i], buffer) : "";
    if (!text) continue;
    std::string_view rest(text);
    // Print turns an empty or missing argument into a blank line, as the loop below runs once even
    // with nothing left in rest. The other text commands skip it.
    if (rest.empty() && op != Op::Print) continue;
    do {
      // Handling messages can end the unit or the job, so unit is replaced by the answer and dc is
      // read again before each line. A null return tells PrinterDrawCommand to leave the tools
      // alone.
      unit = unit->ProcessMessages();
      if (!unit || !unit->JobRunning()) return nullptr;
      dc = unit->m_printerDC;
      TextLine line = NextTextLine(rest);
      SIZE extent = empty;
      if (!line.text.empty())
        ::GetTextExtentPoint32A(dc, line.text.data(), static_cast<int>(line.text.size()), &extent);
      if (op == Op::Print && at.y > 0 && at.y + extent.cy > usable) {
        if (!TurnPage(unit)) return nullptr;
        at.y = 0;
      }
      if (!line.text.empty())
        ::TextOutA(dc, at.x + shift.x, at.y + shift.y, line.text.data(), static_cast<int>(line.text.size()));
      // Print ends the line after each piece; WriteData and Say do so at a line break and
      // otherwise move right, so the next argument follows on the same line. A break does not
      // reset x.
      if (line.broken || op == Op::Print) {
        at.y += extent.cy;
        // The gap of 2 is in device pixels whatever the scale mode, hence the way there and back:
        // in pixel units, y 100 and a height of 30 give 132.
        POINT device = ToDevice(dc, at);
        device.y += 2;
        at = ToLogical(dc, device);
      } else {
        at.x += extent.cx;
      }
    } while (!rest.empty());
  }
  // Say leaves the write position that Print and WriteData share as it was.
  if (op != Op::Say) unit->m_writePos = ToDevice(dc, at);
  return unit;
}

void PrinterDrawCommand(int argc, ValueSlot* args, Op op) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  // Messages come first because they may end the unit or its job; mapping, page and tools are set
  // up only once both are known to be still there.
  if (unit) unit = unit->ProcessMessages();
  if (!unit || !unit->JobRunning()) return;
  unit->ApplyMapping();
  if (!unit->OpenPage()) return;
  unit->SelectTools(IsText(op));
  HDC dc = unit->m_printerDC;
  const POINT shift{unit->m_props.m_marginLeft, unit->m_props.m_marginTop};
  auto arg = [&](int i) { return ArgInt(argc, args, i); };
  switch (op) {
    case Op::SetPixel: ::SetPixelV(dc, arg(1) + shift.x, arg(2) + shift.y, static_cast<COLORREF>(arg(3))); break;
    case Op::LineTo:
      ::MoveToEx(dc, arg(1) + shift.x, arg(2) + shift.y, nullptr);
      ::LineTo(dc, arg(3) + shift.x, arg(4) + shift.y);
      break;
    case Op::Ellipse:
    case Op::Rectangle:
    case Op::RoundRect:
    case Op::FillRect: {
      RECT r = ShiftedRect(argc, args, 1, shift);
      if (op == Op::Ellipse) ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
      if (op == Op::Rectangle) ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
      if (op == Op::FillRect) FillAtLeastAPixel(dc, r);
      if (op == Op::RoundRect) {
        // Without a corner height of its own the corner uses the width for both.
        int height = argc > 6 && ArgGiven(argc, args, 6) ? arg(6) : arg(5);
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, arg(5), height);
      }
      break;
    }
    case Op::Arc:
    case Op::Chord:
    case Op::Pie: {
      RECT r = ShiftedRect(argc, args, 1, shift);
      // These two points set where the curve starts and ends, so unlike the rectangle's corners
      // they are shifted but not sorted; swapping them draws the other part of the ellipse.
      int x1 = arg(5) + shift.x, y1 = arg(6) + shift.y, x2 = arg(7) + shift.x, y2 = arg(8) + shift.y;
      auto shape = op == Op::Arc ? ::Arc : op == Op::Chord ? ::Chord : ::Pie;
      shape(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
      break;
    }
    case Op::Polygon: {
      // Without a count the limit is INT32_MAX and cuts nothing off; fewer than two points draw
      // nothing.
      const int limit = ArgGiven(argc, args, 2) ? arg(2) : INT32_MAX;
      const std::vector<POINT> points = PolygonPoints(ArgSlot(argc, args, 1), limit, shift);
      if (points.size() >= 2) ::Polygon(dc, points.data(), static_cast<int>(points.size()));
      break;
    }
    case Op::GradientRect: DrawGradient(unit->m_printerDC, argc, args, shift); break;
    case Op::DrawPic: DrawPic(unit->m_printerDC, argc, args, shift); break;
    case Op::Print:
    case Op::WriteData:
    case Op::Say: unit = OutputText(unit, op, argc, args, shift); break;
  }
  if (unit && unit->JobRunning()) unit->DeselectTools();
}

// ko_PrtGetWidth and ko_PrtGetHeight: the whole text (line breaks not split)
// in the font and scale mode.
SIZE MeasurePrinterText(int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (!unit || !unit->JobRunning() || !ArgGiven(argc, args, 1)) return {0, 0};
  char buffer[kValueTextSize];
  const char* text = ValueTextOf(args[1], buffer);
  if (!text || !*text) return {0, 0};
  // Mapping and font must be set before measuring, as the extent comes out in the units of the
  // DC's current mode. No page is opened for it.
  unit->ApplyMapping();
  unit->SelectTools(true);
  SIZE extent{};
  ::GetTextExtentPoint32A(unit->m_printerDC, text, static_cast<int>(std::string_view(text).size()), &extent);
  unit->DeselectTools();
  return extent;
}

// In the scale mode during a job, in pixels otherwise.
SIZE GetPrinterPictureSize(int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  // A unit of another kind ends up as a missing picture, so unit is not null past the next test.
  const Picture* picture = unit ? PictureArg(argc, args, 1) : nullptr;
  if (!picture) return {0, 0};
  SIZE size{picture->width, picture->height};
  if (!unit->JobRunning()) return size;
  unit->ApplyMapping();
  return SizeToLogical(unit->m_printerDC, size);
}
}  // namespace

#define PRINTER_DRAW_COMMAND(name, op)                                     \
  extern "C" void __cdecl name(ValueSlot*, int argc, ValueSlot* args) { \
    PrinterDrawCommand(argc, args, op);                                    \
  }
PRINTER_DRAW_COMMAND(CmdPrtSetPixel, Op::SetPixel)
PRINTER_DRAW_COMMAND(CmdPrtLineTo, Op::LineTo)
PRINTER_DRAW_COMMAND(CmdPrtEllipse, Op::Ellipse)
PRINTER_DRAW_COMMAND(CmdPrtArcTo, Op::Arc)
PRINTER_DRAW_COMMAND(CmdPrtChord, Op::Chord)
PRINTER_DRAW_COMMAND(CmdPrtPie, Op::Pie)
PRINTER_DRAW_COMMAND(CmdPrtDrawRect, Op::Rectangle)
PRINTER_DRAW_COMMAND(CmdPrtDrawJBRect, Op::GradientRect)
PRINTER_DRAW_COMMAND(CmdPrtFillRect, Op::FillRect)
PRINTER_DRAW_COMMAND(CmdPrtRoundRect, Op::RoundRect)
PRINTER_DRAW_COMMAND(CmdPrtPolygon, Op::Polygon)
PRINTER_DRAW_COMMAND(CmdPrtPrint, Op::Print)
PRINTER_DRAW_COMMAND(CmdPrtWriteData, Op::WriteData)
PRINTER_DRAW_COMMAND(CmdPrtSay, Op::Say)
PRINTER_DRAW_COMMAND(CmdPrtDrawPic, Op::DrawPic)
#undef PRINTER_DRAW_COMMAND

extern "C" void __cdecl CmdPrtSetWritePos(ValueSlot*, int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (!unit || !unit->JobRunning()) return;
  unit->ApplyMapping();
  POINT device = ToDevice(unit->m_printerDC, {ArgInt(argc, args, 1), ArgInt(argc, args, 2)});
  // The point is converted as a whole, but a coordinate that was not given leaves its part of the
  // write position unchanged.
  if (ArgGiven(argc, args, 1)) unit->m_writePos.x = device.x;
  if (ArgGiven(argc, args, 2)) unit->m_writePos.y = device.y;
}

extern "C" void __cdecl CmdPrtGetWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, MeasurePrinterText(argc, args).cx);
}
extern "C" void __cdecl CmdPrtGetHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, MeasurePrinterText(argc, args).cy);
}
extern "C" void __cdecl CmdPrtGetPicWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, GetPrinterPictureSize(argc, args).cx);
}
extern "C" void __cdecl CmdPrtGetPicHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, GetPrinterPictureSize(argc, args).cy);
}
