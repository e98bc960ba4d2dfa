// The drive box window: creation, the drive list, its property table, colours
// and the choice and focus events.
#include "driver_box_unit.h"

#include <string>
#include <vector>

#include "notification_reflection.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
// The item texts' suffixes by drive type; other types show the letter only.
const char* KindSuffix(UINT type) {
  switch (type) {
    case DRIVE_FIXED: return " （硬盘）";
    case DRIVE_REMOTE: return " （网络驱动器）";
    case DRIVE_CDROM: return " （光驱）";
    case DRIVE_RAMDISK: return " （内存虚拟驱动器）";
    default: return "";
  }
}
// Indexed by the kind property, so each kind up to kHighestDriveKind needs its entry at its own
// position. The order is not that of the Windows numbers: kind 3 is DRIVE_CDROM (5), kind 4
// DRIVE_REMOTE (4). The 0 for kind 0 switches off the filter in FillList.
constexpr UINT kTypeOfKind[] = {0, DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_CDROM, DRIVE_REMOTE, DRIVE_RAMDISK};

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The drive roots ("C:\", ...), however many there are.
std::vector<std::string> DriveRoots() {
  std::vector<char> buffer(MAX_PATH);
  DWORD length = ::GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
  // A result larger than the buffer is the size needed, with no list to read yet, so the call is
  // repeated with enough room.
  if (length > buffer.size()) {
    buffer.resize(length + 1);
    length = ::GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  std::vector<std::string> roots;
  if (length == 0 || length > buffer.size()) return roots;
  // Each root ends with a null and one more null ends the list; for "C:\" the step is 3 + 1
  // characters.
  for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) roots.emplace_back(p);
  return roots;
}

std::string ItemText(const std::string& root, char letter, UINT type) {
  std::string text{letter, ':'};
  text += KindSuffix(type);
  char label[MAX_PATH + 1] = {};
  // The type is tested first so that only fixed drives are asked for a label; asking an empty
  // drive or a slow network share could hold up the filling.
  if (type == DRIVE_FIXED &&
      ::GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) &&
      label[0]) {
    text += ' ';
    text += label;
  }
  return text;
}

void Refill(CDriverBoxUnit& unit, HWND live) {
  if (live) unit.FillList();
}
// Only the first character counts: "d:\" gives 'D', an empty text 0 for the current drive. With a
// window, SelectLetter keeps the letter only if the list has it; without one it is stored
// unchecked until Create fills the list. In design mode the stored letter stays as it was.
void SetDrive(CDriverBoxUnit& unit, HWND live) {
  char letter = UpperLetter(unit.m_props.m_driveText.IsEmpty() ? 0 : unit.m_props.m_driveText[0]);
  unit.m_props.m_driveText.Empty();
  if (live) {
    unit.SelectLetter(letter);
  } else if (!unit.m_designFlag) {
    unit.m_props.m_letter = letter;
  }
}
// The answer points into the unit itself, so the next read of the property overwrites it. The cast
// relies on 32-bit pointers.
void ReadDrive(const CDriverBoxUnit& unit, PropertyValue* value) {
  unit.m_letterText[0] = unit.m_props.m_letter ? unit.m_props.m_letter : CurrentDriveLetter();
  unit.m_letterText[1] = 0;
  value->value = reinterpret_cast<uint32_t>(unit.m_letterText);
}
void Repaint(CDriverBoxUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}
void NewBackground(CDriverBoxUnit& unit, HWND live) {
  unit.MakeBackgroundBrush();
  Repaint(unit, live);
}

