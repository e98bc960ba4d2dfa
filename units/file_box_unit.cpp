// The file box window: creation, filling, the kept selection, its property
// table, colours and its events.
#include "file_box_unit.h"

#include <oleauto.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "folder_paths.h"
#include "notification_reflection.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
// Lists the files of one directory in a system list box and keeps the chosen names as text in
// property 1. Changes come in through the property table: its rows store a value, then refill,
// repaint or recreate the window. Fill reads the stored names before it rebuilds the list and
// writes back those it finds again; TakeSelection writes them when the user selects. The directory
// and selection rows share m_kept, so the Before and Then steps of one set must not be mixed with
// those of another.
void Refill(CFileBoxUnit& unit, HWND live) {
  if (live) unit.Fill();
}
void Keep(CFileBoxUnit& unit) { unit.m_kept = unit.m_props.m_directory; }
// A directory the system's file calls cannot take is refused: the list stays.
void NewDirectory(CFileBoxUnit& unit, HWND live) {
  // A length of 259 passes and 260 is put back. A directory that passes may still list nothing:
  // 256 bytes plus "\" and "*.*" make 260, which Fill skips.
  if (static_cast<size_t>(unit.m_props.m_directory.GetLength()) >= kMaxFolderPath) {
    unit.m_props.m_directory = unit.m_kept;
    return;
  }
  Refill(unit, live);
}
void KeepSelection(CFileBoxUnit& unit) { unit.m_kept = unit.m_props.m_selection; }
// A written selection is replaced by the value kept before the set, so setting property 1 changes
// neither the text nor the list.
void RestoreSelection(CFileBoxUnit& unit, HWND) { unit.m_props.m_selection = unit.m_kept; }
void Repaint(CFileBoxUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}
// The brush is remade before the repaint, because the colour answer given during that repaint
// hands it out.
void NewBackground(CFileBoxUnit& unit, HWND live) {
  unit.MakeBackgroundBrush();
  Repaint(unit, live);
}

using Row = UnitProperty<CFileBoxUnit>;
using P = CFileBoxProps;
// The rows stand in the order of the FileBoxProperty numbers. Multiple selection recreates the
// window because a list box takes LBS_EXTENDEDSEL only at creation.
constexpr Row kFileBoxProperties[] = {
    Prop<CFileBoxUnit, PROP_TYPE_TEXT, &P::m_directory>().Before(&Keep).Then(&NewDirectory),
    Prop<CFileBoxUnit, PROP_TYPE_TEXT, &P::m_selection>().Before(&KeepSelection).Then(&RestoreSelection),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_multiple>().RecreatesWhenChanged(),
    Prop<CFileBoxUnit, PROP_TYPE_TEXT, &P::m_patterns>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_showNormal>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_showArchive>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_showReadOnly>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_showSystem>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_BOOL, &P::m_showHidden>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_DATETIME, &P::m_modifiedAfter>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_DATETIME, &P::m_modifiedBefore>().Then(&Refill),
    Prop<CFileBoxUnit, PROP_TYPE_CHOICE, &P::m_border>().Highest(kHighestFileBoxBorder).Then(&ApplyBorderStyle<CFileBoxUnit>),
    Prop<CFileBoxUnit, PROP_TYPE_COLOR, &P::m_textColour>().Then(&Repaint),
    Prop<CFileBoxUnit, PROP_TYPE_BACKCOLOR, &P::m_backColour>().Then(&NewBackground),
    Prop<CFileBoxUnit, PROP_TYPE_FONT, &P::m_font>(),
};
static_assert(std::size(kFileBoxProperties) == kFileBoxPropertyCount);
static_assert(MatchesCoreRows(kFileBoxProperties, CORE_FILE_BOX));

// The switch of each attribute that hides a file when it is off.
struct AttributeSwitch {
  DWORD attribute;
  int32_t CFileBoxProps::*shown;
};
// The system reports FILE_ATTRIBUTE_NORMAL only for a file with no other attribute. A common file
// with its archive bit set therefore depends on the second row, not the first.
constexpr AttributeSwitch kAttributeSwitches[] = {
    {FILE_ATTRIBUTE_NORMAL, &P::m_showNormal},     {FILE_ATTRIBUTE_ARCHIVE, &P::m_showArchive},
    {FILE_ATTRIBUTE_READONLY, &P::m_showReadOnly}, {FILE_ATTRIBUTE_SYSTEM, &P::m_showSystem},
    {FILE_ATTRIBUTE_HIDDEN, &P::m_showHidden},
};

}  // namespace

// A failed conversion gives 0. In Listed such a file fails a positive lower limit but passes a
// positive upper one.
double FileBoxDate(const FILETIME& written) {
  FILETIME local;
  SYSTEMTIME time;
  double date = 0;
  if (!::FileTimeToLocalFileTime(&written, &local) || !::FileTimeToSystemTime(&local, &time)) return 0;
  time.wMilliseconds = 0;
  return ::SystemTimeToVariantTime(&time, &date) ? date : 0;
}

void CFileBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

