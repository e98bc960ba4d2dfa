// The common dialog window: its class, its property table and the running
// of its file, font and help dialogs.
#include "common_dlg_unit.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "file_dialog.h"
#include "file_routines.h"
#include "font_dialog.h"
#include "path_edit.h"
#include "request_codes.h"
#include "resource_ids.h"
#include "runtime_values.h"
#include "unit_design_bitmap.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"
#include "win_form_unit.h"
#include "window_registry.h"

namespace {
constexpr char kClassName[] = "_OV_CommonDlg";

using Row = UnitProperty<CCommonDlgUnit>;
using P = CCommonDlgProps;
template <uint16_t Type, auto Member>
constexpr Row DlgProp() {
  return Prop<CCommonDlgUnit, Type, Member>();
}
// No row has a step to run after a set: the values are read when Open runs, so a change shows in
// the next dialog and not in one already open.
constexpr Row kCommonDlgProperties[] = {
    DlgProp<PROP_TYPE_CHOICE, &P::m_kind>().Highest(kHighestDlgKind),
    DlgProp<PROP_TYPE_TEXT, &P::m_title>(),
    DlgProp<PROP_TYPE_TEXT, &P::m_fileName>(),
    DlgProp<PROP_TYPE_TEXT, &P::m_filter>(),
    DlgProp<PROP_TYPE_INT, &P::m_filterIndex>().Highest(INT_MAX),
    DlgProp<PROP_TYPE_TEXT, &P::m_initialDir>(),
    DlgProp<PROP_TYPE_TEXT, &P::m_defaultExt>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_createPrompt>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_fileMustExist>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_overwritePrompt>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_pathMustExist>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_noChangeDir>(),
    DlgProp<PROP_TYPE_COLOR, &P::m_fontColour>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_bold>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_italic>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_strikeOut>(),
    DlgProp<PROP_TYPE_BOOL, &P::m_underline>(),
    DlgProp<PROP_TYPE_TEXT, &P::m_faceName>(),
    DlgProp<PROP_TYPE_INT, &P::m_pointSize>().Highest(INT_MAX),
    DlgProp<PROP_TYPE_TEXT, &P::m_helpFile>(),
    DlgProp<PROP_TYPE_CHOICE, &P::m_helpCommand>().Highest(kHighestHelpCommand),
    DlgProp<PROP_TYPE_INT, &P::m_helpContext>(),
};
// The row's place is the property number, so the rows must keep the order of CommonDlgProperty.
static_assert(std::size(kCommonDlgProperties) == kCommonDlgPropertyCount);
static_assert(MatchesCoreRows(kCommonDlgProperties, CORE_COMMON_DIALOG));

// The filter in the file dialog's form: trailing blanks, tabs and line
// breaks removed, closed by "||".
CString DialogFilter(const CString& given) {
  // A copy is trimmed; the record keeps the filter as it was given.
  CString filter = given;
  int length = filter.GetLength();
  while (length > 0 && std::strchr(" \t\r\n", filter[length - 1])) --length;
  filter = filter.Left(length);
  // "Text|*.txt" followed by a line break becomes "Text|*.txt||", and a filter already closed
  // stays as it is. One made of blanks only ends up empty without the bars, which OpenFile takes
  // as no filter.
  if (length > 0 && filter.Right(2) != "||") filter += "||";
  return filter;
}

// Null tells the dialog that a value is not given. Otherwise the pointer leads into the string's
// own buffer, so the string must outlive its use and stay unchanged meanwhile.
const char* UnlessEmpty(const CString& text) { return text.IsEmpty() ? nullptr : static_cast<const char*>(text); }
}  // namespace

bool CCommonDlgUnit::Create(const UnitCreateArgs& args) {
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  // The border is there in design mode only.
  return CreateUnitWindow(className, nullptr, args.style | (m_designFlag == 1 ? WS_BORDER : 0), args);
}

// Looked up afresh at each call, by the window's id, and null if a step of the search fails or the
// form's window is gone. The file and font dialogs pass the result on as their parent, while help
// gives up without it.
CWinFormUnit* CCommonDlgUnit::Form() const {
  auto* registry = reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
  WindowRecord* window = nullptr;
  int index = -1;
  if (!registry || !registry->Find(m_windowId, &window, &index)) return nullptr;
  CWinFormUnit* form = FormFromObject(registry->GetWindowObject(index));
  return form && ::IsWindow(form->m_hWnd) ? form : nullptr;
}

// The result is 1 when a dialog was accepted or a help command was issued, and 0 on cancel, for an
// unknown kind, or when help lacks its form or file.
int CCommonDlgUnit::Open() {
  switch (m_props.m_kind) {
    case DLG_OPEN_FILE:
    case DLG_SAVE_FILE: return OpenFile();
    case DLG_FONT: return OpenFont();
    case DLG_HELP: return OpenHelp();
    default: return 0;
  }
}

