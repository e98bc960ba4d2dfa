// The drawing panel's text: output at the write position (every value on a
// line of its own, scrolling when a line would pass the bottom, or values
// one after another), output at a point, the write position itself and
// measuring texts in the panel's font and scale mode.
//
// A value is shown as its number, truth or date text or as a text; an
// omitted one as the empty text; values of other types are skipped. A line
// ends at a carriage return or a line feed, a line feed right after either
// belonging to the same break.
#include <windows.h>

#include <cstring>

#include "command_args.h"
#include "command_functions.h"
#include "draw_panel_targets.h"
#include "drawing_args.h"
#include "scale_conversions.h"
#include "unit_support.h"
#include "value_text.h"

using namespace cmdargs;

namespace {
enum class Output { Print, ScrollPrint, Write, Say };

// Print and its scrolling form give every value and break a line of its own.
bool EachOnALine(Output kind) { return kind == Output::Print || kind == Output::ScrollPrint; }

const char* PanelText(const ValueSlot& value, char (&buffer)[kValueTextSize]) {
  return value.type == 0 ? "" : ValueTextOf(value, buffer);
}

// One target's pass over the values: where the text goes, in logical units.
class TextWriter {
public:
  TextWriter(CDrawPanelUnit* panel, const PanelTarget& target, Output kind)
      : m_dc(*target.dc), m_kind(kind), m_deviceClient(target.client),
        m_client(RectToLogical(m_dc, target.client)),
        m_background(ResolveColour(panel->m_props.m_backColour)) {
    m_at = ToLogical(m_dc, panel->m_writePos);
    m_gap = SizeToLogical(m_dc, {2, 2}).cy;
    m_emptyHeight = target.dc->GetTextExtent("W", 1).cy;
  }

  POINT& At() { return m_at; }

  void Value(const char* text) {
    if (!*text) {
      if (EachOnALine(m_kind)) Line(text, 0, false);
      return;
    }
    for (std::string_view rest(text); !rest.empty();) {
      const TextLine line = NextTextLine(rest);
      Line(line.text.data(), static_cast<int>(line.text.size()), line.broken);
    }
  }

private:
  void Line(const char* text, int length, bool ended) {
    SIZE extent{0, m_emptyHeight};
    if (length > 0) ::GetTextExtentPoint32A(m_dc, text, length, &extent);
    const int passing = m_at.y + extent.cy - m_client.bottom;
    if (m_kind == Output::ScrollPrint && passing > 0) ScrollUp(passing + m_gap);
    if (length > 0) ::TextOutA(m_dc, m_at.x, m_at.y, text, length);
    if (ended || EachOnALine(m_kind)) {
      m_at.y += extent.cy;
      POINT device = ToDevice(m_dc, m_at);
      device.y += 2;
      m_at = ToLogical(m_dc, device);
    } else {
      m_at.x += extent.cx;
    }
  }

  // The amount is logical; the scroll is done in pixels with the device
  // context in a pixel mapping for the call, so that it moves the same
  // number of pixels whether ScrollDC counts its amount in device or in
  // logical units.
  void ScrollUp(int amount) {
    const int pixels = SizeToDevice(m_dc, {0, amount}).cy;
    RECT uncovered{};
    const int saved = ::SaveDC(m_dc);
    ::SetMapMode(m_dc, MM_TEXT);
    ::ScrollDC(m_dc, 0, -pixels, &m_deviceClient, &m_deviceClient, nullptr, &uncovered);
    ::RestoreDC(m_dc, saved);
    const RECT fill = RectToLogical(m_dc, uncovered);
    if (m_background.m_hObject) ::FillRect(m_dc, &fill, m_background);
    m_at.y -= amount;
  }

  HDC m_dc;
  Output m_kind;
  RECT m_deviceClient;
  RECT m_client;
  CBrush m_background;
  POINT m_at{};
  int m_gap = 0;
  int m_emptyHeight = 0;
};

void OutputText(int argc, ValueSlot* args, Output kind) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  const int first = kind == Output::Say ? 3 : 1;
  DrawOnPanel(panel, true, [&](CDrawPanelUnit* p, const PanelTarget& t) {
    TextWriter writer(p, t, kind);
    if (kind == Output::Say) {
      POINT& at = writer.At();
      if (ArgGiven(argc, args, 1)) at.x = ArgInt(argc, args, 1);
      if (ArgGiven(argc, args, 2)) at.y = ArgInt(argc, args, 2);
      at = ToLogical(*t.dc, ToDevice(*t.dc, at));
    }
    for (int i = first; i < argc; ++i) {
      char buffer[kValueTextSize];
      if (const char* text = PanelText(ArgSlot(argc, args, i), buffer)) writer.Value(text);
    }
    if (t.window && kind != Output::Say) p->m_writePos = ToDevice(*t.dc, writer.At());
  });
}

// The extent of the whole text (breaks not split), in the panel's units.
SIZE MeasureText(int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return {0, 0};
  char buffer[kValueTextSize];
  const char* text = PanelText(ArgSlot(argc, args, 1), buffer);
  if (!text || !*text) return {0, 0};
  CClientDC dc(panel);
  panel->PrepareDC(&dc, true);
  SIZE extent = dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
  CDrawPanelUnit::ResetDC(&dc);
  return extent;
}
}  // namespace

extern "C" void __cdecl CmdPrint(ValueSlot*, int argc, ValueSlot* args) { OutputText(argc, args, Output::Print); }
extern "C" void __cdecl CmdSPrint(ValueSlot*, int argc, ValueSlot* args) {
  OutputText(argc, args, Output::ScrollPrint);
}
extern "C" void __cdecl CmdWriteData(ValueSlot*, int argc, ValueSlot* args) { OutputText(argc, args, Output::Write); }
extern "C" void __cdecl CmdSay(ValueSlot*, int argc, ValueSlot* args) { OutputText(argc, args, Output::Say); }

// Only the coordinates given change.
extern "C" void __cdecl CmdSetWritePos(ValueSlot*, int argc, ValueSlot* args) {
  CDrawPanelUnit* panel = PanelArg(argc, args);
  if (!panel) return;
  CScaledClientDC dc(panel, panel->m_props.m_scaleMode);
  const POINT device = ToDevice(dc, {ArgInt(argc, args, 1), ArgInt(argc, args, 2)});
  if (ArgGiven(argc, args, 1)) panel->m_writePos.x = device.x;
  if (ArgGiven(argc, args, 2)) panel->m_writePos.y = device.y;
}

extern "C" void __cdecl CmdGetWidth(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, MeasureText(argc, args).cx);
}
extern "C" void __cdecl CmdGetHeight(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, MeasureText(argc, args).cy);
}