using Row = UnitProperty<CDriverBoxUnit>;
constexpr Row kDriverBoxProperties[] = {
    Prop<CDriverBoxUnit, PROP_TYPE_TEXT, &CDriverBoxProps::m_driveText>().Then(&SetDrive).ReadsLive(&ReadDrive),
    Prop<CDriverBoxUnit, PROP_TYPE_CHOICE, &CDriverBoxProps::m_kind>().Highest(kHighestDriveKind).Then(&Refill),
    Prop<CDriverBoxUnit, PROP_TYPE_COLOR, &CDriverBoxProps::m_textColour>().Then(&Repaint),
    Prop<CDriverBoxUnit, PROP_TYPE_BACKCOLOR, &CDriverBoxProps::m_backColour>().Then(&NewBackground),
    Prop<CDriverBoxUnit, PROP_TYPE_FONT, &CDriverBoxProps::m_font>(),
};
// A row's place is its number in DriverBoxProperty; a missing or extra row stops the build.
static_assert(std::size(kDriverBoxProperties) == kDriverBoxPropertyCount);
static_assert(MatchesCoreRows(kDriverBoxProperties, CORE_DRIVE_BOX));
}  // namespace

char CurrentDriveLetter() {
  DWORD length = ::GetCurrentDirectoryA(0, nullptr);
  if (length == 0) return 0;
  std::string directory(length, '\0');
  // A current directory on a network share starts with two backslashes instead of a letter and a
  // colon, and gives 0.
  if (::GetCurrentDirectoryA(length, directory.data()) == 0 || directory.size() < 2 || directory[1] != ':')
    return 0;
  return UpperLetter(directory[0]);
}

void CDriverBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

bool CDriverBoxUnit::Create(const UnitCreateArgs& args) {
  // Made before the window, since a combo box can ask for its colours as soon as it exists.
  MakeBackgroundBrush();
  UnitCreateArgs tall = args;
  if (tall.height < 80) tall.height = 80;  // room for the drop-down list
  DWORD style = args.style | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL;
  if (!CreateUnitWindow("COMBOBOX", "", style, tall)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  FillList();
  return true;
}

void CDriverBoxUnit::FillList() {
  SendMessage(CB_RESETCONTENT);
  UINT wanted = kTypeOfKind[ClampChoice(m_props.m_kind, kHighestDriveKind)];
  for (const std::string& root : DriveRoots()) {
    char letter = UpperLetter(root[0]);
    UINT type = ::GetDriveTypeA(root.c_str());
    if (wanted && type != wanted) continue;
    std::string text = ItemText(root, letter, type);
    LRESULT item = SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The letter is kept as item data so that SelectLetter and OnReflectCommand need not parse the
    // text. A negative item is the combo box's error code, and there is no item to mark.
    if (item >= 0) SendMessage(CB_SETITEMDATA, item, static_cast<LPARAM>(static_cast<BYTE>(letter)));
  }
  // The reset dropped the selection. If D, a CD-ROM drive, was stored and the kind is now 2, D is
  // not found and outside design mode the stored letter becomes 0.
  SelectLetter(m_props.m_letter);
}

void CDriverBoxUnit::SelectLetter(char letter) {
  if (!letter) letter = CurrentDriveLetter();
  int count = static_cast<int>(SendMessage(CB_GETCOUNT));
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (static_cast<char>(SendMessage(CB_GETITEMDATA, i)) == letter) found = i;
  // An index of -1 clears the selection. CB_SETCURSEL sends no notification, so selecting from
  // code raises no event.
  SendMessage(CB_SETCURSEL, found);
  if (!m_designFlag) m_props.m_letter = found >= 0 ? letter : 0;
}

BEGIN_MESSAGE_MAP(CDriverBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
END_MESSAGE_MAP()

LRESULT CDriverBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return AnswerReflectedColours(lParam, &m_props.m_textColour, m_props.m_backColour, m_background);
}

LRESULT CDriverBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case CBN_SELENDOK:
      // The letter is stored before the event is raised, so a handler that reads property 0 gets
      // the new drive.
      if (!m_designFlag) {
        LRESULT item = SendMessage(CB_GETCURSEL);
        m_props.m_letter = item >= 0 ? static_cast<char>(SendMessage(CB_GETITEMDATA, item)) : 0;
      }
      RaiseEvent(EVENT_DRIVE_CHOSEN);
      break;
    case CBN_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case CBN_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

void* __stdcall DriverBoxGetInterface(int service) {
  return UnitInterface<CDriverBoxUnit, kDriverBoxProperties>(service);
}