int CCommonDlgUnit::OpenFile() {
  const CCommonDlgProps& p = m_props;
  DWORD flags = OFN_HIDEREADONLY | (p.m_createPrompt == 1 ? OFN_CREATEPROMPT : 0) |
                (p.m_fileMustExist == 1 ? OFN_FILEMUSTEXIST : 0) | (p.m_overwritePrompt == 1 ? OFN_OVERWRITEPROMPT : 0) |
                (p.m_pathMustExist == 1 ? OFN_PATHMUSTEXIST : 0) | (p.m_noChangeDir == 1 ? OFN_NOCHANGEDIR : 0);
  CString filter = DialogFilter(p.m_filter);
  CFileDialog dialog(p.m_kind == DLG_OPEN_FILE, UnlessEmpty(p.m_defaultExt), UnlessEmpty(p.m_fileName), flags,
                     UnlessEmpty(filter), Form());
  // The property counts pairs from 0, the dialog from 1: 0 becomes 1 and 2 becomes 3. A negative
  // index is taken as the first pair.
  dialog.m_ofn.nFilterIndex = filter.IsEmpty() ? 0 : static_cast<DWORD>(std::max(p.m_filterIndex, 0) + 1);
  // The dialog borrows this pointer and the next from the record, so the two strings must not
  // change until DoModal returns. When empty, the system's own title and directory apply.
  if (!p.m_title.IsEmpty()) dialog.m_ofn.lpstrTitle = p.m_title;
  if (!p.m_initialDir.IsEmpty()) dialog.m_ofn.lpstrInitialDir = p.m_initialDir;
  if (dialog.DoModal() != IDOK) return 0;
  // Written only on OK. The chosen path is therefore also the initial name the next time.
  m_props.m_fileName = dialog.m_ofn.lpstrFile;
  return 1;
}

int CCommonDlgUnit::OpenFont() {
  CCommonDlgProps& p = m_props;
  LOGFONTA start{};
  // Otherwise the weight stays 0, which leaves it open to the system.
  if (p.m_bold == 1) start.lfWeight = FW_BOLD;
  start.lfItalic = p.m_italic == 1;
  start.lfStrikeOut = p.m_strikeOut == 1;
  start.lfUnderline = p.m_underline == 1;
  // Cuts a longer name so that it fits the fixed array with its closing zero.
  if (!p.m_faceName.IsEmpty()) ::lstrcpynA(start.lfFaceName, p.m_faceName, LF_FACESIZE);
  // A negative height asks for the character height, without the internal leading. Size 0 leaves
  // the height at 0, the system's default.
  if (p.m_pointSize != 0) start.lfHeight = -PointsToPixels(p.m_pointSize);
  CFontDialog dialog(&start, CF_SCREENFONTS | CF_EFFECTS, nullptr, Form());
  dialog.m_cf.rgbColors = p.m_fontColour;
  // Cancel returns before the record is touched, so the former font and colour remain.
  if (dialog.DoModal() != IDOK) return 0;
  const LOGFONTA& chosen = dialog.m_lf;
  p.m_fontColour = dialog.GetColor();
  // The record knows only bold or not: weight 600 is stored as 0, 700 and 900 as 1.
  p.m_bold = chosen.lfWeight >= FW_BOLD ? 1 : 0;
  p.m_italic = chosen.lfItalic;
  p.m_strikeOut = chosen.lfStrikeOut;
  p.m_underline = chosen.lfUnderline;
  p.m_faceName = chosen.lfFaceName;
  p.m_pointSize = PixelsToPoints(chosen.lfHeight);
  return 1;
}

// Commands 4 and 5 act on the system's help window; 0-3 open the help file.
int CCommonDlgUnit::OpenHelp() {
  CWinFormUnit* form = Form();
  // The help window is tied to the form's window, which also carries the m_helpOpened mark, so
  // nothing can be done without a form.
  if (!form) return 0;
  HWND window = form->m_hWnd;
  // These two come before the file is looked for, so they work even when there is no help file.
  switch (m_props.m_helpCommand) {
    case 4:
      form->m_helpOpened = 1;
      ::WinHelpA(window, nullptr, HELP_HELPONHELP, 0);
      return 1;
    case 5:
      form->m_helpOpened = 0;
      ::WinHelpA(window, nullptr, HELP_QUIT, 0);
      return 1;
    default: break;
  }
  // The default name is worked out in a local copy and m_helpFile stays empty, so it is derived
  // again at each call. A program "app.exe" gives "app.hlp".
  CString file = m_props.m_helpFile;
  if (file.IsEmpty()) {
    const char* exe = reinterpret_cast<const char*>(SendRequest(REQ_GET_EXE_NAME, 0, 0));
    file = exe ? exe : "";
    if (!file.IsEmpty()) SetExtension(file, "hlp");
  }
  if (file.IsEmpty() || !FileExists(file)) return 0;
  // Stays in force for command 0, and for commands 1 and 2 when the context is 0, so these show
  // the contents instead of a topic.
  UINT command = HELP_FINDER;
  ULONG_PTR data = 0;
  int context = m_props.m_helpContext;
  switch (m_props.m_helpCommand) {
    case 1:
    case 2:
      // With context 25, command 1 opens topic 25 in the help window and command 2 shows it as a
      // pop-up.
      if (context != 0) {
        command = m_props.m_helpCommand == 1 ? HELP_CONTEXT : HELP_CONTEXTPOPUP;
        data = static_cast<ULONG_PTR>(context);
      }
      break;
    case 3: command = HELP_FORCEFILE; break;
    default: break;
  }
  form->m_helpOpened = 1;
  ::WinHelpA(window, file, command, data);
  return 1;
}

BEGIN_MESSAGE_MAP(CCommonDlgUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

LRESULT CCommonDlgUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  // The bitmap is drawn in design mode only; in a running program the window gets the default
  // painting.
  if (!m_designFlag) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_COMMON_DLG_DESIGN);
  return 0;
}

void* __stdcall CommonDlgGetInterface(int service) {
  return UnitInterface<CCommonDlgUnit, kCommonDlgProperties>(service);
}