bool CFileBoxUnit::Create(const UnitCreateArgs& args) {
  MakeBackgroundBrush();
  m_props.m_directory.Empty();
  m_props.m_selection.Empty();
  // Without LBS_NOTIFY the list box would send neither LBN_SELCHANGE nor LBN_DBLCLK, and no file
  // event would be raised. LBS_NOINTEGRALHEIGHT keeps the given height instead of rounding it to
  // whole rows.
  DWORD style = args.style | (m_props.m_multiple == 1 ? LBS_EXTENDEDSEL : 0) | LBS_NOTIFY | LBS_SORT |
                LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  if (!CreateUnitWindow("LISTBOX", "", style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  // Follows the font, from which the list box takes its row height: a measured 16 pixels becomes
  // 18. Done earlier, the extra space would be lost.
  SendMessage(LB_SETITEMHEIGHT, 0, SendMessage(LB_GETITEMHEIGHT, 0) + 2);
  Fill();
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

bool CFileBoxUnit::Listed(const FILETIME& written, DWORD attributes) const {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // Each attribute the file carries must have its switch on. A read-only hidden file stays out
  // while hidden files are off, even if read-only ones are shown.
  for (const AttributeSwitch& row : kAttributeSwitches)
    if ((attributes & row.attribute) && m_props.*row.shown != 1) return false;
  if (m_props.m_modifiedAfter == 0 && m_props.m_modifiedBefore == 0) return true;
  double date = FileBoxDate(written);
  if (m_props.m_modifiedAfter != 0 && date < m_props.m_modifiedAfter) return false;
  // Both limits are inclusive. With 45000 and 45001 as limits, 45000.0 and 45001.0 are listed and
  // 45001.5 is not.
  return m_props.m_modifiedBefore == 0 || date <= m_props.m_modifiedBefore;
}

CString CFileBoxUnit::ItemText(int item) const {
  CString text;
  LRESULT length = ::SendMessageA(m_hWnd, LB_GETTEXTLEN, item, 0);
  // LB_ERR is negative; a missing item gives an empty text instead of a buffer request with a
  // negative length.
  if (length < 0) return text;
  ::SendMessageA(m_hWnd, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.GetBuffer(static_cast<int>(length))));
  text.ReleaseBuffer(static_cast<int>(length));
  return text;
}

void CFileBoxUnit::Fill() {
  SendMessage(LB_RESETCONTENT);
  std::string directory = static_cast<const char*>(m_props.m_directory);
  // The directory found here is stored, so later refills stay with it even if the process changes
  // its current one. When the system gives none, the list stays empty and the stored selection is
  // left as it was.
  if (directory.empty()) {
    if (!CurrentFolder(&directory)) return;
    m_props.m_directory = directory.c_str();
  }
  directory = WithSeparator(directory);
  // Split off now, because the property is emptied and rebuilt after the list is filled.
  std::vector<std::string> remembered = SplitList(static_cast<const char*>(m_props.m_selection), ';');
  std::unordered_set<std::string> listed;
  SendMessage(WM_SETREDRAW, FALSE);
  for (const std::string& pattern : SplitPatterns(static_cast<const char*>(m_props.m_patterns))) {
    std::string search = directory + pattern;
    if (search.size() >= kMaxFolderPath) continue;  // no such file can be opened
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      // In a do-while loop, continue goes to the condition, so the next file is still fetched.
      if (!Listed(found.ftLastWriteTime, found.dwFileAttributes)) continue;
      // A file matched by two patterns is listed once (names compared case-sensitively).
      if (!listed.insert(found.cFileName).second) continue;
      SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
  }
  SendMessage(WM_SETREDRAW, TRUE);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);

  // Rebuilt from the rows found again, in list order: "c.txt;b.txt;a.txt" with b.txt gone becomes
  // "a.txt;c.txt" in multiple selection. LB_SETSEL and LB_SETCURSEL send no LBN_SELCHANGE, so a
  // refill raises no selection event.
  m_props.m_selection.Empty();
  int count = static_cast<int>(SendMessage(LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    CString name = ItemText(i);
    bool wanted = false;
    // Case is ignored here, unlike in the duplicate check above: a remembered "A.TXT" selects
    // "a.txt".
    for (const std::string& r : remembered) wanted = wanted || name.CompareNoCase(r.c_str()) == 0;
    if (!wanted) continue;
    if (m_props.m_multiple == 1) {
      SendMessage(LB_SETSEL, TRUE, i);
      if (!m_props.m_selection.IsEmpty()) m_props.m_selection += ";";
      m_props.m_selection += name;
    } else {
      SendMessage(LB_SETCURSEL, i);
      m_props.m_selection = name;
      // Single selection ends at the first match in list order; a second LB_SETCURSEL would only
      // move the selection.
      return;
    }
  }
}

void CFileBoxUnit::TakeSelection() {
  m_props.m_selection.Empty();
  int count = static_cast<int>(SendMessage(LB_GETCOUNT));
  if (m_props.m_multiple == 1) {
    for (int i = 0; i < count; ++i) {
      // Zero is an unselected row and LB_ERR is negative; both are passed over.
      if (SendMessage(LB_GETSEL, i) <= 0) continue;
      if (!m_props.m_selection.IsEmpty()) m_props.m_selection += ";";
      m_props.m_selection += ItemText(i);
    }
  } else {
    LRESULT current = SendMessage(LB_GETCURSEL);
    if (current >= 0) m_props.m_selection = ItemText(static_cast<int>(current));
  }
}

BEGIN_MESSAGE_MAP(CFileBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
END_MESSAGE_MAP()

LRESULT CFileBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return AnswerReflectedColours(lParam, &m_props.m_textColour, m_props.m_backColour, m_background);
}

LRESULT CFileBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
      // With no rows there is nothing to report: the property is cleared and no event is raised.
      if (SendMessage(LB_GETCOUNT) <= 0) {
        m_props.m_selection.Empty();
        break;
      }
      // The property is brought up to date before the event, so that a handler reads the new
      // selection. No member is touched after the event.
      TakeSelection();
      RaiseEvent(EVENT_FILE_SELECTION_CHANGED);
      break;
    case LBN_DBLCLK: RaiseEvent(EVENT_FILE_DOUBLE_CLICKED); break;
    case LBN_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case LBN_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

void* __stdcall FileBoxGetInterface(int service) {
  return UnitInterface<CFileBoxUnit, kFileBoxProperties>(service);
}
