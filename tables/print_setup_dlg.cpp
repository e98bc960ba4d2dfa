/*
 * Moves print settings between m_settings and a modal dialog's controls. Opening binds the
 * controls, fills the lists and edits, then calls UpdateControls, which enables only the fields
 * the current choices use and runs again when one of those choices is clicked. OnOK reads the
 * controls back, turning unreadable or out-of-range numbers into usable ones. What is confirmed in
 * the driver's own dialog goes into m_settings at once, before OK. m_printerNames runs parallel to
 * the printer list and gives the device behind the selection.
 */
#include "print_setup_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "file_dialog.h"
#include "print_setup_texts.h"
#include "printer_device_mode.h"
#include "printer_list.h"
#include "table_dialog_ids.h"

namespace {
// In both lists the entry's index is the stored value, passed straight through SetCurSel and
// GetCurSel, so reordering the texts would change what existing settings mean.
const char* const kOddEvenTexts[] = {"打印全部页", "仅打印奇数页", "仅打印偶数页"};
const char* const kPageNumberTexts[] = {"无", "上边左", "上边中", "上边右", "下边左", "下边中", "下边右"};

// Each spin, the edit it steps and the values it steps between.
struct SpinField {
  int spinId;
  // A pointer to member lets one constant table serve whichever dialog instance receives the
  // notification.
  CEdit CPrintSetupDlg::*edit;
  int32_t minimum, maximum;
};
// The range end starts at 1 because its 0, "to the end", belongs to the check box; rows per page
// may reach 0, as many as fit. The scale limits match those GetScale enforces.
const SpinField kSpinFields[] = {
    {IDC_PS_COPIES_SPIN, &CPrintSetupDlg::m_copies, 1, INT32_MAX},
    {IDC_PS_MARGIN_TOP_SPIN, &CPrintSetupDlg::m_marginTop, 0, INT32_MAX},
    {IDC_PS_MARGIN_BOTTOM_SPIN, &CPrintSetupDlg::m_marginBottom, 0, INT32_MAX},
    {IDC_PS_MARGIN_LEFT_SPIN, &CPrintSetupDlg::m_marginLeft, 0, INT32_MAX},
    {IDC_PS_MARGIN_RIGHT_SPIN, &CPrintSetupDlg::m_marginRight, 0, INT32_MAX},
    {IDC_PS_FIRST_PAGE_SPIN, &CPrintSetupDlg::m_firstPage, 1, INT32_MAX},
    {IDC_PS_RANGE_START_SPIN, &CPrintSetupDlg::m_rangeStart, 1, INT32_MAX},
    {IDC_PS_RANGE_END_SPIN, &CPrintSetupDlg::m_rangeEnd, 1, INT32_MAX},
    {IDC_PS_ROWS_PER_PAGE_SPIN, &CPrintSetupDlg::m_rowsPerPage, 0, INT32_MAX},
    {IDC_PS_SCALE_SPIN, &CPrintSetupDlg::m_scale, 20, 1000},
};

CString TextOf(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return text;
}
int32_t IntOf(const CWnd& control) { return ParseDialogInt(TextOf(control)); }
// Empty or unreadable text arrives here as 0 from IntOf, so it becomes 1 just as a negative number
// does.
int32_t PositiveOr1(int32_t value) { return value > 0 ? value : 1; }

void SetInt(const CWnd& control, int32_t value) {
  CString text;
  text.Format("%d", static_cast<int>(value));
  control.SetWindowText(text);
}

bool IsChecked(const CButton& button) { return button.GetCheck() == BST_CHECKED; }
}  // namespace

BEGIN_MESSAGE_MAP(CPrintSetupDlg, CDialog)
  ON_CONTROL(BN_CLICKED, IDC_PS_DRIVER_SETTINGS, OnPrinterProperties)
  ON_CONTROL(BN_CLICKED, IDC_PS_BROWSE, OnBrowse)
  ON_CONTROL(BN_CLICKED, IDC_PS_SCALE_FIT, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_SCALE_SHRINK, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_SCALE_CUSTOM, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_TO_FILE, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_RANGE_ALL, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_RANGE_PAGES, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_RANGE_ROWS, UpdateControls)
  ON_CONTROL(BN_CLICKED, IDC_PS_TO_END, UpdateControls)
