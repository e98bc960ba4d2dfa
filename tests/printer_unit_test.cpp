// The printer unit: its archive, its setters and readers, the font it makes
// for the paper, its pages, its end of job when its window goes, its design
// picture and the hooks a window of the program draws into a job with.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "description_errors.h"
#include "print_peer.h"
#include "printer_hooks.h"
#include "printer_program.h"
#include "raw_files.h"
#include "resource_ids.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_pixels.h"

using namespace kotest::printer;

namespace {
// Checks one printer unit from its saved bytes to the pages it prints. The archive, setter and
// design tests save a record to bytes and hand them to the loader or to Create, then read the
// fields, the properties or the window back. The job tests load a whole program instead, start a
// job and drive it through the unit's commands or its hooks, then count the pages in the printed
// file. That file outlives a test, so a test that counts pages forgets the old job before it
// starts its own and reads only after the job has ended. The three entry points here come from the
// unit's interface table, so the tests enter by the same table as a host would.
const auto Create = reinterpret_cast<UnitCreateFn>(PrinterGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(PrinterGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(PrinterGetInterface(UNIT_GET_PROPERTY));

// Saves the record to bytes first, because Create takes the archive and not the props object. A
// null answer stays null through both casts, so callers can compare the result with nullptr to see
// a refused creation.
CPrinterUnit* CreateIn(HWND parent, const CPrinterProps& props, int designFlag = 0) {
  std::vector<uint8_t> data = kotest::SaveRecord(const_cast<CPrinterProps&>(props));
  return static_cast<CPrinterUnit*>(static_cast<CWnd*>(Create(data.data(), static_cast<int>(data.size()), WS_VISIBLE,
                                                              parent, 100, nullptr, 4, 4, 32, 32, 0x01000001,
                                                              0x02000003, nullptr, designFlag)));
}

// A bare topmost parent that no other ordinary window covers while pixels are read. Destroying it
// also destroys any child unit left in it, so a Host has to outlive the use of its unit's window.
struct Host {
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 30, 30, 120, 90, nullptr, nullptr, nullptr,
                                nullptr);
  ~Host() { DestroyWindow(window); }
};

// Reads the value back as signed, so that a stored 0xFFFFFFFF compares equal to -1. GetProperty
// must answer 1 here; an index that is expected to fail has to be tried with GetProperty directly.
int32_t Get(CPrinterUnit* unit, int own) {
  PropertyValue v{};
  EXPECT_EQ(GetProperty(unit, own, &v), 1) << own;
  return static_cast<int32_t>(v.value);
}
// SetProperty answers 0 even when the value is clamped or the property is read only, so this check
// says nothing about what was stored. Follow it with Get to learn that.
void Set(CPrinterUnit* unit, int own, int32_t word) {
  PropertyValue v{static_cast<uint32_t>(word), 0};
  EXPECT_EQ(SetProperty(unit, own, &v, nullptr), 0) << own;
}
}  // namespace

TEST(PrinterProps, ArchiveIsPinnedByteForByteAndRefusesANewerVersion) {
  CPrinterProps p;
  // The literal words fix both the order of the fields and their defaults: a version word, nine
  // drawing words, four margins, seven job words, then the job name and the font as runs. Moving a
  // field or changing a default makes this comparison fail.
  EXPECT_EQ(kotest::SaveRecord(p), (kotest::Layout()
                                        .Word(1)
                                        .Word(1).Word(1).Word(12).Word(0).Word(0).Word(1).Word(0xFFFFFF).Word(0)
                                        .Word(COLOUR_DEFAULT)
                                        .Word(0).Word(0).Word(0).Word(0)
                                        .Word(1).Word(0).Word(-1).Word(-1).Word(1).Word(-1).Word(-1)
                                        .Run("").Run("")
                                        .bytes))
      << "the defaults";

  // Neighbouring fields get different values, so two adjacent fields written in the wrong order
  // change the bytes. With the defaults such a swap could pass unnoticed, since several neighbours
  // there are equal.
  p.m_scaleMode = 5;
  p.m_penStyle = 3;
  p.m_drawMode = 6;
  p.m_penWidth = 7;
  p.m_penColour = 0x445566;
  p.m_brushStyle = 30;
  p.m_brushColour = 0x778899;
  p.m_textColour = 0xAABBCC;
  p.m_textBackColour = 0xDDEEFF;
  p.m_marginLeft = 11;
  p.m_marginTop = 12;
  p.m_marginRight = 13;
  p.m_marginBottom = 14;
  p.m_copies = 3;
  p.m_collate = 1;
  p.m_minPage = 2;
  p.m_maxPage = 9;
  p.m_fromPage = 4;
  p.m_toPage = 5;
  p.m_printRange = 1;
  p.m_jobName = "年度报表";
  std::string font = kotest::FontBytes("宋体", -16);
  p.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  p.m_pageNumber = 8;  // counters are never archived
  std::vector<uint8_t> bytes = kotest::SaveRecord(p);
  EXPECT_EQ(bytes, (kotest::Layout()
                        .Word(1)
                        .Word(5).Word(3).Word(6).Word(7).Word(0x445566).Word(30).Word(0x778899).Word(0xAABBCC)
                        .Word(0xDDEEFF)
                        .Word(11).Word(12).Word(13).Word(14)
                        .Word(3).Word(1).Word(2).Word(9).Word(4).Word(5).Word(1)
                        .Run("年度报表").Run(font)
                        .bytes));

  // Saving the loaded copy again compares all archived fields at once. The page number was 8 in
  // the saved object and is 1 here, its idle value, which shows that loading does not bring it
  // back.
  CPrinterProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(kotest::SaveRecord(back), bytes);
  EXPECT_EQ(back.m_pageNumber, 1);

  // A damaged pen width is bounded as a program's would be.
  std::vector<uint8_t> wide = bytes;
  // The pen width is the fifth word, after the version, scale mode, pen style and draw mode, so it
  // fills bytes 16 to 19. Low byte first they now read 0x7FFFFFFF, a positive number, so it is the
  // upper bound of 32767 that applies.
  wide[16] = wide[17] = wide[18] = 0xFF;
  wide[19] = 0x7F;
  ASSERT_EQ(LoadUnitProps(&back, wide.data(), static_cast<int>(wide.size())), 1);
  EXPECT_EQ(back.m_penWidth, 32767);

  // Byte 0 is the low byte of the version word, which turns from 1 into 2. The loader answers 0
  // and Create, given the same bytes, answers null, so no unit is made from a record it cannot
  // read.
  bytes[0] = 2;
  EXPECT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 0) << "a newer version";
  Host host;
  EXPECT_EQ(Create(bytes.data(), static_cast<int>(bytes.size()), 0, host.window, 1, nullptr, 0, 0, 8, 8, 1, 2,
                   nullptr, 0),
            nullptr);
}

