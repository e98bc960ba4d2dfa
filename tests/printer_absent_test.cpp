// Printing when the printer is not there: the machine without any printer
// (the test printer removed, then added again) and a printer whose driver
// cannot find its PPD. The parent process changes the spooler and puts it
// back; the program runs in the child, whose system boxes the parent closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "message_box.h"
#include "print_peer.h"
#include "printer_program.h"
#include "removed_printer.h"

using namespace kotest::printer;

namespace {
// The driver's PPD moved aside for the life of the object.
class MissingPpd {
public:
  MissingPpd() {
    char dir[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) return;
    m_ppd = std::string(dir) + "\\3\\kovert.ppd";
    m_moved = MoveFileExA(m_ppd.c_str(), (m_ppd + ".away").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }
  ~MissingPpd() {
    if (m_moved) MoveFileExA((m_ppd + ".away").c_str(), m_ppd.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  bool Moved() const { return m_moved; }

private:
  std::string m_ppd;
  bool m_moved = false;
};

// Runs the child's half and answers every dialog it shows meanwhile with
// Cancel (a message box closes on it too, as on its OK); answers how many.
int RunCancellingDialogs(const char* name) {
  int dialogs = 0;
  auto result = kotest::RunScenario(std::string("Scenario.") + name, [](DWORD pid, void* context) {
    for (;;) {
      kotest::FoundBox box = kotest::CloseMessageBoxOf(pid, 4000, IDCANCEL);
      if (!box.window) return;
      ++*static_cast<int*>(context);
      for (int waited = 0; IsWindow(box.window) && waited < 2000; waited += 20) Sleep(20);
    }
  }, &dialogs);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
  return dialogs;
}

// What a program does without a printer to print on: no job starts, with
// or without the dialog (the user cancels what it shows), and nothing draws
// or measures.
void ExpectNoJob() {
  CPrinterProps props;
  LoadPrinterProgram(props);
  EXPECT_EQ(StartJob(true), 0) << "no dialog";
  EXPECT_EQ(AsInt(Command(kPrintStart)), 0) << "with the dialog";
  EXPECT_EQ(AsInt(Command(kPrtGetHDC)), 0);
  Command(kPrtPrint, {Text("无处可印")});
  EXPECT_EQ(AsInt(Command(kPrtGetWidth, {Text("宽")})), 0);
  EXPECT_TRUE(IsWindowEnabled(Form()));
  EXPECT_FALSE(Unit()->ProgressShown());
}
}  // namespace

TEST(PrinterAbsent, NoPrinterStartsNoJob) {
  kotest::RemovedPrinter removed;
  ASSERT_TRUE(removed.Removed());
  EXPECT_GE(RunCancellingDialogs("NoPrinterStartsNoJob"), 1) << "the system's box that no printer is installed";
}

TEST(Scenario, NoPrinterStartsNoJob) {
  EXPECT_EQ(kotest::DefaultPrinterName(), "");
  ExpectNoJob();
  EXPECT_EQ(AsText(Command(kPrinterGetDeviceName)), "");
}

TEST(PrinterAbsent, APrinterWithoutItsPpdStartsNoJob) {
  MissingPpd missing;
  ASSERT_TRUE(missing.Moved());
  EXPECT_GE(RunCancellingDialogs("APrinterWithoutItsPpdStartsNoJob"), 1) << "the print dialog";
}

TEST(Scenario, APrinterWithoutItsPpdStartsNoJob) {
  ExpectNoJob();
}

// The printer is back for the tests after these.
TEST(PrinterAbsent, ThePrinterIsBackAfterwards) {
  EXPECT_EQ(kotest::DefaultPrinterName(), "Kovert Test Printer");
  HDC dc = CreateDCA("WINSPOOL", "Kovert Test Printer", nullptr, nullptr);
  EXPECT_NE(dc, nullptr);
  if (dc) DeleteDC(dc);
}
