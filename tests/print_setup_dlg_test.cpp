// The print setup dialog on the prefix's test printer, driven from a second
// thread: what it shows of the settings, what it stores on OK, its spins,
// its range and scale choices, Cancel, the driver's settings and the file
// chooser; and the table model running it on its provider's settings.
#include <gtest/gtest.h>
#include <windows.h>
// The spooler names one of its functions as the core names the printer's
// property table; the function goes by another name here.
#define PrinterProperties SpoolerPrinterProperties
#include <winspool.h>
#undef PrinterProperties

#include <string>
#include <vector>

#include "mem_data_provider.h"
#include "print_settings.h"
#include "print_setup_dlg.h"
#include "print_setup_driver.h"
#include "scenario.h"
#include "screenshot.h"
#include "table_dialog_ids.h"
#include "table_model.h"
#include "table_model_fixture.h"

using namespace kotest::print_setup;

namespace {
// The tests run a modal dialog on their own thread while a lambda on a second thread reads and
// works its controls. The lambda leaves what it saw in locals of the test, and RunDriven joins the
// second thread before it returns, so the checks that follow need no lock. A lambda normally ends
// by posting the click that closes the dialog; if the dialog stays open, RunDriven waits and then
// cancels it. The last test drives the dialog through CTableModel instead, with a provider that
// counts what it is asked to store.
constexpr const char* kTestPrinter = "Kovert Test Printer";

// DoModal has to run on the calling thread, because RunDriven looks for the dialog among that
// thread's windows.
INT_PTR RunDialog(CPrintSetupDlg& dialog, const std::function<void(HWND, DWORD)>& drive) {
  return RunDriven([&] { return dialog.DoModal(); }, drive);
}

// Posted, so that the driving thread does not wait inside a window that is closing.
void Ok(HWND dialog) { PostClick(dialog, IDOK); }

// A window that uses the system font answers WM_GETFONT with null. GetObjectA then fills nothing
// in, and the zeroed structure yields an empty name.
std::string FaceOf(HWND window) {
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfFaceName;
}

// What the dialog showed when it opened.
struct Shown {
  std::string caption, face;
  std::vector<std::string> margins;  // top, bottom, left, right
  std::string copies, firstPage, rowsPerPage, fileName, rangeStart, rangeEnd, scale, startLabel, endLabel;
  std::vector<std::string> oddEvenItems, positionItems, printers;
  // -1 is also what a combo answers when nothing is selected, so an unread or unselected combo
  // cannot pass for its first item.
  int oddEven = -1, position = -1, printer = -1;
  bool toFile = false, fileEnabled = false, browseEnabled = false, repeatLastRow = false, gridLines = false;
  bool rangePages = false, toEnd = false, startEnabled = false, endEnabled = false;
  bool scaleFit = false, scaleCustom = false, scaleEnabled = false;
};

// Takes the whole state in one pass. A driver must call it before it changes a control, or the
// result no longer tells how the dialog opened.
Shown Read(HWND d) {
  Shown s;
  s.caption = Text(d);
  s.face = FaceOf(d);
  for (int id : {IDC_PS_MARGIN_TOP, IDC_PS_MARGIN_BOTTOM, IDC_PS_MARGIN_LEFT, IDC_PS_MARGIN_RIGHT})
    s.margins.push_back(Text(d, id));
  s.copies = Text(d, IDC_PS_COPIES);
  s.firstPage = Text(d, IDC_PS_FIRST_PAGE);
  s.rowsPerPage = Text(d, IDC_PS_ROWS_PER_PAGE);
  s.fileName = Text(d, IDC_PS_FILE_NAME);
  s.rangeStart = Text(d, IDC_PS_RANGE_START);
  s.rangeEnd = Text(d, IDC_PS_RANGE_END);
  s.scale = Text(d, IDC_PS_SCALE);
  s.startLabel = Text(d, IDC_PS_RANGE_START_LABEL);
  s.endLabel = Text(d, IDC_PS_RANGE_END_LABEL);
  s.oddEvenItems = ComboItems(d, IDC_PS_ODD_EVEN);
  s.positionItems = ComboItems(d, IDC_PS_PAGE_NUMBER_POS);
  s.printers = ComboItems(d, IDC_PS_PRINTER);
  s.oddEven = ComboSelection(d, IDC_PS_ODD_EVEN);
  s.position = ComboSelection(d, IDC_PS_PAGE_NUMBER_POS);
  s.printer = ComboSelection(d, IDC_PS_PRINTER);
  s.toFile = Checked(d, IDC_PS_TO_FILE);
  s.fileEnabled = Enabled(d, IDC_PS_FILE_NAME);
  s.browseEnabled = Enabled(d, IDC_PS_BROWSE);
  s.repeatLastRow = Checked(d, IDC_PS_REPEAT_LAST_ROW);
  s.gridLines = Checked(d, IDC_PS_GRID_LINES);
  s.rangePages = Checked(d, IDC_PS_RANGE_PAGES);
  s.toEnd = Checked(d, IDC_PS_TO_END);
  // The start counts as open only if both the edit and its spin are.
  s.startEnabled = Enabled(d, IDC_PS_RANGE_START) && Enabled(d, IDC_PS_RANGE_START_SPIN);
  // Joined with "or", unlike the start: the test expects false here, and only this form proves
  // that the edit and the spin are both closed.
  s.endEnabled = Enabled(d, IDC_PS_RANGE_END) || Enabled(d, IDC_PS_RANGE_END_SPIN);
  s.scaleFit = Checked(d, IDC_PS_SCALE_FIT);
  s.scaleCustom = Checked(d, IDC_PS_SCALE_CUSTOM);
  s.scaleEnabled = Enabled(d, IDC_PS_SCALE) && Enabled(d, IDC_PS_SCALE_SPIN);
  return s;
}

// The fields the dialog edits, to compare a whole settings record at once.
std::vector<int> Fields(const CPrintSettings& s) {
  // Numbers only. The file name, printer name and device mode are not in the list, so a test that
  // cares about them has to compare them itself.
  return {s.marginLeft, s.marginTop,  s.marginRight, s.marginBottom, s.pageNumberPos, s.copies,
          s.firstPageNumber, s.printToFile, s.repeatLastRow, s.autoGridLines, s.oddEven, s.rangeMode,
          s.rangeStart, s.rangeEnd, s.paperSize, s.orientation, s.rowsPerPage, s.scale};
}
}  // namespace