// kobuild's printer statement: every key lands in its field over two
// statements, which add up; the page numbers and copies take the -1 the unit
// reads as "none"; values the unit's setters would clamp are refused.
TEST(PrinterProps, KobuildWritesTheRecordFieldForField) {
  kotest::TempDir dir;
  const std::string font = kotest::FontBytes("宋体", -16);
  // The description below names the font without a directory, so the file is put in the same
  // temporary directory as the description's own path.
  ASSERT_TRUE(WriteRawFile(dir.Path("f.bin"), std::vector<uint8_t>(font.begin(), font.end())));
  kobuild::Bytes image = kotest::DescribedImage(
      "window 1 2 0 0 300 200\n"
      "unit 3 33 \"打印机\" 0 0 32 32\n"
      "printer scale-mode 3 job-name \"月报\" copies -1 collate 1 min-page 2 max-page 9 from-page 3 to-page 4"
      " print-range 1 margin-left 10 margin-top 20 margin-right 30 margin-bottom -40\n"
      "printer pen-style 2 draw-mode 5 pen-width 3 pen-colour 0x445566 brush-style 6 brush-colour 0x778899"
      " text-colour 0xAABBCC text-back 0xDDEEFF font file \"f.bin\"\n",
      dir.Path("printers.kod"));
  // The expected record is filled by hand with the values of both statements: job settings and
  // margins from the first, drawing settings and font from the second. If the second statement
  // started afresh, the first one's values would be missing from the image.
  CPrinterProps every;
  every.m_scaleMode = 3, every.m_jobName = "月报", every.m_copies = -1, every.m_collate = 1;
  every.m_minPage = 2, every.m_maxPage = 9, every.m_fromPage = 3, every.m_toPage = 4, every.m_printRange = 1;
  every.m_marginLeft = 10, every.m_marginTop = 20, every.m_marginRight = 30, every.m_marginBottom = -40;
  every.m_penStyle = 2, every.m_drawMode = 5, every.m_penWidth = 3, every.m_penColour = 0x445566;
  every.m_brushStyle = 6, every.m_brushColour = 0x778899, every.m_textColour = 0xAABBCC;
  every.m_textBackColour = 0xDDEEFF;
  every.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  EXPECT_TRUE(kotest::HoldsRecord(image, every));

  // Each case adds one bad statement to this valid window and unit, so the refusal can only come
  // from that statement. From-page has no -1 for "none", unlike copies, so its lowest value is 1.
  const std::string printer = "window 1 2 0 0 300 200\nunit 3 33 \"打印机\" 0 0 32 32\n";
  kotest::ExpectRefused({
      {printer + "printer copies -2\n", "copies is -1-65535"},
      {printer + "printer from-page 0\n", "from-page is 1-32767"},
      {printer + "printer print-range 2\n", "print-range is -1-1"},
      {printer + "printer job-name 7\n", "expected a quoted text"},
  });
}

