// The table model's printer and the page it offers a table: on the
// prefix's test printer (A4 at 300 dpi, 2479 x 3508 pixels) with the
// settings' paper, orientation, printer name and driver mode; and on a
// machine without any printer, where a page is a whole A4 sheet and the
// print setup dialog lists no printer; the commands that reach them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_source_program.h"
#include "mem_data_provider.h"
#include "print_settings.h"
#include "print_setup_dlg.h"
#include "print_setup_driver.h"
#include "printer_page.h"
#include "removed_printer.h"
#include "scenario.h"
#include "table_dialog_ids.h"
#include "table_model.h"

namespace {
constexpr const char* kTestPrinter = "Kovert Test Printer";

struct BoundTable {
  BoundTable() {
    provider.Reset(2, 2);
    model.SetProvider(&provider);
  }
  CPrintSettings& Settings() { return *provider.GetPrintSettings(); }
  CMemDataProvider provider;
  CTableModel model;
};

SIZE ContentSize(const CTableModel& model) {
  SIZE size{-1, -1};
  const SIZE answer = model.GetContentSize(size);
  EXPECT_TRUE(answer.cx == size.cx && answer.cy == size.cy) << "the answer is the size filled";
  return size;
}

// The device mode of the test printer as its driver hands it out, with the
// paper set.
std::vector<BYTE> DriverMode(short paper) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(kTestPrinter), &printer, nullptr)) return {};
  const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<char*>(kTestPrinter), nullptr, nullptr, 0);
  std::vector<BYTE> bytes(size > 0 ? size : 0);
  auto* mode = reinterpret_cast<DEVMODEA*>(bytes.data());
  if (size > 0) DocumentPropertiesA(nullptr, printer, const_cast<char*>(kTestPrinter), mode, nullptr, DM_OUT_BUFFER);
  ClosePrinter(printer);
  if (!bytes.empty()) {
    mode->dmFields |= DM_PAPERSIZE;
    mode->dmPaperSize = paper;
  }
  return bytes;
}

PrinterPageMetrics MetricsOf(HDC dc) {
  const PrinterPageMetrics m = GetPrinterPageMetrics(dc);
  DeleteDC(dc);
  return m;
}
}  // namespace

TEST(TablePrinter, ContentSizeIsThePrintableAreaLessTheMargins) {
  BoundTable table;
  // A4 on the test printer: 1990 x 2777 printable, less 23 mm on every side.
  EXPECT_EQ(ContentSize(table.model).cx, 1990 - 460);
  EXPECT_EQ(ContentSize(table.model).cy, 2777 - 460);

  table.Settings().marginLeft = 100, table.Settings().marginTop = 200;
  table.Settings().marginRight = 300, table.Settings().marginBottom = 400;
  SIZE size = ContentSize(table.model);
  EXPECT_EQ(size.cx, 1990 - 400);
  EXPECT_EQ(size.cy, 2777 - 600);

  table.Settings().Reset();
  table.Settings().paperSize = DMPAPER_LETTER;
  size = ContentSize(table.model);
  EXPECT_EQ(size.cx, 2050 - 460);
  EXPECT_EQ(size.cy, 2601 - 460);

  table.Settings().Reset();
  table.Settings().marginLeft = table.Settings().marginRight = INT32_MAX;
  EXPECT_EQ(ContentSize(table.model).cx, INT32_MIN) << "held inside 32 bits";
}