TEST(PrintSetupDialog, ShowsTheSettingsAndCancelKeepsThem) {
  CPrintSetupDlg dialog;
  CPrintSettings& s = dialog.m_settings;
  // Margins are held in tenths of what the edits show: 235 appears as 23.5, 5 as 0.5 and -15 as
  // -1.5.
  s.marginTop = 235, s.marginBottom = 230, s.marginLeft = 5, s.marginRight = -15;
  s.copies = 3, s.firstPageNumber = 4, s.rowsPerPage = 0, s.pageNumberPos = 5, s.oddEven = 2;
  s.rangeMode = 1, s.rangeStart = 2, s.rangeEnd = 0, s.scale = 150;
  s.printToFile = 1, s.fileName = "Z:\\tmp\\table.prn", s.repeatLastRow = 1;
  CPrintSettings before;
  // Taken after the fields are filled, so the comparison at the end is with these values and not
  // with the defaults.
  before.CopyFrom(&s);

  Shown shown;
  const INT_PTR result = RunDialog(dialog, [&](HWND d, DWORD) {
    shown = Read(d);
    kotest::SaveScreenshot(d, "print_setup_dialog.bmp");
    // Two changes that Cancel has to discard: a new top margin and the switch from pages to rows.
    SetText(d, IDC_PS_MARGIN_TOP, "99");
    Click(d, IDC_PS_RANGE_ROWS);
    PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(shown.caption, "打印设置对话框");
  EXPECT_EQ(shown.face, "宋体");
  EXPECT_EQ(shown.margins, (std::vector<std::string>{"23.5", "23", "0.5", "-1.5"}));
  EXPECT_EQ(shown.copies, "3");
  EXPECT_EQ(shown.firstPage, "4");
  EXPECT_EQ(shown.rowsPerPage, "0");
  EXPECT_EQ(shown.oddEvenItems, (std::vector<std::string>{"打印全部页", "仅打印奇数页", "仅打印偶数页"}));
  // The combo index is the stored value itself, so 2 selects the third item; the page number
  // position below works the same way.
  EXPECT_EQ(shown.oddEven, 2);
  EXPECT_EQ(shown.positionItems,
            (std::vector<std::string>{"无", "上边左", "上边中", "上边右", "下边左", "下边中", "下边右"}));
  EXPECT_EQ(shown.position, 5);
  ASSERT_EQ(shown.printers.size(), 1u);
  EXPECT_EQ(shown.printer, 0);
  const std::string& entry = shown.printers[0];
  EXPECT_NE(entry.find(" 上的 Kovert Test Printer"), std::string::npos) << entry;
  EXPECT_NE(entry.find("wineprefix.printer"), std::string::npos) << entry << ": the port comes first";
  EXPECT_TRUE(shown.toFile && shown.fileEnabled && shown.browseEnabled);
  EXPECT_EQ(shown.fileName, "Z:\\tmp\\table.prn");
  EXPECT_TRUE(shown.repeatLastRow);
  EXPECT_FALSE(shown.gridLines);
  EXPECT_TRUE(shown.rangePages);
  EXPECT_EQ(shown.rangeStart, "2");
  EXPECT_TRUE(shown.startEnabled);
  EXPECT_TRUE(shown.toEnd) << "an end of 0 prints to the end";
  EXPECT_EQ(shown.rangeEnd, "");
  EXPECT_FALSE(shown.endEnabled);
  EXPECT_EQ(shown.startLabel, "起始页号:");
  EXPECT_EQ(shown.endLabel, "结束页号:");
  EXPECT_TRUE(shown.scaleCustom);
  EXPECT_EQ(shown.scale, "150");
  EXPECT_TRUE(shown.scaleEnabled);
  EXPECT_EQ(Fields(s), Fields(before)) << "Cancel keeps the settings as they were filled";
  EXPECT_EQ(s.fileName, before.fileName);
}

TEST(PrintSetupDialog, OkStoresWhatTheUserChose) {
  CPrintSetupDlg dialog;
  bool rowLabels = false, endOpenAfterUntick = false, endClosedWhileTicked = false;
  const INT_PTR result = RunDialog(dialog, [&](HWND d, DWORD) {
    // One decimal is kept and the rest is dropped, not rounded up: 12.34 is stored as 123.
    SetText(d, IDC_PS_MARGIN_TOP, "12.34");
    // 2.3 has no exact binary form, so multiplying by ten and truncating could give 22 instead of
    // 23.
    SetText(d, IDC_PS_MARGIN_BOTTOM, "2.3");
    // A negative margin in the settings is shown as it is, but one typed here is stored as 0, as
    // is text that is not a number.
    SetText(d, IDC_PS_MARGIN_LEFT, "-4");
    SetText(d, IDC_PS_MARGIN_RIGHT, "abc");
    // Copies and first page are raised to at least 1 and rows per page to at least 0.
    // PrintRecordToSettings differs: it lets 0 copies through.
    SetText(d, IDC_PS_COPIES, "0");
    SetText(d, IDC_PS_FIRST_PAGE, "-2");
    SetText(d, IDC_PS_ROWS_PER_PAGE, "-3");
    // Click returns once the dialog has handled it, so the labels read on the next line are
    // already the new ones.
    Click(d, IDC_PS_RANGE_ROWS);
    rowLabels = Text(d, IDC_PS_RANGE_START_LABEL) == "起始行号:" && Text(d, IDC_PS_RANGE_END_LABEL) == "结束行号:";
    // The default end of 0 opens the dialog with the to-end box ticked. The box itself must stay
    // enabled, or the user could never open the end edit.
    endClosedWhileTicked = Checked(d, IDC_PS_TO_END) && !Enabled(d, IDC_PS_RANGE_END) && Enabled(d, IDC_PS_TO_END);
    Click(d, IDC_PS_TO_END);
    endOpenAfterUntick = Enabled(d, IDC_PS_RANGE_END) && Enabled(d, IDC_PS_RANGE_END_SPIN);
    SetText(d, IDC_PS_RANGE_START, "3");
    SetText(d, IDC_PS_RANGE_END, "7");
    Click(d, IDC_PS_TO_FILE);
    SetText(d, IDC_PS_FILE_NAME, "Z:\\tmp\\out.prn");
    // CB_SETCURSEL sends the dialog no selection notice, so the stored value has to come from the
    // combo itself.
    SelectCombo(d, IDC_PS_PAGE_NUMBER_POS, 3);
    SelectCombo(d, IDC_PS_ODD_EVEN, 1);
    Click(d, IDC_PS_REPEAT_LAST_ROW);
    Click(d, IDC_PS_GRID_LINES);
    Ok(d);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(rowLabels) << "the row range relabels the range fields";
  EXPECT_TRUE(endClosedWhileTicked);
  EXPECT_TRUE(endOpenAfterUntick);
  const CPrintSettings& s = dialog.m_settings;
  EXPECT_EQ(s.marginTop, 123);
  EXPECT_EQ(s.marginBottom, 23) << "read from the digits";
  EXPECT_EQ(s.marginLeft, 0);
  EXPECT_EQ(s.marginRight, 0);
  EXPECT_EQ(s.copies, 1);
  EXPECT_EQ(s.firstPageNumber, 1);
  EXPECT_EQ(s.rowsPerPage, 0);
  EXPECT_EQ(s.rangeMode, 2);
  EXPECT_EQ(s.rangeStart, 3);
  EXPECT_EQ(s.rangeEnd, 7);
  EXPECT_EQ(s.printToFile, 1);
  EXPECT_EQ(s.fileName, "Z:\\tmp\\out.prn");
  EXPECT_EQ(s.pageNumberPos, 3);
  EXPECT_EQ(s.oddEven, 1);
  EXPECT_EQ(s.repeatLastRow, 1);
  EXPECT_EQ(s.autoGridLines, 1);
  EXPECT_EQ(s.scale, 100);
  EXPECT_EQ(s.printerName, kTestPrinter) << "the default printer, by name";
}

TEST(PrintSetupDialog, ScaleChoicesAndClamps) {
  // A typed 5 is raised to 20 and 1500 is cut to 1000, while 0 and text that is not a number both
  // become 100. The fit button stores -1 and the shrink button -2, with nothing typed.
  struct Case {
    int choice;
    const char* typed;  // into the percent edit, when custom
    int stored;
  } cases[] = {
      {IDC_PS_SCALE_CUSTOM, "5", 20},     {IDC_PS_SCALE_CUSTOM, "0", 100},  {IDC_PS_SCALE_CUSTOM, "1500", 1000},
      {IDC_PS_SCALE_CUSTOM, "250", 250},  {IDC_PS_SCALE_CUSTOM, "x", 100},  {IDC_PS_SCALE_FIT, nullptr, -1},
      {IDC_PS_SCALE_SHRINK, nullptr, -2},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so that no scale stored by one case is the starting point of the
    // next.
    CPrintSetupDlg dialog;
    // Starts as true, so that for fit and shrink, which expect a closed edit, a driver that never
    // ran shows up as a failure.
    bool percentOpen = true;
    RunDialog(dialog, [&](HWND d, DWORD) {
      Click(d, c.choice);
      percentOpen = Enabled(d, IDC_PS_SCALE) && Enabled(d, IDC_PS_SCALE_SPIN);
      if (c.typed) SetText(d, IDC_PS_SCALE, c.typed);
      Ok(d);
    });
    EXPECT_EQ(dialog.m_settings.scale, c.stored) << (c.typed ? c.typed : "a choice");
    EXPECT_EQ(percentOpen, c.choice == IDC_PS_SCALE_CUSTOM);
  }
  // A stored choice shows as its button, with the percent edit closed.
  CPrintSetupDlg shrinking;
  shrinking.m_settings.scale = -7;  // read as -2
  bool shrinkShown = false;
  RunDialog(shrinking, [&](HWND d, DWORD) {
    shrinkShown = Checked(d, IDC_PS_SCALE_SHRINK) && !Checked(d, IDC_PS_SCALE_CUSTOM) && !Enabled(d, IDC_PS_SCALE);
    PostClick(d, IDCANCEL);
  });
  EXPECT_TRUE(shrinkShown);
}

TEST(PrintSetupDialog, SpinsStepTheirEditsInsideTheirLimits) {
  // A press takes the whole number in the edit, steps it by one and then applies the limits. 23.5
  // counts as 23 and goes up to 24, x counts as 0 and goes up to 1, and a scale of 5 would reach 6
  // but is lifted to 20. The largest int stays where it is instead of wrapping round to a negative
  // number.
  struct Case {
    int edit, spin;
    const char* before;
    bool up;
    const char* after;
  } cases[] = {
      {IDC_PS_COPIES, IDC_PS_COPIES_SPIN, "1", true, "2"},
      {IDC_PS_COPIES, IDC_PS_COPIES_SPIN, "1", false, "1"},
      {IDC_PS_MARGIN_TOP, IDC_PS_MARGIN_TOP_SPIN, "23.5", true, "24"},  // the decimal goes
      {IDC_PS_MARGIN_RIGHT, IDC_PS_MARGIN_RIGHT_SPIN, "0", false, "0"},
      {IDC_PS_ROWS_PER_PAGE, IDC_PS_ROWS_PER_PAGE_SPIN, "0", false, "0"},
      {IDC_PS_FIRST_PAGE, IDC_PS_FIRST_PAGE_SPIN, "9", false, "8"},
      {IDC_PS_RANGE_START, IDC_PS_RANGE_START_SPIN, "x", true, "1"},
      {IDC_PS_SCALE, IDC_PS_SCALE_SPIN, "1000", true, "1000"},
      {IDC_PS_SCALE, IDC_PS_SCALE_SPIN, "20", false, "20"},
      {IDC_PS_SCALE, IDC_PS_SCALE_SPIN, "5", true, "20"},
      {IDC_PS_COPIES, IDC_PS_COPIES_SPIN, "2147483647", true, "2147483647"},
  };
  // One dialog serves all the cases, since each writes its own starting text before the press.
  CPrintSetupDlg dialog;
  dialog.m_settings.rangeMode = 1;  // the range edits open
  struct Seen {
    std::string text;
    bool focused, allSelected;
  };
  std::vector<Seen> seen;
  RunDialog(dialog, [&](HWND d, DWORD thread) {
    for (const Case& c : cases) {
      SetText(d, c.edit, c.before);
      Spin(d, c.spin, c.up);
      // Start values that cannot pass the check below, should EM_GETSEL leave them unwritten.
      DWORD start = 1, end = 0;
      SendMessageA(Item(d, c.edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const std::string text = Text(d, c.edit);
      // After a press the edit must hold the focus with its whole text selected, so that typing
      // replaces the number. The text size serves as the end position because these texts are
      // plain digits.
      seen.push_back({text, FocusOf(thread) == Item(d, c.edit), start == 0 && end == text.size()});
    }
    PostClick(d, IDCANCEL);
  });
  // Stops here if the driver found no dialog; the loop below indexes both lists together.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].text, cases[i].after) << cases[i].edit << " from " << cases[i].before;
    EXPECT_TRUE(seen[i].focused) << cases[i].edit;
    EXPECT_TRUE(seen[i].allSelected) << cases[i].edit;
  }
}

TEST(PrintSetupDialog, ASettingsPrinterIsSelectedIgnoringCase) {
  CPrintSetupDlg dialog;
  dialog.m_settings.printerName = "KOVERT test PRINTER";
  int selected = -1;
  RunDialog(dialog, [&](HWND d, DWORD) {
    selected = ComboSelection(d, IDC_PS_PRINTER);
    Ok(d);
  });
  EXPECT_EQ(selected, 0);
  // What is stored is the name as the list has it, not the spelling that was in the settings.
  EXPECT_EQ(dialog.m_settings.printerName, kTestPrinter) << "the listed device name";
}

// The driver's dialog leaves its choice as the process's printer default:
// it runs in a process of its own.
SCENARIO(PrintSetupDialog, DriverSettingsTakeTheDriversModeAndPaper) {
  CPrintSetupDlg dialog;
  // Paper and orientation are set beforehand to show that they reach the driver's sheet and come
  // back from it when it is confirmed unchanged.
  dialog.m_settings.paperSize = DMPAPER_LETTER;
  dialog.m_settings.orientation = 2;
  bool sheetShown = false;
  RunDialog(dialog, [&](HWND d, DWORD thread) {
    // The driver's sheet is modal, so a sent click would not return until the sheet closed, and
    // nobody would be left to close it.
    PostClick(d, IDC_PS_DRIVER_SETTINGS);
    HWND sheet = WaitForOtherDialog(thread, d);
    sheetShown = sheet != nullptr;
    // Leaves the setup dialog open; RunDriven cancels it, and the assertion after the run reports
    // the absent sheet.
    if (!sheet) return;
    kotest::SaveScreenshot(sheet, "print_setup_driver_settings.bmp");
    PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    // OK must wait until the sheet is gone, or it could reach the setup dialog while the sheet is
    // still open above it.
    WaitGone(sheet);
    Ok(d);
  });
  ASSERT_TRUE(sheetShown);
  const CPrintSettings& s = dialog.m_settings;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterA(const_cast<char*>(kTestPrinter), &printer, nullptr));
  // With a mode of 0 the call only answers the size of the buffer needed. That includes the
  // driver's private data behind the public structure, so sizeof DEVMODEA would be the wrong value
  // to compare with.
  const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(kTestPrinter), nullptr, nullptr, 0);
  ClosePrinter(printer);
  // Must hold before the cast below, which reads the bytes as a DEVMODEA.
  ASSERT_EQ(s.deviceMode.GetSize(), size) << "the driver's whole mode";
  const auto* mode = reinterpret_cast<const DEVMODEA*>(s.deviceMode.GetData());
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER) << "the settings' paper went in";
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(s.paperSize, DMPAPER_LETTER);
  EXPECT_EQ(s.orientation, 2);
}

TEST(PrintSetupDialog, APrinterThatDoesNotOpenIsReported) {
  CPrintSetupDlg dialog;
  std::string boxText;
  RunDialog(dialog, [&](HWND d, DWORD thread) {
    // The list is changed before the click is posted, so the handler already finds the name that
    // cannot be opened.
    dialog.m_printerNames[0] = "No Such Printer";  // gone since the list was read
    PostClick(d, IDC_PS_DRIVER_SETTINGS);
    if (HWND box = WaitForOtherDialog(thread, d)) {
      EnumChildWindows(box, kotest::detail::LongestStatic, reinterpret_cast<LPARAM>(&boxText));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      WaitGone(box);
    }
    PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(boxText, "不能打开打印机设备.");
}

TEST(PrintSetupDialog, BrowseFillsTheFileName) {
  CPrintSetupDlg dialog;
  // Printing to a file has to be on for the browse button to be open.
  dialog.m_settings.printToFile = 1;
  std::string title, offered, afterwards;
  bool focused = false;
  RunDialog(dialog, [&](HWND d, DWORD thread) {
    PostClick(d, IDC_PS_BROWSE);
    HWND chooser = WaitForOtherDialog(thread, d);
    if (!chooser) return;
    title = Text(chooser);
    HWND nameBox = GetDlgItem(chooser, 0x47C);  // the explorer dialog's name field (cmb13)
    offered = Text(nameBox);
    SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Z:\\tmp\\chosen.prn"));
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    WaitGone(chooser);
    // Read only after the chooser has gone, since the dialog fills in its edit once the chooser
    // has answered.
    afterwards = Text(d, IDC_PS_FILE_NAME);
    focused = FocusOf(thread) == Item(d, IDC_PS_FILE_NAME);
    Ok(d);
  });
  EXPECT_EQ(title, "请选择欲打印到文件名:");
  EXPECT_EQ(offered, "out.prn");
  EXPECT_EQ(afterwards, "Z:\\tmp\\chosen.prn");
  EXPECT_TRUE(focused);
  EXPECT_EQ(dialog.m_settings.fileName, "Z:\\tmp\\chosen.prn");
}

namespace {
// A provider that may have no settings of its own or refuse new ones.
class SettingsProvider : public CMemDataProvider {
public:
  // Null stands for a provider without settings, and the model then has to start from the
  // defaults.
  CPrintSettings* GetPrintSettings() override { return hasSettings ? CMemDataProvider::GetPrintSettings() : nullptr; }
  int SetPrintSettings(const CPrintSettings* settings) override {
    // Counted before the refusal, so a refused store is still seen as an attempt.
    ++stores;
    return refuses ? 0 : CMemDataProvider::SetPrintSettings(settings);
  }
  bool hasSettings = true, refuses = false;
  int stores = 0;
};

// What one run of EditPrintSettings left behind: its answer, the notices sent during it, and the
// top margin shown, which tells whose settings the dialog started from.
struct EditRun {
  int answer;
  kotest::Notices notices;
  std::string marginShown;
};

// Take hands over the notices gathered so far, and each run takes its own, so the next run does
// not see them again.
EditRun Edit(CTableModel& model, kotest::RecordingLink& link, const char* copies, int button) {
  EditRun run{};
  run.answer = RunDriven([&] { return model.EditPrintSettings(); }, [&](HWND d, DWORD) {
    run.marginShown = Text(d, IDC_PS_MARGIN_TOP);
    SetText(d, IDC_PS_COPIES, copies);
    PostClick(d, button);
  });
  run.notices = link.Take();
  return run;
}
}  // namespace

TEST(EditPrintSettings, OnlyAConfirmedCopyTheProviderTakesIsStoredAndTold) {
  SettingsProvider provider;
  provider.Reset(3, 2);
  provider.GetPrintSettings()->marginTop = 105;
  kotest::RecordingLink link;  // before the model, which lets go of it
  CTableModel model;
  // Called directly and not through Edit, whose driver would wait for a dialog that never comes.
  EXPECT_EQ(model.EditPrintSettings(), 0) << "no provider, no dialog";
  model.SetProvider(&provider);
  link.Attach(&model);
  // Discards whatever attaching the link has already reported, so that the first run starts with
  // no notices.
  link.Take();

  EditRun cancelled = Edit(model, link, "5", IDCANCEL);
  EXPECT_EQ(cancelled.answer, 0);
  EXPECT_EQ(cancelled.marginShown, "10.5") << "the provider's settings";
  EXPECT_TRUE(cancelled.notices.empty());
  EXPECT_EQ(provider.stores, 0);
  // Still 1 although 5 was typed: the dialog worked on a copy, not on the provider's own object.
  EXPECT_EQ(provider.GetPrintSettings()->copies, 1);

  EditRun confirmed = Edit(model, link, "5", IDOK);
  EXPECT_EQ(confirmed.answer, 1);
  EXPECT_EQ(confirmed.notices, kotest::Notices{kotest::Changed(TABLE_CHANGE_PRINT_SETTINGS)});
  EXPECT_EQ(provider.GetPrintSettings()->copies, 5);
  // The margin set at the start survives, so the whole settings went through the dialog and not
  // just the edited field.
  EXPECT_EQ(provider.GetPrintSettings()->marginTop, 105);

  provider.refuses = true;
  EditRun refused = Edit(model, link, "7", IDOK);
  EXPECT_EQ(refused.answer, 0);
  EXPECT_TRUE(refused.notices.empty());
  // The confirmed run and the refused one; the cancelled run never reached the provider.
  EXPECT_EQ(provider.stores, 2);

  provider.refuses = false;
  provider.hasSettings = false;
  // The provider has no settings to show but accepts new ones, so the dialog opens with the
  // default margin of 230, shown as 23, and the edit still succeeds.
  EditRun fromDefaults = Edit(model, link, "2", IDOK);
  EXPECT_EQ(fromDefaults.marginShown, "23") << "the defaults";
  EXPECT_EQ(fromDefaults.answer, 1);
}