TEST(PrinterUnit, SettersClampAndTheJobReadingsAreIdleWithoutAJob) {
  Host host;
  CPrinterUnit* unit = CreateIn(host.window, CPrinterProps());
  ASSERT_NE(unit, nullptr);
  // Each row is set and then read back, so the last column is the clamped result: 70000 copies
  // become 65535 and -5 become -1. From-page stops at 1, while min-page and to-page go down to -1.
  // The left margin of -100 is kept as it is, because margins may be negative.
  struct Case {
    int own;
    int32_t value, stored;
  } cases[] = {
      {PRINTER_COPIES, 70000, 65535},    {PRINTER_COPIES, -5, -1},       {PRINTER_FROM_PAGE, 0, 1},
      {PRINTER_PRINT_RANGE, 3, 1},       {PRINTER_PRINT_RANGE, -4, -1},  {PRINTER_MIN_PAGE, -9, -1},
      {PRINTER_MAX_PAGE, 40000, 32767},  {PRINTER_TO_PAGE, -2, -1},      {PRINTER_SCALE_MODE, 9, 5},
      {PRINTER_PEN_STYLE, 9, 6},         {PRINTER_DRAW_MODE, 16, 15},    {PRINTER_BRUSH_STYLE, 99, 55},
      {PRINTER_PEN_WIDTH, -3, 0},        {PRINTER_MARGIN_LEFT, -100, -100},
  };
  for (const Case& c : cases) {
    Set(unit, c.own, c.value);
    EXPECT_EQ(Get(unit, c.own), c.stored) << c.own << " set to " << c.value;
  }
  // The job's readings: read only, idle values.
  for (int own : {PRINTER_PAGE_NUMBER, PRINTER_COPY_NUMBER, PRINTER_PRINTABLE_WIDTH, PRINTER_ABORTED}) Set(unit, own, 7);
  // The four writes of 7 above were answered with 0 like any other, yet the readings still show
  // the idle state: page and copy 1, size and abort flag 0.
  EXPECT_EQ(Get(unit, PRINTER_PAGE_NUMBER), 1);
  EXPECT_EQ(Get(unit, PRINTER_COPY_NUMBER), 1);
  EXPECT_EQ(Get(unit, PRINTER_PRINTABLE_WIDTH), 0);
  EXPECT_EQ(Get(unit, PRINTER_PRINTABLE_HEIGHT), 0);
  EXPECT_EQ(Get(unit, PRINTER_ABORTED), 0);
  PropertyValue v{};
  // The property count is the first index past the last property, so the read must answer 0 and
  // not a value.
  EXPECT_EQ(GetProperty(unit, kPrinterPropertyCount, &v), 0);
  // Outside design mode the pen and brush exist as soon as the unit is created, before any job
  // starts.
  EXPECT_NE(unit->m_pen.m_hObject, nullptr);
  EXPECT_NE(unit->m_brush.m_hObject, nullptr);
  DestroyWindow(unit->m_hWnd);
}

