// The printer's job commands: starting a job (the printer chosen through the
// print dialog or the application's printer, the unit's paper, orientation,
// copies and page range applied, the progress dialog shown, the document
// and its first page opened), turning pages and copies, ending or dropping
// the job, its device context and the conversion of one coordinate.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>

#include "command_args.h"
#include "command_functions.h"
#include "device_mode_merge.h"
#include "file_dialog.h"
#include "print_dialog.h"
#include "printer_page.h"
#include "printer_args.h"
#include "printer_unit.h"
#include "request_codes.h"
#include "scale_conversions.h"
#include "win_app.h"

using namespace cmdargs;

namespace {
constexpr char kUnnamedJob[] = "未命名打印作业";


// Arguments 3-6 of a job start edited into the device mode the dialog starts
// from; answers whether a user paper size was set (to be set again when the
// dialog leaves it on the user size).
bool EditDeviceMode(CPrinterUnit* unit, CPrintDialog& dialog, int argc, ValueSlot* args, SIZE* userSize) {
  CGlobalLock<DEVMODEA> mode(dialog.m_pd.hDevMode);
  if (!mode) return false;
  CString device = dialog.GetDeviceName();
  CDeviceModeMerge merge(device, mode.get());
  bool user = false;
  if (ArgType(argc, args, 3) == TYPE_TEXT) {
    const char* form = ArgText(argc, args, 3);
    if (*form) SetDeviceModeFormName(mode.get(), form);
  } else if (ArgGiven(argc, args, 3)) {
    int32_t width = argc >= 7 ? ArgInt(argc, args, 5) : 0, height = argc >= 7 ? ArgInt(argc, args, 6) : 0;
    user = SetPaperNumber(mode.get(), ArgInt(argc, args, 3), width, height);
    if (user) {
      unit->m_deviceName = device;
      *userSize = {width, height};
    }
  }
  mode->dmFields |= DM_ORIENTATION;
  mode->dmOrientation = ArgInt(argc, args, 4) == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  ApplyCustomPaperSize(mode.get());
  return user;
}

// The unit's page range into the dialog (only with a lowest page).
void SetPageRange(const CPrinterProps& p, PRINTDLGA& pd) {
  if (p.m_minPage < 0) return;
  int lowest = p.m_minPage;
  int highest = std::max(p.m_maxPage == -1 ? 65535 : p.m_maxPage, lowest);
  pd.nMinPage = static_cast<WORD>(lowest);
  pd.nMaxPage = static_cast<WORD>(highest);
  int from = std::clamp(p.m_fromPage, lowest, highest);
  pd.nFromPage = static_cast<WORD>(from);
  if (p.m_toPage != -1) pd.nToPage = static_cast<WORD>(std::clamp(p.m_toPage, from, highest));
}

// What the user chose in the dialog goes back into the unit's settings.
void ReadDialogChoices(CPrinterProps& p, const PRINTDLGA& pd) {
  if (p.m_copies != -1) p.m_copies = pd.nCopies;
  if (p.m_printRange >= 0) p.m_printRange = (pd.Flags & PD_SELECTION) ? 1 : 0;
  {
    CGlobalLock<DEVMODEA> mode(pd.hDevMode);
    p.m_collate = mode && mode->dmCollate == DMCOLLATE_TRUE ? 1 : 0;
  }
  if (p.m_minPage < 0) return;
  bool pages = (pd.Flags & PD_PAGENUMS) != 0;
  p.m_fromPage = pages ? pd.nFromPage : -1;
  p.m_toPage = pages ? pd.nToPage : -1;
  int lowest = p.m_minPage, highest = std::max(p.m_maxPage == -1 ? 65535 : p.m_maxPage, lowest);
  if (p.m_fromPage != -1) p.m_fromPage = std::clamp(p.m_fromPage, lowest, highest);
  if (p.m_fromPage != -1 && p.m_toPage != -1) p.m_toPage = std::clamp(p.m_toPage, p.m_fromPage, highest);
}

// The output file of a job printed to a file; false when the user cancelled.
bool AskOutputFile(CWnd* parent, CString* file) {
  CFileDialog dialog(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "打印输出文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||", parent);
  dialog.m_ofn.lpstrTitle = "打印到文件";
  if (dialog.DoModal() != IDOK) return false;
  POSITION at = dialog.GetStartPosition();
  *file = at ? dialog.GetNextPathName(at) : CString();
  return true;
}

// The progress dialog of the job: names, destination and counters, the
// program's windows disabled.
void ShowProgress(CPrinterUnit* unit, const CString& jobName, const CString& outputFile, const CPrintDialog& dialog) {
  CPrintProgressDlg& progress = unit->m_progress;
  unit->CloseProgress();
  if (!progress.Create(nullptr)) return;
  progress.m_ownerFormId = static_cast<int32_t>(unit->m_windowId);
  progress.m_ownerUnitId = static_cast<int32_t>(unit->m_unitId);
  progress.m_jobText.SetWindowText(jobName);
  char target[512];
  if (!outputFile.IsEmpty()) {
    if (::GetFileTitleA(outputFile, target, 260) != 0) target[0] = '\0';
  } else {
    std::snprintf(target, sizeof target, "%s 上的 %s", static_cast<const char*>(dialog.GetDeviceName()),
                  static_cast<const char*>(dialog.GetPortName()));
  }
  progress.m_targetText.SetWindowText(target);
  unit->ShowCounters();
  progress.DisableAppWindows();
}

bool StartJob(CPrinterUnit* unit, int argc, ValueSlot* args) {
  CPrinterProps& p = unit->m_props;
  DWORD flags = PD_USEDEVMODECOPIESANDCOLLATE;
  if (p.m_minPage < 0) flags |= PD_NOPAGENUMS;
  if (p.m_collate == 1) flags |= PD_COLLATE;
  if (p.m_printRange < 0) flags |= PD_NOSELECTION;
  if (p.m_printRange > 0) flags |= PD_SELECTION;
  auto* form = reinterpret_cast<CWnd*>(SendRequest(REQ_FIND_UNIT, static_cast<int>(unit->m_windowId), 0));
  CPrintDialog dialog(flags, form);
  CWinApp* app = AfxGetApp();
  if (!app) return false;
  app->GetPrinterDeviceDefaults(&dialog.m_pd);

  SIZE userSize{0, 0};
  bool user = argc >= 5 && dialog.m_pd.hDevMode && EditDeviceMode(unit, dialog, argc, args, &userSize);
  SetPageRange(p, dialog.m_pd);
  {
    CGlobalLock<DEVMODEA> mode(dialog.m_pd.hDevMode);
    if (mode) {
      mode->dmCopies = static_cast<short>(std::max(1, p.m_copies));
      mode->dmFields |= DM_COPIES;
      if (p.m_collate == 1) {
        mode->dmCollate = DMCOLLATE_TRUE;
        mode->dmFields |= DM_COLLATE;
      }
    }
  }
  dialog.m_pd.nCopies = static_cast<WORD>(std::max(1, p.m_copies));
  dialog.m_pd.Flags &= ~PD_RETURNDC;

  const bool showDialog = !(ArgGiven(argc, args, 1) && !ArgBool(argc, args, 1) && dialog.m_pd.hDevMode);
  if (showDialog) {
    // The dialog's messages may close the form: the unit is found again.
    const uint32_t windowId = unit->m_windowId, unitId = unit->m_unitId;
    INT_PTR answer = app->DoPrintDialog(&dialog);
    unit = CPrinterUnit::Find(windowId, unitId);
    if (answer != IDOK || !unit) return false;
  }
  if (user) {
    CGlobalLock<DEVMODEA> mode(dialog.m_pd.hDevMode);
    if (mode && mode->dmPaperSize == DMPAPER_USER) {
      mode->dmPaperWidth = static_cast<short>(userSize.cx);
      mode->dmPaperLength = static_cast<short>(userSize.cy);
    }
  }
  HDC dc = dialog.CreatePrinterDC();
  if (!dc) return false;
  CString outputFile;
  if (dialog.PrintToFile() && !AskOutputFile(form, &outputFile)) {
    ::DeleteDC(dc);
    return false;
  }
  if (showDialog) ReadDialogChoices(p, dialog.m_pd);

  unit->m_printerDC.Attach(dc);
  unit->m_deviceName = dialog.GetDeviceName();
  unit->m_writePos = {0, 0};
  p.m_pageNumber = std::max(1, p.m_fromPage);
  p.m_copyNumber = 1;
  p.m_aborted = 0;
  unit->ReadPaperMetrics();

  CString jobName = p.m_jobName.IsEmpty() ? CString(kUnnamedJob) : p.m_jobName;
  if (!ArgGiven(argc, args, 2) || ArgBool(argc, args, 2)) ShowProgress(unit, jobName, outputFile, dialog);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = jobName;
  doc.lpszOutput = outputFile.IsEmpty() ? nullptr : static_cast<const char*>(outputFile);
  if (::StartDocA(dc, &doc) <= 0) {
    unit->CloseProgress();
    unit->DeselectTools();
    unit->m_printerDC.DeleteDC();
    return false;
  }
  unit->RebuildFont();
  unit->m_pageOpen = 0;
  if (unit->ProgressShown()) unit->m_progress.UpdateWindow();
  return unit->OpenPage();
}
}  // namespace