END_MESSAGE_MAP()

CPrintSetupDlg::CPrintSetupDlg(CWnd* parent) : CDialog(IDD_PRINT_SETUP, parent) {}

// The three scale radio buttons have no member and are reached by their control id instead.
void CPrintSetupDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_PS_GRID_LINES, m_gridLines);
  DDX_Control(dx, IDC_PS_REPEAT_LAST_ROW, m_repeatLastRow);
  DDX_Control(dx, IDC_PS_RANGE_END_LABEL, m_rangeEndLabel);
  DDX_Control(dx, IDC_PS_RANGE_START_LABEL, m_rangeStartLabel);
  DDX_Control(dx, IDC_PS_TO_END, m_toEnd);
  DDX_Control(dx, IDC_PS_RANGE_END, m_rangeEnd);
  DDX_Control(dx, IDC_PS_RANGE_START, m_rangeStart);
  DDX_Control(dx, IDC_PS_ODD_EVEN, m_oddEven);
  DDX_Control(dx, IDC_PS_FIRST_PAGE, m_firstPage);
  DDX_Control(dx, IDC_PS_PAGE_NUMBER_POS, m_pageNumberPos);
  DDX_Control(dx, IDC_PS_MARGIN_RIGHT, m_marginRight);
  DDX_Control(dx, IDC_PS_MARGIN_LEFT, m_marginLeft);
  DDX_Control(dx, IDC_PS_MARGIN_BOTTOM, m_marginBottom);
  DDX_Control(dx, IDC_PS_MARGIN_TOP, m_marginTop);
  DDX_Control(dx, IDC_PS_COPIES, m_copies);
  DDX_Control(dx, IDC_PS_FILE_NAME, m_fileName);
  DDX_Control(dx, IDC_PS_TO_FILE, m_toFile);
  DDX_Control(dx, IDC_PS_PRINTER, m_printer);
  DDX_Control(dx, IDC_PS_RANGE_ALL, m_rangeAll);
  DDX_Control(dx, IDC_PS_RANGE_PAGES, m_rangePages);
  DDX_Control(dx, IDC_PS_RANGE_ROWS, m_rangeRows);
  DDX_Control(dx, IDC_PS_ROWS_PER_PAGE, m_rowsPerPage);
  DDX_Control(dx, IDC_PS_SCALE, m_scale);
}