TEST(TablePrinter, ThePrinterDeviceFollowsTheSettings) {
  BoundTable table;
  CTableModel unbound;
  EXPECT_EQ(unbound.CreatePrinterDC(), nullptr);

  HDC dc = table.model.CreatePrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2479);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
  DeleteDC(dc);

  // Landscape turns the page; the content size turns with it.
  table.Settings().orientation = 2;
  dc = table.model.CreatePrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  const PrinterPageMetrics turned = MetricsOf(dc);
  const SIZE size = ContentSize(table.model);
  EXPECT_EQ(size.cx, turned.printableWidth - 460);
  EXPECT_EQ(size.cy, turned.printableHeight - 460);
  EXPECT_GT(size.cx, size.cy);

  // A printer the profile does not list gives the default one.
  table.Settings().Reset();
  table.Settings().printerName = "No Such Printer";
  dc = table.model.CreatePrinterDC();
  EXPECT_NE(dc, nullptr);
  if (dc) DeleteDC(dc);

  // The driver mode the settings keep is used when it has the driver's
  // size, with its paper unless the settings name another.
  std::vector<BYTE> letter = DriverMode(DMPAPER_LETTER);
  ASSERT_FALSE(letter.empty());
  table.Settings().deviceMode.Append(letter.data(), static_cast<int>(letter.size()));
  EXPECT_EQ(MetricsOf(table.model.CreatePrinterDC()).paperWidth, 2157) << "Letter from the kept mode";
  table.Settings().paperSize = DMPAPER_A3;
  EXPECT_EQ(MetricsOf(table.model.CreatePrinterDC()).paperWidth, 2968) << "A3 from the settings";
  // A mode of another size is not the driver's: its bytes are ignored.
  table.Settings().paperSize = 0;
  table.Settings().deviceMode.Remove(0, 1);
  EXPECT_EQ(MetricsOf(table.model.CreatePrinterDC()).paperWidth, 2097) << "the driver's own A4";
  // Nor is a mode of the right size that another printer's driver made.
  std::vector<BYTE> foreign = DriverMode(DMPAPER_LETTER);
  std::strcpy(reinterpret_cast<char*>(reinterpret_cast<DEVMODEA*>(foreign.data())->dmDeviceName), "Other Printer");
  table.Settings().deviceMode.Free();
  table.Settings().deviceMode.Append(foreign.data(), static_cast<int>(foreign.size()));
  EXPECT_EQ(MetricsOf(table.model.CreatePrinterDC()).paperWidth, 2097) << "another printer's mode";
}

// Without a printer: the parent takes the test printer away, the child
// measures and shows the dialog.
TEST(TablePrinter, WithoutAPrinterAPageIsAnA4Sheet) {
  kotest::RemovedPrinter removed;
  ASSERT_TRUE(removed.Removed());
  kotest::ExpectScenarioPasses("WithoutAPrinterAPageIsAnA4Sheet");
}

TEST(Scenario, WithoutAPrinterAPageIsAnA4Sheet) {
  BoundTable table;
  EXPECT_EQ(table.model.CreatePrinterDC(), nullptr);
  SIZE size = ContentSize(table.model);
  EXPECT_EQ(size.cx, 2100 - 460);
  EXPECT_EQ(size.cy, 2970 - 460);
  table.Settings().marginLeft = 0, table.Settings().marginTop = 0;
  table.Settings().marginRight = 0, table.Settings().marginBottom = 100;
  size = ContentSize(table.model);
  EXPECT_EQ(size.cx, 2100);
  EXPECT_EQ(size.cy, 2870);
  CTableModel unbound;
  size = ContentSize(unbound);
  EXPECT_EQ(size.cx, 2100 - 460) << "the default margins";

  CPrintSetupDlg dialog;
  dialog.m_settings.printerName = kTestPrinter;
  std::vector<std::string> printers{"?"};
  const INT_PTR result = kotest::print_setup::RunDriven([&] { return dialog.DoModal(); }, [&](HWND d, DWORD) {
    printers = kotest::print_setup::ComboItems(d, IDC_PS_PRINTER);
    kotest::print_setup::Click(d, IDC_PS_DRIVER_SETTINGS);  // nothing to set up
    kotest::print_setup::PostClick(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(printers.empty());
  EXPECT_EQ(dialog.m_settings.printerName, "") << "the job takes the default printer";
}

// The commands on a data source of a loaded program: its page area on the
// test printer, and the dialog, true only when confirmed.
SCENARIO(TablePrinter, CommandsReachThePageAreaAndTheDialog) {
  using namespace kotest::tables;
  LoadTablesProgram();
  EXPECT_EQ(AsInt(On(kMain, kGetPageWidth)), 1990 - 460);
  EXPECT_EQ(AsInt(On(kMain, kGetPageHeight)), 2777 - 460);
  const struct {
    int button;
    int answer;
  } cases[] = {{IDCANCEL, 0}, {IDOK, 1}};
  for (const auto& c : cases) {
    const int answer = kotest::print_setup::RunDriven([&] { return AsInt(On(kMain, kSetupPrinter)); },
                                                      [&](HWND d, DWORD) { kotest::print_setup::PostClick(d, c.button); });
    EXPECT_EQ(answer, c.answer) << c.button;
  }
}
