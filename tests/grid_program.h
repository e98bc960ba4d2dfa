// A loaded program for grid tests: a topmost form holding a general
// provider, a data source over it and a grid bound to the data source, with
// recording handlers for the grid's six events (through `record`, the
// recorder unless a test hands in its own); and the geometry a test
// expects, measured in pixels on its own screen context.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder_names.h"
#include "data_src_unit.h"
#include "grid_unit.h"
#include "loaded_units.h"
#include "n_provider_unit.h"
#include "pointer_input.h"
#include "printer_page.h"
#include "program_code.h"
#include "runtime_app.h"
#include "table_model.h"
#include "unit_archive_bytes.h"

namespace kotest::grid {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kSource = UnitId(4);
constexpr uint32_t kGrid = UnitId(5);
constexpr int kGridLeft = 10, kGridTop = 40, kGridWidth = 600, kGridHeight = 340;

struct GridProgram {
  int rows = 30;
  int cols = 12;
  CGridProps props;
  std::string sourceName = "Source1";
  int designFlag = 0;
  HandlerCallFn record = &RecordHandlerCall;
  bool focusEvents = false;  // the focus events handled (and recorded) too
};

inline void LoadGridProgram(GridProgram program = {}) {
  kobuild::ImageBuilder b = NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  std::vector<kobuild::EventHandler> handlers;
  const struct {
    int event, args;
  } events[] = {{GRID_EVENT_CARET_MOVED, 0},      {GRID_EVENT_SELECTION_CHANGED, 0}, {GRID_EVENT_CELLS_CHANGED, 4},
                {GRID_EVENT_ROW_HEIGHT_DRAGGED, 1}, {GRID_EVENT_COL_WIDTH_DRAGGED, 1}, {GRID_EVENT_TABLE_GROWN, 0}};
  for (const auto& e : events)
    handlers.push_back({e.event, EmitRecordingHandler(code, static_cast<uint32_t>(e.event), e.args, false, program.record)});
  if (program.focusEvents)
    for (int event : {EVENT_GOT_FOCUS, EVENT_LOST_FOCUS})
      handlers.push_back({event, EmitRecordingHandler(code, static_cast<uint32_t>(event), 0, false, program.record)});
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  CNProviderProps provider;
  provider.m_rows = program.rows;
  provider.m_cols = program.cols;
  CDataSrcProps source;
  source.m_providerName = "Table1";
  if (program.props.m_dataSourceName.IsEmpty()) program.props.m_dataSourceName = program.sourceName.c_str();

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, TopmostFormRecord("表格", 20, 20, 640, 420));
  w.records.addUnit(kProvider, UnitRecord(CORE_GENERIC_PROVIDER, "Table1", 600, 10, 28, 28, SaveRecord(provider)));
  w.records.addUnit(kSource, UnitRecord(CORE_DATA_SOURCE, "Source1", 10, 10, 132, 22, SaveRecord(source)));
  w.records.addUnit(kGrid, UnitRecord(CORE_GRID, "Grid1", kGridLeft, kGridTop, kGridWidth, kGridHeight,
                                      SaveRecord(program.props), handlers));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(LoadedWindow(kWindow), 0, nullptr), 1);
  PumpAppFor(50);
  HandlerCalls().Clear();
}

inline CGridUnit& Grid() { return *UnitObjectAs<CGridUnit>(kWindow, kGrid); }
inline HWND GridWindow() { return UnitWindowOf(kWindow, kGrid); }
inline CTableModel& Model() { return UnitObjectAs<CDataSrcUnit>(kWindow, kSource)->m_model; }

// Lengths in pixels as a screen shows them under the zoom, measured apart
// from the grid's own geometry.
class Pixels {
public:
  explicit Pixels(int zoom = 1000) {
    m_dc.CreateCompatibleDC(nullptr);
    SetTenthMmMapping(&m_dc, zoom, zoom);
  }
  int X(int length) { return Convert(length, true); }
  int Y(int length) { return Convert(length, false); }

private:
  int Convert(int length, bool horizontal) {
    POINT p[2] = {{0, 0}, {horizontal ? length : 0, horizontal ? 0 : length}};
    LPtoDP(m_dc, p, 2);
    return horizontal ? p[1].x - p[0].x : p[1].y - p[0].y;
  }
  CDC m_dc;
};

// Where rows and columns start in the client area, from the model's sizes:
// the header, the fixed ones, then those from the scroll positions on.
struct Layout {
  std::vector<int> x;  // x[c]: left edge of column c; -1 when scrolled out
  std::vector<int> y;
  int headerW = 0, headerH = 0;
  int right = 0, bottom = 0;  // the last column's right edge, the last row's bottom
};

inline Layout LayoutOf(CGridWnd& grid, CTableModel& model, int zoom = 1000) {
  Pixels px(zoom);
  Layout l;
  const bool headers = (grid.GetGridStyle() & GRID_SHOW_HEADERS) != 0;
  l.headerW = headers ? px.X(grid.m_headerWidth) : 0;
  l.headerH = headers ? px.Y(grid.m_headerHeight) : 0;
  const int h = GetScrollPos(grid.m_hWnd, SB_HORZ), v = GetScrollPos(grid.m_hWnd, SB_VERT);
  l.x.assign(model.GetColCount(), -1);
  l.y.assign(model.GetRowCount(), -1);
  int at = l.headerW;
  for (int c = 0; c < model.GetColCount(); ++c) {
    if (c >= model.GetFixedColCount() && c < model.GetFixedColCount() + h) continue;
    l.x[c] = at;
    at += px.X(model.GetColWidth(c));
  }
  l.right = at;
  at = l.headerH;
  for (int r = 0; r < model.GetRowCount(); ++r) {
    if (r >= model.GetFixedRowCount() && r < model.GetFixedRowCount() + v) continue;
    l.y[r] = at;
    at += px.Y(model.GetRowHeight(r));
  }
  l.bottom = at;
  return l;
}

// The grid's client area as it is on the screen after its paints ran.
inline void Capture(PixelGrid& pixels) {
  UpdateWindow(GridWindow());
  PumpAppFor(30);
  CaptureClient(GridWindow(), pixels);
}

// Calls of a recorded grid event, with their arguments.
inline std::vector<std::vector<uint32_t>> EventCalls(int event) {
  std::vector<std::vector<uint32_t>> calls;
  for (const Step& step : HandlerCalls().steps())
    if (step.what == static_cast<uint32_t>(event)) calls.push_back(step.args);
  return calls;
}
}  // namespace kotest::grid