BOOL CPrintSetupDlg::OnInitDialog() {
  // Must come first: the base class runs the data exchange that attaches the control members used
  // from here on.
  CDialog::OnInitDialog();
  for (const char* text : kOddEvenTexts) m_oddEven.AddString(text);
  for (const char* text : kPageNumberTexts) m_pageNumberPos.AddString(text);
  FillPrinterList();

  const CPrintSettings& s = m_settings;
  m_marginTop.SetWindowText(FormatTenthMm(s.marginTop));
  m_marginBottom.SetWindowText(FormatTenthMm(s.marginBottom));
  m_marginLeft.SetWindowText(FormatTenthMm(s.marginLeft));
  m_marginRight.SetWindowText(FormatTenthMm(s.marginRight));

  m_pageNumberPos.SetCurSel(s.pageNumberPos);
  SetInt(m_copies, s.copies);
  SetInt(m_rowsPerPage, s.rowsPerPage);
  SetInt(m_firstPage, s.firstPageNumber);
  m_toFile.SetCheck(s.printToFile == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_fileName.SetWindowText(s.fileName);
  m_repeatLastRow.SetCheck(s.repeatLastRow == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_gridLines.SetCheck(s.autoGridLines == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_oddEven.SetCurSel(s.oddEven);
  (s.rangeMode == 1 ? m_rangePages : s.rangeMode == 2 ? m_rangeRows : m_rangeAll).SetCheck(BST_CHECKED);
  SetInt(m_rangeStart, s.rangeStart);
  // "To the end" leaves the end edit empty; OnOK turns the ticked box back into 0.
  if (s.rangeEnd < 1)
    m_toEnd.SetCheck(BST_CHECKED);
  else
    SetInt(m_rangeEnd, s.rangeEnd);

  // Going through GetScale means an illegal stored value still selects a choice: 10 shows as a
  // custom 20, -5 selects shrinking.
  const int scale = s.GetScale();
  const int scaleChoice = scale == -1 ? IDC_PS_SCALE_FIT : scale == -2 ? IDC_PS_SCALE_SHRINK : IDC_PS_SCALE_CUSTOM;
  ::CheckDlgButton(m_hWnd, scaleChoice, BST_CHECKED);
  if (scaleChoice == IDC_PS_SCALE_CUSTOM) SetInt(m_scale, scale);

  // Setting a check from code sends no BN_CLICKED, so the enabled states have to be worked out
  // here once.
  UpdateControls();
  return TRUE;
}

// The shown text mixes port and name, so the bare name is added to m_printerNames in the same
// step. The two indexes agree as long as the combo box keeps insertion order.
void CPrintSetupDlg::FillPrinterList() {
  const ProfilePrinters list = ReadProfilePrinters();
  // Without a default printer the system has none to offer.
  if (list.defaultName.IsEmpty()) return;
  for (const ProfilePrinter& printer : list.printers) {
    CString text;
    text.Format("%s 上的 %s", static_cast<const char*>(printer.port), static_cast<const char*>(printer.name));
    m_printer.AddString(text);
    m_printerNames.Add(printer.name);
  }
  // Preference runs from the settings' printer to the default one to the first listed. Find gives
  // -1 for an empty name, so settings without a printer land on the default; with an empty list -1
  // remains and nothing is selected.
  int selected = list.Find(m_settings.printerName);
  if (selected < 0) selected = list.defaultIndex;
  if (selected < 0 && !list.printers.empty()) selected = 0;
  m_printer.SetCurSel(selected);
}

// Null when nothing is selected: OnOK then stores an empty name, meaning the default printer, and
// OnPrinterProperties does nothing.
const char* CPrintSetupDlg::SelectedPrinter() const {
  const int selected = m_printer.GetCurSel();
  return selected >= 0 && selected < m_printerNames.GetSize() ? static_cast<const char*>(m_printerNames[selected])
                                                              : nullptr;
}

// Reads the buttons and not m_settings, which does not follow the user's clicks until OK. Disabled
// edits keep their text.
void CPrintSetupDlg::UpdateControls() {
  auto enable = [this](int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
  const bool toFile = IsChecked(m_toFile);
  enable(IDC_PS_FILE_NAME, toFile);
  enable(IDC_PS_BROWSE, toFile);

  const bool rows = IsChecked(m_rangeRows);
  const bool ranged = rows || IsChecked(m_rangePages);
  enable(IDC_PS_RANGE_START, ranged);
  enable(IDC_PS_RANGE_START_SPIN, ranged);
  enable(IDC_PS_TO_END, ranged);
  // The end needs both a range and an unticked box: pages with "to the end" leave the start open
  // and the end disabled.
  const bool endOpen = ranged && !IsChecked(m_toEnd);
  enable(IDC_PS_RANGE_END, endOpen);
  enable(IDC_PS_RANGE_END_SPIN, endOpen);
  m_rangeStartLabel.SetWindowText(rows ? "起始行号:" : "起始页号:");
  m_rangeEndLabel.SetWindowText(rows ? "结束行号:" : "结束页号:");

  const bool custom = ::IsDlgButtonChecked(m_hWnd, IDC_PS_SCALE_CUSTOM) == BST_CHECKED;
  enable(IDC_PS_SCALE, custom);
  enable(IDC_PS_SCALE_SPIN, custom);
}

BOOL CPrintSetupDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The code is checked before the cast to NMUPDOWN, since other notifications carry different
  // structures behind the same header.
  if (header && header->code == UDN_DELTAPOS) {
    for (const SpinField& field : kSpinFields) {
      if (header->idFrom != static_cast<UINT_PTR>(field.spinId)) continue;
      OnSpin(this->*field.edit, field.minimum, field.maximum, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
      *result = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

// Steps from the edit's text, not the spin's position, so typed values are continued. IntOf reads
// whole numbers: a margin of 23.5 goes up to 24 or down to 22.
void CPrintSetupDlg::OnSpin(CEdit& edit, int32_t minimum, int32_t maximum, int delta) {
  SetInt(edit, SpinValue(IntOf(edit), delta, minimum, maximum));
  edit.SetSel(0, -1);
  ::SetFocus(edit.m_hWnd);
}

void CPrintSetupDlg::OnOK() {
  CPrintSettings& s = m_settings;
  s.marginTop = ParseTenthMm(TextOf(m_marginTop));
  s.marginBottom = ParseTenthMm(TextOf(m_marginBottom));
  s.marginLeft = ParseTenthMm(TextOf(m_marginLeft));
  s.marginRight = ParseTenthMm(TextOf(m_marginRight));
  // GetCurSel gives -1 without a selection, which becomes entry 0 here and for odd and even pages.
  s.pageNumberPos = std::max(m_pageNumberPos.GetCurSel(), 0);
  s.oddEven = std::max(m_oddEven.GetCurSel(), 0);
  s.copies = PositiveOr1(IntOf(m_copies));
  s.firstPageNumber = PositiveOr1(IntOf(m_firstPage));
  s.rangeStart = PositiveOr1(IntOf(m_rangeStart));
  s.rowsPerPage = std::max(IntOf(m_rowsPerPage), 0);
  s.printToFile = IsChecked(m_toFile);
  s.repeatLastRow = IsChecked(m_repeatLastRow);
  s.autoGridLines = IsChecked(m_gridLines);
  s.fileName = TextOf(m_fileName);
  s.rangeMode = IsChecked(m_rangePages) ? 1 : IsChecked(m_rangeRows) ? 2 : 0;
  // An unticked box with an empty edit gives 1, because 0 would mean "to the end".
  s.rangeEnd = IsChecked(m_toEnd) ? 0 : PositiveOr1(IntOf(m_rangeEnd));
  const char* printer = SelectedPrinter();
  s.printerName = printer ? printer : "";
  if (::IsDlgButtonChecked(m_hWnd, IDC_PS_SCALE_FIT) == BST_CHECKED) {
    s.scale = -1;
  } else if (::IsDlgButtonChecked(m_hWnd, IDC_PS_SCALE_SHRINK) == BST_CHECKED) {
    s.scale = -2;
  } else {
    // Stored first because GetScale works on the member: an empty edit reads as 0 and becomes 100,
    // 12 becomes 20, 5000 becomes 1000.
    s.scale = IntOf(m_scale);
    s.scale = s.GetScale();
  }
  EndDialog(IDOK);
}

void CPrintSetupDlg::OnPrinterProperties() {
  const char* device = SelectedPrinter();
  if (!device) return;
  // The destructor closes the handle on each return below.
  OpenedPrinter printer(device);
  if (!printer.get()) {
    ::MessageBoxA(m_hWnd, "不能打开打印机设备.", nullptr, MB_OK | MB_ICONSTOP);
    return;
  }
  std::vector<BYTE> mode = PrinterDeviceMode(printer.get(), device, m_settings);
  if (mode.empty() || !PromptDeviceMode(m_hWnd, printer.get(), device, mode)) return;
  const auto* chosen = reinterpret_cast<const DEVMODEA*>(mode.data());
  // PrinterDeviceMode lays these two fields over the kept bytes, so without copying them the next
  // use would bring back the earlier orientation.
  m_settings.paperSize = chosen->dmPaperSize;
  m_settings.orientation = chosen->dmOrientation;
  m_settings.deviceMode.Free();
  m_settings.deviceMode.Append(mode.data(), static_cast<int>(mode.size()));
}

void CPrintSetupDlg::OnBrowse() {
  // FALSE asks for a save dialog. The chosen path goes into the edit and reaches m_settings on OK.
  CFileDialog dialog(FALSE, "prn", "out.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                     "打印输出文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "请选择欲打印到文件名:";
  if (dialog.DoModal() != IDOK) return;
  POSITION position = dialog.GetStartPosition();
  m_fileName.SetWindowText(dialog.GetNextPathName(position));
  m_fileName.SetSel(0, -1);
  ::SetFocus(m_fileName.m_hWnd);
}