TEST(PrinterUnit, InDesignModeHasNoToolsAndShowsItsPictureInABorder) {
  Host host;
  CPrinterUnit* unit = CreateIn(host.window, CPrinterProps(), 1);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->m_pen.m_hObject, nullptr);
  EXPECT_EQ(unit->m_brush.m_hObject, nullptr);
  EXPECT_TRUE(GetWindowLongA(unit->m_hWnd, GWL_STYLE) & WS_BORDER);
  // The border takes one pixel from each side of the 32-pixel window, and the 24-pixel picture is
  // centred in the 30 that remain: (30 - 24) / 2 = 3. The sample points below add that 3 to
  // positions inside the picture, so a picture of another width would move them.
  EXPECT_EQ(kotest::BitmapResourceWidth(IDB_PRINTER_DESIGN), 24);
  // The picture's black frame is painted at its centre (the client area is 30 x 30):
  // the case's left edge and the sheet.
  EXPECT_EQ(kotest::RepaintedPixels(unit->m_hWnd, {{3 + 1, 3 + 9}, {3 + 9, 3 + 1}}),
            (std::vector<COLORREF>{0x000000, 0xFFFFFF}));
  DestroyWindow(unit->m_hWnd);
}

// ---- during a job (a loaded program, the test printer) ----

SCENARIO(PrinterJob, FontKeepsItsPointSizeOnPaper) {
  CPrinterProps props;
  std::string font = kotest::FontBytes("宋体", -16);  // 12 points on a 96-dpi display
  props.m_fontData.Append(font.data(), static_cast<int>(font.size()));
  LoadPrinterProgram(props);
  ASSERT_EQ(StartJob(), 1);
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // The expected heights hold only for a 96-dpi display, where 16 pixels are 12 points. At another
  // resolution the test stops here and does not report wrong heights.
  ASSERT_EQ(GetDeviceCaps(display, LOGPIXELSY), 96);
  DeleteDC(display);
  // Twelve points are a sixth of an inch, and each height is that length in the mode's unit with
  // the fraction dropped: 42.3 tenths of a millimetre give 42, 16.67 hundredths of an inch give
  // 16, and 12 x 20 twips give 240. Mode 0 counts printer pixels: 16 x 300 / 96 = 50.
  struct Case {
    int mode;
    LONG height;
  } cases[] = {{1, -42}, {2, -423}, {3, -16}, {4, -166}, {5, -240}, {0, -50}};  // the printer: 300 dpi
  for (const Case& c : cases) {
    // Setting the scale mode remakes the font while the job runs, so the font has to be fetched
    // from the unit again after each change.
    kotest::SetOwnWord(kWindow, kPrinter, PRINTER_SCALE_MODE, c.mode);
    LOGFONTA made{};
    ASSERT_TRUE(GetObjectA(Unit()->m_font, sizeof made, &made));
    EXPECT_EQ(made.lfHeight, c.height) << "scale mode " << c.mode;
  }
  Command(kPrintAbort);
}

SCENARIO(PrinterJob, ANewPageWithNoPageOpenIsAnEmptyPage) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  // The first command finds page one open and closes it without opening another. The second finds
  // no page open and puts out an empty page two. Drawing then opens page three, which is why both
  // the counter and the printed file say 3.
  EXPECT_EQ(AsInt(Command(kNewPage)), 1) << "closes the first page";
  EXPECT_EQ(AsInt(Command(kNewPage)), 1) << "an empty second page";
  Command(kPrtDrawRect, {Int(0), Int(0), Int(100), Int(100)});  // opens the third
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 3);
  Command(kPrintEnd);
  EXPECT_EQ(kotest::PrintedJob::Read().PageCount(), 3);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kPrinter, PRINTER_PAGE_NUMBER), 1) << "no job";
}