extern "C" void __cdecl CmdPrtGetHDC(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (unit && unit->JobRunning()) SetResultInt(result, reinterpret_cast<int32_t>(unit->m_printerDC.m_hDC));
}

extern "C" void __cdecl CmdPrintStart(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (!unit) return;
  unit->m_deviceName.Empty();
  if (unit->JobRunning()) return;
  SetResultBool(result, StartJob(unit, argc, args));
}

extern "C" void __cdecl CmdPrintEnd(ValueSlot*, int argc, ValueSlot* args) {
  if (CPrinterUnit* unit = PrinterArg(argc, args)) unit->EndPrintJob();
}

// The job is dropped, not printed.
extern "C" void __cdecl CmdPrintAbort(ValueSlot*, int argc, ValueSlot* args) {
  if (CPrinterUnit* unit = PrinterArg(argc, args)) unit->EndPrintJob(true);
}

extern "C" void __cdecl CmdNewPage(ValueSlot* result, int argc, ValueSlot* args) {
  if (CPrinterUnit* unit = PrinterArg(argc, args)) SetResultInt(result, unit->NewPage());
}

// Without a job there is no copy to start: 0.
extern "C" void __cdecl CmdNewCopy(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (!unit || !unit->JobRunning()) return;
  CPrinterProps& p = unit->m_props;
  ++p.m_copyNumber;
  p.m_pageNumber = std::max(1, p.m_fromPage);
  unit->m_writePos = {0, 0};
  if (unit->m_pageOpen) {
    unit->m_pageOpen = 0;
    if (::EndPage(unit->m_printerDC) <= 0) {
      unit->EndPrintJob();
      return;
    }
  }
  unit->ShowCounters();
  SetResultInt(result, 1);
}

// Directions: 1 x and 2 y from the scale mode to pixels, 3 x and 4 y back;
// any other converts like 1.
extern "C" void __cdecl CmdPrinterUnitCnv(ValueSlot* result, int argc, ValueSlot* args) {
  CPrinterUnit* unit = PrinterArg(argc, args);
  if (!unit || !unit->JobRunning()) return;
  unit->ApplyMapping();
  int32_t value = ArgInt(argc, args, 1);
  int direction = ArgInt(argc, args, 2);
  bool alongY = direction == 2 || direction == 4;
  POINT p = alongY ? POINT{0, value} : POINT{value, 0};
  p = direction == 3 || direction == 4 ? ToLogical(unit->m_printerDC, p) : ToDevice(unit->m_printerDC, p);
  SetResultInt(result, alongY ? p.y : p.x);
}