SCENARIO(PrinterJob, ClosingTheFormEndsTheJobInOrder) {
  CPrinterProps props;
  LoadPrinterProgram(props);
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(true), 1);
  EXPECT_FALSE(IsWindowEnabled(Form()));
  Command(kPrtDrawRect, {Int(0), Int(0), Int(200), Int(200)});
  // Destroying the form destroys its child windows too, the unit's among them. No end command is
  // sent, so the one printed page shows that the unit closed its page and finished the job as its
  // window went.
  DestroyWindow(Form());
  EXPECT_EQ(Unit(), nullptr);
  EXPECT_EQ(kotest::PrintedJob::Read().PageCount(), 1) << "printed, not dropped";
}

SCENARIO(PrinterJob, HooksAnswerOnlyTheUnitsOwnThreadDuringAJob) {
  CPrinterProps props;
  props.m_marginLeft = 100;
  LoadPrinterProgram(props);
  HWND window = Unit()->m_hWnd;
  PrinterHooks hooks{};
  EXPECT_EQ(SendMessageA(window, UWM_GET_PRINTER_HOOKS, reinterpret_cast<WPARAM>(&hooks), 0), 0) << "no job";
  kotest::PrintedJob::Forget();
  ASSERT_EQ(StartJob(), 1);
  EXPECT_EQ(SendMessageA(window, UWM_GET_PRINTER_HOOKS, 0, 0), 0) << "no record";
  // The start value of -1 is neither of the two answers, 0 and 1, so the loop below can tell that
  // the other thread's call has not returned yet.
  LRESULT fromOther = -1;
  PrinterHooks other{};
  std::thread sender([&] {
    fromOther = SendMessageA(window, UWM_GET_PRINTER_HOOKS, reinterpret_cast<WPARAM>(&other), 0);
  });
  while (fromOther == -1) kotest::PumpAppFor(10);
  // SendMessageA from another thread waits until this thread handles the message, so the pumping
  // has to come before the join. Joining first would leave both threads waiting for each other.
  sender.join();
  EXPECT_EQ(fromOther, 0) << "another thread";
  // A refused request leaves the record as it was, so the zeroed handle is still null.
  EXPECT_EQ(other.dc, nullptr);

  ASSERT_EQ(SendMessageA(window, UWM_GET_PRINTER_HOOKS, reinterpret_cast<WPARAM>(&hooks), 0), 1);
  EXPECT_EQ(hooks.dc, reinterpret_cast<HDC>(AsInt(Command(kPrtGetHDC))));
  EXPECT_EQ(hooks.marginLeft, 100);
  EXPECT_EQ(hooks.marginTop, 0);
  CPrinterUnit* unit = Unit();
  // The hooks follow the same page rules as the commands: newPage closes page one, and beginDraw
  // opens page two because none is open. That makes the two pages counted at the end.
  EXPECT_EQ(hooks.newPage(unit), 1);
  EXPECT_EQ(hooks.beginDraw(unit, 0), 1) << "opens the second page";
  // The drawing code adds the left margin itself, since the device context does not shift
  // coordinates by it. Each successful beginDraw is matched by an endDraw before the job is ended.
  Rectangle(hooks.dc, hooks.marginLeft, 0, hooks.marginLeft + 100, 100);
  hooks.endDraw(unit);
  Command(kPrintEnd);
  // The function pointers are still held after the job, and the unit still exists, so the call is
  // possible and answers 0. A caller has to check that answer before it draws.
  EXPECT_EQ(hooks.beginDraw(unit, 0), 0) << "the job ended";
  EXPECT_EQ(kotest::PrintedJob::Read().PageCount(), 2);
}
