// The drive box, the directory box and the file box: their archives, their
// setters on live units over real drives, folders and files, then a program
// whose form holds them, driven by real input with its events recorded.
#include <windows.h>
#include <commctrl.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "builder_names.h"
#include "core_data_types.h"
#include "description.h"
#include "description_errors.h"
#include "dir_box_unit.h"
#include "driver_box_unit.h"
#include "event_names.h"
#include "file_box_unit.h"
#include "form_properties.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_picture_bytes.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "unit_record.h"
#include "window_objects.h"

namespace {
// The tests call each box through the functions its interface hands out for a code, as line-up of
// arguments and casts included, and use the class itself only to look at stored fields.
const auto DriverBoxCreate = UnitEntry<UnitCreateFn>(DriverBoxGetInterface, UNIT_CREATE);
const auto DriverBoxSet = UnitEntry<UnitSetPropertyFn>(DriverBoxGetInterface, UNIT_SET_PROPERTY);
const auto DriverBoxGet = UnitEntry<UnitGetPropertyFn>(DriverBoxGetInterface, UNIT_GET_PROPERTY);
const auto DirBoxCreate = UnitEntry<UnitCreateFn>(DirBoxGetInterface, UNIT_CREATE);
const auto DirBoxSet = UnitEntry<UnitSetPropertyFn>(DirBoxGetInterface, UNIT_SET_PROPERTY);
const auto DirBoxGet = UnitEntry<UnitGetPropertyFn>(DirBoxGetInterface, UNIT_GET_PROPERTY);
const auto FileBoxCreate = UnitEntry<UnitCreateFn>(FileBoxGetInterface, UNIT_CREATE);
const auto FileBoxSet = UnitEntry<UnitSetPropertyFn>(FileBoxGetInterface, UNIT_SET_PROPERTY);
const auto FileBoxGet = UnitEntry<UnitGetPropertyFn>(FileBoxGetInterface, UNIT_GET_PROPERTY);

using kotest::Layout;
using kotest::SaveRecord;

// A plain visible parent for units created without the runtime. Destroying it also destroys the
// child windows still inside, so unit pointers and handles must not be used once the Host has gone
// out of scope. Copying a Host would destroy the same window twice.
struct Host {
  HWND window;
  Host() {
    window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  }
  ~Host() { DestroyWindow(window); }
};

// The record is often a temporary, as in CreateFrom(..., SaveRecord(props)), which is freed when
// the calling statement ends. A unit must therefore take what it needs from the data during the
// call. A designFlag of 1 creates the unit in design mode.
void* CreateFrom(UnitCreateFn create, HWND parent, const std::vector<uint8_t>& data, int height = 200,
                 int designFlag = 0) {
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 300, height,
                0x01000001, 0x02000003, nullptr, designFlag);
}
// A unit comes back as void* and is read as a CWnd*. To reach a derived unit class the tests cast
// to CWnd* first and then down, since a direct cast from void* would skip any pointer adjustment
// between base and derived class.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
// The value points into text, which must outlive it.
PropertyValue TextValue(const std::string& text) { return {reinterpret_cast<uint32_t>(text.c_str()), 0}; }
// Both words and text pointers travel in the first half of the value with the second half zero. A
// pointer fits there only because the program is built for 32 bits.
PropertyValue WordValue(uint32_t word) { return {word, 0}; }
// A null answer becomes "(null)", so a failed comparison tells missing text from empty text. The
// text is copied at once, so the result stays valid after the unit changes or is destroyed.
std::string TextOf(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue got{};
  get(unit, index, &got);
  return got.value ? reinterpret_cast<const char*>(got.value) : "(null)";
}
std::string ClassOf(HWND h) {
  char name[32] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}
std::string CurrentDirectory() {
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwd);
  return cwd;
}

// ---- archives ----
struct ArchiveCase {
  const char* name;
  // Each call makes a fresh object: false leaves the defaults, true changes the fields. The
  // lambdas capture the test's font and dates by reference, so a case must not outlive the test
  // body.
  std::function<std::unique_ptr<CUnitProps>(bool changed)> make;
  // The expected bytes are laid out by hand rather than taken from SaveRecord. A field that moved
  // or changed its width in both saving and loading would still round-trip, but it would no longer
  // match these.
  std::vector<uint8_t> defaults, changed;
  UnitCreateFn create;
};
}  // namespace

TEST(FileUnitArchives, GoldenBytesRoundTripNewerAndCutRecords) {
  std::string font = kotest::FontBytes("宋体", -14);
  // The fractions .5 and .25 are exact in binary, so the dates can be compared byte for byte
  // without rounding.
  const double after = 45000.5, before = 46000.25;
  std::vector<ArchiveCase> cases = {
      {"drive box",
       [&](bool changed) {
         // The record holds the version, the letter as a single byte, the kind, the text colour,
         // the back colour and the font, in that order. The words after the letter are therefore
         // not aligned.
         auto p = std::make_unique<CDriverBoxProps>();
         if (changed) {
           p->m_letter = 'D';
           p->m_kind = 3;
           p->m_textColour = 0x112233;
           p->m_backColour = 0x445566;
           // 60 bytes is the size of a LOGFONTA. With no font appended, the default record has
           // just a zero word in this place.
           p->m_font.Append(font.data(), 60);
         }
         return p;
       },
       Layout().Word(1).Byte(0).Word(0).Word(0).Word(0xFFFFFF).Word(0).bytes,
       Layout().Word(1).Byte('D').Word(3).Word(0x112233).Word(0x445566).Run(font).bytes, DriverBoxCreate},
      {"directory box",
       [&](bool changed) {
         // The record holds the version, border, back colour and font. The directory is set
         // although the expected bytes have no place for it, so a saver that began to write it
         // would fail the comparison.
         auto p = std::make_unique<CDirBoxProps>();
         if (changed) {
           p->m_directory = "C:\\windows";  // not archived
           p->m_border = 4;
           p->m_backColour = 0x445566;
           p->m_font.Append(font.data(), 60);
         }
         return p;
       },
       Layout().Word(1).Word(1).Word(0xFFFFFF).Word(0).bytes,
       Layout().Word(1).Word(4).Word(0x445566).Run(font).bytes, DirBoxCreate},
      {"file box",
       [&](bool changed) {
         // Each switch is set to the opposite of its default: multiple, system and hidden go from
         // 0 to 1, and normal, archive and read-only from 1 to 0. A saver that wrote a constant
         // for one of them would be caught. The patterns come late in the record, after the
         // colours and before the font.
         auto p = std::make_unique<CFileBoxProps>();
         if (changed) {
           p->m_directory = "C:\\windows";  // neither is archived
           p->m_selection = "a.txt";
           p->m_multiple = 1;
           p->m_showNormal = 0;
           p->m_showArchive = 0;
           p->m_showReadOnly = 0;
           p->m_showSystem = 1;
           p->m_showHidden = 1;
           p->m_modifiedAfter = after;
           p->m_modifiedBefore = before;
           p->m_border = 5;
           p->m_textColour = 0x112233;
           p->m_backColour = 0x445566;
           p->m_patterns = "*.txt;*.文本";
           p->m_font.Append(font.data(), 60);
         }
         return p;
       },
       Layout().Word(1).Word(0).Word(1).Word(1).Word(1).Word(0).Word(0).Date(0).Date(0).Word(1).Word(0)
           .Word(0xFFFFFF).Run("").Word(0).bytes,
       Layout().Word(1).Word(1).Word(0).Word(0).Word(0).Word(1).Word(1).Date(after).Date(before).Word(5)
           .Word(0x112233).Word(0x445566).Run("*.txt;*.文本").Run(font).bytes,
       FileBoxCreate},
  };
  Host host;
  for (ArchiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveRecord(*c.make(false)), c.defaults) << "the default record";
    std::vector<uint8_t> bytes = SaveRecord(*c.make(true));
    EXPECT_EQ(bytes, c.changed) << "every archived field changed";
    // The loaded object is not compared field by field but saved again. That is enough because the
    // bytes have just been checked against the hand-made layout, so a field lost in loading comes
    // out as its default and differs.
    std::unique_ptr<CUnitProps> back = c.make(false);
    ASSERT_EQ(LoadUnitProps(back.get(), bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_EQ(SaveRecord(*back), bytes) << "loads field for field";

    // The intact record must create a unit first. Only then does a null result below point to the
    // damaged record and not to the other arguments, which stay the same.
    void* unit = CreateFrom(c.create, host.window, bytes);
    ASSERT_NE(unit, nullptr);
    DestroyWindow(HandleOf(unit));
    std::vector<uint8_t> newer = bytes;
    // The version is the first word, stored low byte first, so changing byte 0 from 1 to 2 turns
    // the whole word into 2.
    newer[0] = 2;
    EXPECT_EQ(CreateFrom(c.create, host.window, newer), nullptr) << "a later version";
    // Each proper prefix of at least one byte is tried, so the cut falls between fields as well as
    // inside a word, a date or a text. None of them may leave a half-filled unit behind.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
      EXPECT_EQ(CreateFrom(c.create, host.window, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), nullptr)
          << "cut at " << cut;
  }
  // Loading bounds the choices of outside data.
  std::vector<uint8_t> wild = Layout().Word(1).Byte('c').Word(99).Word(0).Word(0).Word(0).bytes;
  CDriverBoxProps drive;
  // Kind 99 is past the highest kind, 5. The load still succeeds and brings it down to 5, where a
  // wrong version or a cut record is refused outright.
  ASSERT_EQ(LoadUnitProps(&drive, wild.data(), static_cast<int>(wild.size())), 1);
  EXPECT_EQ(drive.m_kind, 5);
}

// ---- the drive box on the prefix's drives ----
namespace {
struct ComboItem {
  std::string text;
  char letter;
};
// CB_GETLBTEXT takes no buffer size and copies the whole text, so the buffer must be larger than
// the longest item. The drive letter is read from the item data and not parsed out of the text.
std::vector<ComboItem> Items(HWND combo) {
  std::vector<ComboItem> items;
  int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH + 40] = {};
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back({text, static_cast<char>(SendMessageA(combo, CB_GETITEMDATA, i, 0))});
  }
  return items;
}
std::string SelectedLetter(HWND combo) {
  // With nothing selected the message answers CB_ERR, which is negative, and the result is an
  // empty string.
  LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return item < 0 ? "" : std::string(1, static_cast<char>(SendMessageA(combo, CB_GETITEMDATA, item, 0)));
}
// This works out the expected list from the system, apart from the box. Bit 0 of GetLogicalDrives
// is A:, so C: is tested as bit 2. A wanted type of 0 takes the drives of all types.
std::string DrivesOfType(UINT wanted) {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = std::string(1, letter) + ":\\";
    if ((GetLogicalDrives() >> (letter - 'A') & 1) && (!wanted || GetDriveTypeA(root.c_str()) == wanted))
      letters += letter;
  }
  return letters;
}
}  // namespace

TEST(DriverBoxUnit, ListsTheDrivesAndTakesLettersAndKinds) {
  std::string started = CurrentDirectory();
  // The box chooses the current drive when it is created, so the current directory is fixed before
  // that and C: becomes the known answer.
  SetCurrentDirectoryA("C:\\windows");
  Host host;
  CDriverBoxProps props;
  void* unit = CreateFrom(DriverBoxCreate, host.window, SaveRecord(props), 24);
  ASSERT_NE(unit, nullptr);
  HWND combo = HandleOf(unit);
  auto* object = static_cast<CDriverBoxUnit*>(static_cast<CWnd*>(unit));
  EXPECT_EQ(ClassOf(combo), "ComboBox");

  std::string all;
  for (const ComboItem& item : Items(combo)) {
    all += item.letter;
    EXPECT_EQ(item.text.substr(0, 2), std::string(1, item.letter) + ":");
    UINT type = GetDriveTypeA((std::string(1, item.letter) + ":\\").c_str());
    // Nine bytes are a space and four double-byte characters in GBK. Only this part is compared
    // for a fixed disk, so more text may follow it, while a CD-ROM item must match as a whole.
    if (type == DRIVE_FIXED) EXPECT_EQ(item.text.substr(2, 9), " （硬盘）") << item.text;
    if (type == DRIVE_CDROM) EXPECT_EQ(item.text, std::string(1, item.letter) + ": （光驱）");
  }
  EXPECT_EQ(all, DrivesOfType(0)) << "every drive, in order";
  EXPECT_NE(all.find('C'), std::string::npos);
  EXPECT_EQ(SelectedLetter(combo), "C") << "the current drive";
  EXPECT_EQ(object->m_props.m_letter, 'C') << "stored outside design mode";

  // The rows run in order on one box. "z" is stored in upper case; of "c:\windows" only the drive
  // letter counts; "q" has no drive, so the selection and the stored letter are cleared; the empty
  // text then brings back the current drive from that cleared state. The machine must have a Z:
  // drive and no Q: drive.
  struct Case {
    const char* text;
    const char* selected;  // "" none
    char stored;
  } cases[] = {{"z", "Z", 'Z'}, {"c:\\windows", "C", 'C'}, {"q", "", 0}, {"", "C", 'C'}};
  for (const Case& c : cases) {
    std::string text = c.text;
    PropertyValue value = TextValue(text);
    EXPECT_EQ(DriverBoxSet(unit, DRIVE_LETTER, &value, nullptr), 0) << c.text;
    EXPECT_EQ(SelectedLetter(combo), c.selected) << c.text;
    EXPECT_EQ(object->m_props.m_letter, c.stored) << c.text;
    EXPECT_EQ(TextOf(DriverBoxGet, unit, DRIVE_LETTER), c.stored ? std::string(1, c.stored) : "C")
        << "no stored letter answers the current drive";
  }

  // Each kind shows only its drives; a kind without drives selects nothing and stores no letter.
  constexpr UINT kTypes[] = {0, DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_CDROM, DRIVE_REMOTE, DRIVE_RAMDISK};
  // The kind is an index into kTypes, so 2 asks for fixed disks and 3 for CD-ROM drives. Kind 9 is
  // stored as 5 and lists the same drives as 5. Where C: is not listed the letter becomes 0, and
  // the closing kind 0 shows that the current drive is picked again once it is back in the list.
  for (int kind : {2, 3, 5, 9, 0}) {
    PropertyValue value = WordValue(kind);
    EXPECT_EQ(DriverBoxSet(unit, DRIVE_KIND, &value, nullptr), 0);
    int clamped = kind > 5 ? 5 : kind;
    EXPECT_EQ(object->m_props.m_kind, clamped);
    std::string shown;
    for (const ComboItem& item : Items(combo)) shown += item.letter;
    std::string expected = DrivesOfType(kTypes[clamped]);
    EXPECT_EQ(shown, expected) << "kind " << kind;
    bool hasC = expected.find('C') != std::string::npos;
    EXPECT_EQ(SelectedLetter(combo), hasC ? "C" : "") << "kind " << kind;
    EXPECT_EQ(object->m_props.m_letter, hasC ? 'C' : 0) << "kind " << kind;
  }
  DestroyWindow(combo);

  // In design mode the list shows the choice, but the record keeps its letter.
  props.m_letter = 'Q';
  void* design = CreateFrom(DriverBoxCreate, host.window, SaveRecord(props), 24, 1);
  ASSERT_NE(design, nullptr);
  combo = HandleOf(design);
  object = static_cast<CDriverBoxUnit*>(static_cast<CWnd*>(design));
  EXPECT_EQ(SelectedLetter(combo), "") << "no Q: drive";
  EXPECT_EQ(object->m_props.m_letter, 'Q');
  std::string z = "z";
  PropertyValue value = TextValue(z);
  EXPECT_EQ(DriverBoxSet(design, DRIVE_LETTER, &value, nullptr), 0);
  EXPECT_EQ(SelectedLetter(combo), "Z");
  // The getter answers from the stored letter and not from the list, so after choosing Z: it still
  // gives Q. A missing drive in the record is kept here, where outside design mode it would be
  // cleared.
  EXPECT_EQ(TextOf(DriverBoxGet, design, DRIVE_LETTER), "Q");
  DestroyWindow(combo);
  SetCurrentDirectoryA(started.c_str());
}

// The drive fixture mounts R: as a CD-ROM drive: the CD-ROM kind lists it
// alone, by its letter and kind, and it can be chosen although the current
// drive is not listed.
TEST(DriverBoxUnit, ListsACdRomDriveByItsKind) {
  ASSERT_EQ(GetDriveTypeA("R:\\"), static_cast<UINT>(DRIVE_CDROM)) << "drive_mapping.sh mounts R:";
  std::string started = CurrentDirectory();
  SetCurrentDirectoryA("C:\\windows");
  Host host;
  CDriverBoxProps props;
  // The kind comes in with the record and not through the setter, so this covers the filter
  // applied while the box is being created.
  props.m_kind = 3;
  void* unit = CreateFrom(DriverBoxCreate, host.window, SaveRecord(props), 24);
  ASSERT_NE(unit, nullptr);
  HWND combo = HandleOf(unit);
  auto* object = static_cast<CDriverBoxUnit*>(static_cast<CWnd*>(unit));
  std::vector<ComboItem> items = Items(combo);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "R: （光驱）");
  EXPECT_EQ(items[0].letter, 'R');
  EXPECT_EQ(SelectedLetter(combo), "") << "C: is not a CD-ROM drive";
  EXPECT_EQ(object->m_props.m_letter, 0);

  std::string r = "r";
  PropertyValue value = TextValue(r);
  EXPECT_EQ(DriverBoxSet(unit, DRIVE_LETTER, &value, nullptr), 0);
  EXPECT_EQ(SelectedLetter(combo), "R");
  EXPECT_EQ(TextOf(DriverBoxGet, unit, DRIVE_LETTER), "R");
  // The list is refilled with all drives, C: among them, and C: is the current drive. The stored R
  // still wins, because the current drive is used only when no stored letter can be kept.
  value = WordValue(0);
  EXPECT_EQ(DriverBoxSet(unit, DRIVE_KIND, &value, nullptr), 0);
  EXPECT_EQ(SelectedLetter(combo), "R") << "still listed among all drives, still chosen";
  // A start index of -1 searches from the top. Comparing the found index with the selection proves
  // that the selected row is the one with R:'s text, whatever drives stand before it.
  EXPECT_EQ(static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("R: （光驱）"))),
            static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
  DestroyWindow(combo);
  SetCurrentDirectoryA(started.c_str());
}

// ---- the directory box in a temporary tree ----
namespace {
std::string ItemText(HWND tree, HTREEITEM item) {
  char text[MAX_PATH] = {};
  TVITEMA info{};
  info.mask = TVIF_TEXT | TVIF_HANDLE;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = MAX_PATH;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  return text;
}
// The tree as text: each item, "(" its children ")"; the selected one marked "*".
std::string Shape(HWND tree, HTREEITEM first) {
  std::string out;
  // A root C: with a selected child a that holds b and c comes out as "C:(a*(b,c))". Only items
  // already in the tree are seen: walking it this way opens no nodes.
  for (HTREEITEM at = first; at; at = TreeView_GetNextSibling(tree, at)) {
    if (!out.empty()) out += ",";
    out += ItemText(tree, at);
    if (TreeView_GetSelection(tree) == at) out += "*";
    if (HTREEITEM child = TreeView_GetChild(tree, at)) out += "(" + Shape(tree, child) + ")";
  }
  return out;
}
std::string Shape(HWND tree) { return Shape(tree, TreeView_GetRoot(tree)); }
std::string Chain(const std::string& path) {  // "C:\a\b" -> "C:(a(b"
  // The brackets stay open so the caller can add the children first and the closing ones after. It
  // works byte by byte, so the path must have no double-byte character ending in a backslash, and
  // no separator at its end.
  std::string out;
  for (char c : path) out += c == '\\' ? std::string("(") : std::string(1, c);
  return out;
}
// The search goes depth first and returns the first match, so a path component with the same text
// as a folder below it would be found instead. An empty level gives null.
HTREEITEM Find(HWND tree, HTREEITEM first, const std::string& text) {
  for (HTREEITEM at = first; at; at = TreeView_GetNextSibling(tree, at)) {
    if (ItemText(tree, at) == text) return at;
    if (HTREEITEM found = Find(tree, TreeView_GetChild(tree, at), text)) return found;
  }
  return nullptr;
}
// Selecting the item and sending Enter straight to the control needs no keyboard focus. A failed
// ASSERT here leaves only this function, and the test goes on to its own checks.
void Open(HWND tree, const std::string& text) {
  HTREEITEM item = Find(tree, TreeView_GetRoot(tree), text);
  ASSERT_NE(item, nullptr) << text;
  TreeView_SelectItem(tree, item);
  SendMessageA(tree, WM_KEYDOWN, VK_RETURN, 0);
}
}  // namespace

TEST(DirBoxUnit, BuildsTheChainAndNavigatesDownAndUp) {
  kotest::TempDir temp;
  // The folders are made out of order, so a sorted list cannot simply follow their creation. "c"
  // must come before its own sub-folders, because CreateDirectoryA makes one level at a time.
  for (const char* folder : {"b", "a", "c", "c\\deep", "c\\more"}) CreateDirectoryA(temp.Path(folder).c_str(), nullptr);
  CloseHandle(CreateFileA(temp.Path("file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  Host host;
  CDirBoxProps props;
  std::vector<uint8_t> data = SaveRecord(props);
  void* unit = CreateFrom(DirBoxCreate, host.window, data);
  ASSERT_NE(unit, nullptr);
  HWND tree = HandleOf(unit);
  EXPECT_EQ(ClassOf(tree), "SysTreeView32");
  EXPECT_EQ(TextOf(DirBoxGet, unit, DIR_DIRECTORY), CurrentDirectory()) << "starts at the current directory";
  EXPECT_TRUE(GetWindowLongA(tree, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << "border 1";

  std::string directory = temp.Path();
  PropertyValue value = TextValue(directory);
  EXPECT_EQ(DirBoxSet(unit, DIR_DIRECTORY, &value, nullptr), 0);
  std::string chain = Chain(temp.Path());
  // One closing bracket is needed for each separator in the path. For "C:\t\x" the chain is
  // "C:(t(x" and the whole shape becomes "C:(t(x*(a,b,c)))".
  std::string closing(std::count(chain.begin(), chain.end(), '('), ')');
  EXPECT_EQ(Shape(tree), chain + "*(a,b,c)" + closing) << "the path, then its sub-folders sorted, no files";

  Open(tree, "c");
  EXPECT_EQ(TextOf(DirBoxGet, unit, DIR_DIRECTORY), temp.Path("c"));
  EXPECT_EQ(Shape(tree), chain + "(c*(deep,more))" + closing) << "the siblings go";
  Open(tree, "c");
  EXPECT_EQ(Shape(tree), chain + "(c*(deep,more))" + closing) << "the current directory's own node: nothing";
  Open(tree, "more");
  EXPECT_EQ(TextOf(DirBoxGet, unit, DIR_DIRECTORY), temp.Path("c\\more"));

  // Higher up: the deeper components go and that folder's sub-folders show.
  HTREEITEM root = TreeView_GetRoot(tree);
  std::string drive = ItemText(tree, root);
  Open(tree, drive);
  // The item's text is only "C:", which as a path would mean the current folder on that drive, so
  // the separator has to be put back for the root.
  EXPECT_EQ(TextOf(DirBoxGet, unit, DIR_DIRECTORY), drive + "\\") << "a drive root keeps its separator";
  // The root handle was read before navigating up and must still be the selected item: the box
  // removes what lies below the root and leaves the node itself in place.
  EXPECT_EQ(TreeView_GetSelection(tree), root);
  EXPECT_NE(TreeView_GetChild(tree, root), nullptr);
  EXPECT_EQ(Find(tree, TreeView_GetChild(tree, root), "more"), nullptr);

  // Too long a directory is refused: the box stays where it was.
  std::string shape = Shape(tree);
  std::string longPath = "C:\\" + std::string(300, 'x');
  PropertyValue tooLong = TextValue(longPath);
  // The path has 303 characters, above MAX_PATH at 260. The setter answers 0 as it does for
  // success, so the refusal can be seen only in the unchanged directory and tree.
  EXPECT_EQ(DirBoxSet(unit, DIR_DIRECTORY, &tooLong, nullptr), 0);
  EXPECT_EQ(TextOf(DirBoxGet, unit, DIR_DIRECTORY), drive + "\\");
  EXPECT_EQ(Shape(tree), shape);

  // A GBK character whose trail byte is "\\" stays whole in its component.
  std::string gbk = "C:\\x\x81\\y";
  PropertyValue gbkValue = TextValue(gbk);
  DirBoxSet(unit, DIR_DIRECTORY, &gbkValue, nullptr);
  // 0x81 is a lead byte, so the backslash after it belongs to the character. Splitting at each
  // backslash byte would give one level too many. The test creates no such folder, yet its node is
  // expected: the chain comes from the text, not from the disk.
  EXPECT_EQ(Shape(tree), "C:(x\x81\\y*)");

  // Border and colours in place; re-created, the box starts at the current directory again.
  for (int border : {0, 3, 9}) {
    // Each border is taken with an answer of 0, so the window stays the same one. The last value,
    // 9, is above the highest border and is stored as 5.
    PropertyValue b = WordValue(border);
    EXPECT_EQ(DirBoxSet(unit, DIR_BORDER, &b, nullptr), 0);
  }
  EXPECT_EQ(static_cast<CDirBoxUnit*>(static_cast<CWnd*>(unit))->m_props.m_border, 5);
  HGLOBAL all = reinterpret_cast<HGLOBAL (__stdcall*)(void*)>(DirBoxGetInterface(UNIT_GET_ALL_DATA))(unit);
  // The memory is locked once for the start and once for the end of the range, which is why two
  // unlocks follow. The handle belongs to the caller, who frees it after copying.
  std::vector<uint8_t> saved(static_cast<uint8_t*>(GlobalLock(all)), static_cast<uint8_t*>(GlobalLock(all)) + GlobalSize(all));
  GlobalUnlock(all);
  GlobalUnlock(all);
  GlobalFree(all);
  DestroyWindow(tree);
  void* again = CreateFrom(DirBoxCreate, host.window, saved);
  ASSERT_NE(again, nullptr);
  // The box was last set to another folder, so the current directory here confirms that the saved
  // record carries no path.
  EXPECT_EQ(TextOf(DirBoxGet, again, DIR_DIRECTORY), CurrentDirectory());
  DestroyWindow(HandleOf(again));
}

// ---- the file box over real files ----
namespace {
// The names are joined in list order, so comparisons check the sorting too. LB_GETTEXT takes no
// buffer size, and MAX_PATH is enough for a file name.
std::string Listed(HWND list) {
  std::string out;
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out += (out.empty() ? "" : ",") + std::string(text);
  }
  return out;
}
// An existing file is emptied by CREATE_ALWAYS. The attributes are set separately after the handle
// is closed, and FILE_ATTRIBUTE_NORMAL stands for none of the others.
void Touch(const std::string& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  SetFileAttributesA(path.c_str(), attributes);
}
// The file must exist: for a missing path the system answers with all bits set, and any attribute
// would seem to be held.
bool Holds(const std::string& path, DWORD attribute) { return GetFileAttributesA(path.c_str()) & attribute; }
void SetWord(void* unit, int index, uint32_t word) {
  PropertyValue v = WordValue(word);
  FileBoxSet(unit, index, &v, nullptr);
}
// The text is often a temporary that is gone once this returns. Later answers from the getter can
// be right only if the unit has kept its own copy.
void SetText(void* unit, int index, const std::string& text) {
  PropertyValue v = TextValue(text);
  FileBoxSet(unit, index, &v, nullptr);
}
void SetDate(void* unit, int index, double date) {
  PropertyValue v{};
  // A date is the one value that fills both halves of PropertyValue. The eight bytes of the double
  // are copied as they are, with no conversion to a whole number.
  std::memcpy(&v, &date, 8);
  FileBoxSet(unit, index, &v, nullptr);
}
}  // namespace

TEST(FileBoxUnit, PatternsAttributesDatesAndTheKeptSelection) {
  kotest::TempDir temp;
  Touch(temp.Path("a.txt"));
  Touch(temp.Path("b.log"));
  Touch(temp.Path("ro.txt"), FILE_ATTRIBUTE_READONLY);
  Touch(temp.Path("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
  Touch(temp.Path("sys.txt"), FILE_ATTRIBUTE_SYSTEM);
  // Its name fits "*.txt", so this folder would show up in the lists below if the box told folders
  // from files by name or not at all.
  CreateDirectoryA(temp.Path("folder.txt").c_str(), nullptr);
  Host host;
  CFileBoxProps props;
  void* unit = CreateFrom(FileBoxCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  HWND list = HandleOf(unit);
  EXPECT_EQ(ClassOf(list), "ListBox");
  EXPECT_EQ(TextOf(FileBoxGet, unit, FILE_DIRECTORY), CurrentDirectory());
  SetText(unit, FILE_DIRECTORY, temp.Path());
  // Some file systems drop the hidden and system attributes. Both files then count as ordinary
  // ones, and the expected lists have to include them.
  bool dosAttributes = Holds(temp.Path("hidden.txt"), FILE_ATTRIBUTE_HIDDEN) &&
                       Holds(temp.Path("sys.txt"), FILE_ATTRIBUTE_SYSTEM);
  std::string visible = dosAttributes ? "a.txt,b.log,ro.txt" : "a.txt,b.log,hidden.txt,ro.txt,sys.txt";
  EXPECT_EQ(Listed(list), visible) << "defaults: no hidden or system files, no folders";

  // Overlapping patterns list a file once. Blanks, tabs and the A1A1 pair around a pattern are
  // trimmed, and an empty part is ignored, so " ; " counts as no pattern at all. The order follows
  // the names and not the patterns: "b.log ; a.txt" still lists a.txt first.
  struct PatternCase {
    const char* patterns;
    const char* listed;
  } patterns[] = {
      {"*.txt;*.TXT", dosAttributes ? "a.txt,ro.txt" : "a.txt,hidden.txt,ro.txt,sys.txt"},
      {"  b.log ; a.txt\t;", "a.txt,b.log"},
      {"\xA1\xA1*.log\xA1\xA1", "b.log"},
      {" ; ", visible.c_str()},
      {"none.*", ""},
  };
  for (const PatternCase& c : patterns) {
    SetText(unit, FILE_PATTERNS, c.patterns);
    EXPECT_EQ(Listed(list), c.listed) << "[" << c.patterns << "]";
  }
  SetText(unit, FILE_PATTERNS, "");

  if (!dosAttributes) {
    std::printf("[  SKIPPED ] hidden and system attributes: this file system does not keep them\n");
  } else {
    // The rows build on each other, each changing one switch from the state the row before left.
    // After the second row all five files show; the third takes out ro.txt and the fourth
    // hidden.txt.
    struct AttributeCase {
      int property;
      uint32_t value;
      const char* listed;
    } attributes[] = {
        {FILE_SHOW_HIDDEN, 1, "a.txt,b.log,hidden.txt,ro.txt"},
        {FILE_SHOW_SYSTEM, 1, "a.txt,b.log,hidden.txt,ro.txt,sys.txt"},
        {FILE_SHOW_READ_ONLY, 0, "a.txt,b.log,hidden.txt,sys.txt"},
        {FILE_SHOW_HIDDEN, 0, "a.txt,b.log,sys.txt"},
    };
    for (const AttributeCase& c : attributes) {
      SetWord(unit, c.property, c.value);
      EXPECT_EQ(Listed(list), c.listed) << "property " << c.property << " = " << c.value;
    }
    // Read-only and system files go back to their defaults here; the last row above has already
    // switched hidden files off.
    SetWord(unit, FILE_SHOW_READ_ONLY, 1);
    SetWord(unit, FILE_SHOW_SYSTEM, 0);
  }

  // Last-write limits: a limit equal to the file's time keeps it.
  FILETIME stamp;
  HANDLE file = CreateFileA(temp.Path("b.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  GetFileTime(file, nullptr, nullptr, &stamp);
  CloseHandle(file);
  // The box's own conversion supplies the limit, so it equals the file's date to the last bit. A
  // date worked out another way could differ by rounding and upset the cases of equality.
  double written = FileBoxDate(stamp);
  // Dates count days, so a stamp that was not read or not converted would end up far below this.
  // Stopping here keeps such a value from making the limits below meaningless.
  ASSERT_GT(written, 40000.0);
  const double second = 1.0 / 86400;
  // The other files were written at other moments, so only b.log, whose time was read, may take
  // part.
  SetText(unit, FILE_PATTERNS, "b.log");
  // A limit of 0 is no limit at all, so {written, 0} is not read as "before day 0". Moving a limit
  // one second past the file's time, in either direction, drops the file.
  struct DateCase {
    double after, before;
    bool listed;
  } dates[] = {{written, 0, true},           {written + second, 0, false}, {0, written, true},
               {0, written - second, false}, {written - second, written + second, true}};
  for (const DateCase& c : dates) {
    // Between these two calls the new lower limit is paired with the upper limit of the previous
    // row, so the list is read only after both are set.
    SetDate(unit, FILE_MODIFIED_AFTER, c.after);
    SetDate(unit, FILE_MODIFIED_BEFORE, c.before);
    EXPECT_EQ(Listed(list), c.listed ? "b.log" : "") << c.after - written << " " << c.before - written;
  }
  SetDate(unit, FILE_MODIFIED_AFTER, 0);
  SetDate(unit, FILE_MODIFIED_BEFORE, 0);
  SetText(unit, FILE_PATTERNS, "");

  // Property 1 cannot be set; a too long directory or search path is refused cleanly.
  SetText(unit, FILE_SELECTION, "a.txt");
  EXPECT_EQ(TextOf(FileBoxGet, unit, FILE_SELECTION), "");
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  SetText(unit, FILE_DIRECTORY, "C:\\" + std::string(300, 'x'));
  EXPECT_EQ(TextOf(FileBoxGet, unit, FILE_DIRECTORY), temp.Path());
  EXPECT_EQ(Listed(list), visible);
  SetText(unit, FILE_PATTERNS, std::string(300, '?') + ";a.txt");
  EXPECT_EQ(Listed(list), "a.txt") << "a search path beyond the system's limit matches nothing";
  SetText(unit, FILE_PATTERNS, "");

  // Only a changed multiple-selection switch asks for a new window.
  PropertyValue one = WordValue(1), zero = WordValue(0);
  EXPECT_EQ(FileBoxSet(unit, FILE_MULTIPLE, &zero, nullptr), 0);
  EXPECT_EQ(FileBoxSet(unit, FILE_MULTIPLE, &one, nullptr), 1);
  EXPECT_EQ(FileBoxSet(unit, FILE_MULTIPLE, &one, nullptr), 0);
  EXPECT_EQ(FileBoxSet(unit, FILE_MULTIPLE, &zero, nullptr), 1);
  DestroyWindow(list);
}

// ---- a program with these units, loaded by the runtime, driven by real input ----
namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kFiles = UnitId(3);     // single selection
constexpr uint32_t kMany = UnitId(4);      // multiple selection, "*.txt"
constexpr uint32_t kFolders = UnitId(5);   // directory box
constexpr uint32_t kDrives = UnitId(6);    // drive box

template <typename Props>
kobuild::Bytes PropertyBytes(Props& props) {
  std::vector<uint8_t> bytes = SaveRecord(props);
  return kobuild::Bytes(bytes.begin(), bytes.end());
}

// The image is built in memory in a fixed order: the handlers are emitted first, because the unit
// records need their code positions, then the records go into the window's template, and last the
// finished image is loaded. No window exists after this.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t own0 = kotest::EmitRecordingHandler(code, 0);
  int32_t own1 = kotest::EmitRecordingHandler(code, 1);
  int32_t gotFocus = kotest::EmitRecordingHandler(code, EVENT_GOT_FOCUS);
  int32_t lostFocus = kotest::EmitRecordingHandler(code, EVENT_LOST_FOCUS);
  // The entry code only returns. The scenario creates the window and its units itself, at a moment
  // it chooses.
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("文件组件", 30, 30, 640, 300));
  // All four units share the same four handlers, so the events can be told apart only by the
  // source recorded with each call.
  auto unit = [&](uint32_t type, const char* name, int x, int y, int width, int height, kobuild::Bytes data) {
    return kotest::UnitRecord(type, name, x, y, width, height, std::move(data),
                              {{0, own0}, {1, own1}, {EVENT_GOT_FOCUS, gotFocus}, {EVENT_LOST_FOCUS, lostFocus}});
  };
  CFileBoxProps single, many;
  many.m_multiple = 1;
  many.m_patterns = "*.txt";
  CDirBoxProps folders;
  CDriverBoxProps drives;
  w.records.addUnit(kFiles, unit(CORE_FILE_BOX, "甲", 10, 10, 140, 200, PropertyBytes(single)));
  w.records.addUnit(kMany, unit(CORE_FILE_BOX, "乙", 160, 10, 140, 200, PropertyBytes(many)));
  w.records.addUnit(kFolders, unit(CORE_DIR_BOX, "丙", 310, 10, 200, 200, PropertyBytes(folders)));
  w.records.addUnit(kDrives, unit(CORE_DRIVE_BOX, "丁", 520, 10, 100, 24, PropertyBytes(drives)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

WindowRecord* Window() { return kotest::LoadedWindow(kWindow); }
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// Through the runtime a unit's own properties are numbered after the common ones, so the index is
// shifted here, while the direct getters above take it unshifted. A null text becomes empty here,
// not "(null)".
std::string GetText(uint32_t unit, int own) {
  auto* text = reinterpret_cast<const char*>(
      static_cast<uintptr_t>(theApp.GetUnitProperty(kWindow, unit, kCommonPropertyCount + own, 0)));
  return text ? text : "";
}
void Set(uint32_t unit, int own, const std::string& text) {
  theApp.SetUnitProperty(kWindow, unit, kCommonPropertyCount + own, 0, reinterpret_cast<uint32_t>(text.c_str()), 0);
}

// The mouse at a point of the window's client area, through the system's input queue.
void MouseAt(HWND window, POINT at) { ASSERT_TRUE(kotest::MovePointer(window, at)) << at.x << "," << at.y; }
void Press(std::initializer_list<DWORD> flags) { kotest::PostButtons(flags); }
// Posted input only lies in the queue until messages are handled. Checking a result without this
// pause would look at the state before the click or key.
void Settle() { kotest::PumpPaintsFor(150); }
void PointAtItem(HWND list, int item) {
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  MouseAt(list, {r.left + 10, (r.top + r.bottom) / 2});
}
// A click, or a double click that no earlier click can pair with.
void ClickItem(HWND list, int item, bool twice = false) {
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
  POINT at{r.left + 10, (r.top + r.bottom) / 2};
  EXPECT_TRUE(twice ? kotest::DoubleClickPointer(list, at) : kotest::ClickPointer(list, at)) << at.x << "," << at.y;
  Settle();
}
// Only events 0 and 1 are compared, as the focus events that clicks bring along are recorded too.
// The record is not cleared here, so rows add up until a test clears it.
testing::AssertionResult Raised(std::vector<kotest::Row> rows) {
  return kotest::Matches(rows, kotest::HandlerCalls().Only({0, 1}));
}
kotest::Row From(uint32_t unit, uint32_t event) { return kotest::FromSource(kWindow, unit, {{event, kotest::kArgs}})[0]; }
}  // namespace

SCENARIO(FileUnits, SelectionNavigationAndDrivesFromRealInput) {
  kotest::TempDir temp;
  for (const char* file : {"a.txt", "b.txt", "c.log"}) Touch(temp.Path(file));
  for (const char* folder : {"sub1", "sub2", "empty"}) CreateDirectoryA(temp.Path(folder).c_str(), nullptr);
  std::string started = CurrentDirectory();
  LoadProgram();  // it enters the program's folder
  // Loading has changed the current directory, and the boxes read it when they are created. It
  // must therefore be set between these two calls.
  SetCurrentDirectoryA(temp.Path().c_str());
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND form = FindWindowA("QZWindow", "文件组件");
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  HWND files = UnitWindow(kFiles), many = UnitWindow(kMany), folders = UnitWindow(kFolders),
       drives = UnitWindow(kDrives);
  ASSERT_TRUE(files && many && folders && drives);
  Settle();
  EXPECT_EQ(Listed(files), "a.txt,b.txt,c.log") << "the current directory";
  EXPECT_EQ(GetText(kFiles, FILE_DIRECTORY), temp.Path());

  // A click selects and raises event 0; a double click raises event 1.
  kotest::HandlerCalls().Clear();
  // Sorted, the list is a.txt, b.txt, c.log, so index 1 is b.txt.
  ClickItem(files, 1);
  EXPECT_EQ(GetText(kFiles, FILE_SELECTION), "b.txt");
  EXPECT_TRUE(Raised({From(kFiles, 0)}));
  ClickItem(files, 1, true);
  // The double click's first release is a click of its own: event 0, then event 1.
  EXPECT_TRUE(Raised({From(kFiles, 0), From(kFiles, 0), From(kFiles, 1)}));
  Set(kFiles, FILE_PATTERNS, "*.txt");
  EXPECT_EQ(SendMessageA(files, LB_GETCURSEL, 0, 0), 1) << "still listed, still selected";
  EXPECT_EQ(GetText(kFiles, FILE_SELECTION), "b.txt");
  // Now only c.log is listed. The selection is kept by name, so with b.txt gone both the name and
  // the selection are cleared and do not pass to another row.
  Set(kFiles, FILE_PATTERNS, "*.log");
  EXPECT_EQ(GetText(kFiles, FILE_SELECTION), "");
  EXPECT_EQ(SendMessageA(files, LB_GETCURSEL, 0, 0), LB_ERR);

  // Extended selection: a click and a control click; the names survive a refill.
  kotest::HandlerCalls().Clear();
  ClickItem(many, 0);
  // Control goes down once the pointer is still: the display's own events
  // from the move would give the system its state of the key again.
  PointAtItem(many, 1);
  kotest::PostKey(VK_CONTROL, false);
  Press({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  // Control has to be released again, or the system would treat later clicks and keys as control
  // clicks and control keys.
  kotest::PostKey(VK_CONTROL, true);
  Settle();
  EXPECT_EQ(GetText(kMany, FILE_SELECTION), "a.txt;b.txt");
  EXPECT_TRUE(Raised({From(kMany, 0), From(kMany, 0)}));
  Set(kMany, FILE_PATTERNS, "*.*");
  EXPECT_EQ(Listed(many), "a.txt,b.txt,c.log");
  // The names are joined with ";" in list order. The refill adds c.log, and the two selected names
  // are selected anew in the list itself, as the count below confirms.
  EXPECT_EQ(GetText(kMany, FILE_SELECTION), "a.txt;b.txt");
  EXPECT_EQ(SendMessageA(many, LB_GETSELCOUNT, 0, 0), 2);

  // A click in an empty file box raises nothing.
  Set(kFiles, FILE_DIRECTORY, temp.Path("empty"));
  EXPECT_EQ(Listed(files), "");
  kotest::HandlerCalls().Clear();
  MouseAt(files, {20, 20});
  Press({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  Settle();
  EXPECT_TRUE(Raised({}));

  // A double click on a sub-folder goes there.
  HTREEITEM sub2 = Find(folders, TreeView_GetRoot(folders), "sub2");
  ASSERT_NE(sub2, nullptr);
  // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it is about to
  // fill. TRUE asks for the text alone, so the middle of the result lies on the label and not on
  // the indentation.
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = sub2;
  SendMessageA(folders, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_TRUE(kotest::DoubleClickPointer(folders, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  Settle();
  EXPECT_EQ(GetText(kFolders, DIR_DIRECTORY), temp.Path("sub2"));
  // One row is expected: the clicks that make up the double click raise nothing of their own here,
  // unlike those in the file box.
  EXPECT_TRUE(Raised({From(kFolders, 0)}));
  EXPECT_EQ(Find(folders, TreeView_GetRoot(folders), "sub1"), nullptr) << "its siblings go";
  kotest::SaveScreenshot(form, "file_units_form.bmp");
  // The path components show the blue folder of bitmap 1031, left of their texts.
  RECT rootText{};
  *reinterpret_cast<HTREEITEM*>(&rootText) = TreeView_GetRoot(folders);
  SendMessageA(folders, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rootText));
  RECT client;
  GetClientRect(folders, &client);
  kotest::PixelGrid pixels(client.right, client.bottom);
  kotest::CaptureClient(folders, pixels);
  // The text rectangle begins where the label begins, so the strip from the left edge up to it
  // holds the item's image. Its height is the root's row.
  RECT icon{0, rootText.top, rootText.left, rootText.bottom};
  // A lower bound leaves room for details of the drawing. The magenta check must be exact, because
  // a single such pixel would mean the background was drawn.
  EXPECT_GT(pixels.Count(icon, RGB(0x60, 0x90, 0xE0)), 20) << "the path image";
  EXPECT_EQ(pixels.Count(icon, RGB(0xFF, 0, 0xFF)), 0) << "magenta is clear";

  // The drive box: a drive chosen from the open list is stored and raises event 0.
  // Keys go to the foreground window's focus: the form must be in front, and
  // the list must still be open when Enter comes (another program taking the
  // activation closes it, and the arrow key then only moves the closed box's
  // selection): such a disturbed try is put back and made again.
  int before = -1, chosen = -1;
  bool listStayedOpen = false;
  for (int attempt = 0; attempt < 3 && !listStayedOpen; ++attempt) {
    SetForegroundWindow(form);
    EXPECT_TRUE(kotest::PumpUntil([&] { return GetForegroundWindow() == form; }, 3000));
    SetFocus(drives);
    EXPECT_TRUE(kotest::PumpUntil([&] { return GetFocus() == drives; }, 3000));
    // Clearing inside the loop drops the events of a disturbed try, so the final check sees only
    // those of the try that worked.
    kotest::HandlerCalls().Clear();
    SendMessageA(drives, CB_SHOWDROPDOWN, TRUE, 0);
    Settle();
    before = static_cast<int>(SendMessageA(drives, CB_GETCURSEL, 0, 0));
    int count = static_cast<int>(SendMessageA(drives, CB_GETCOUNT, 0, 0));
    ASSERT_GE(count, 2) << "C: and Z: at least";
    // The arrow goes down except on the last drive, where it goes up. With 3 drives and index 2
    // selected, Down would change nothing; with at least two drives one of the keys does move the
    // choice.
    kotest::PostKeys({static_cast<WORD>(before + 1 < count ? VK_DOWN : VK_UP)});
    Settle();
    listStayedOpen = SendMessageA(drives, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (!listStayedOpen) {
      // CB_SETCURSEL sends no selection notice to the parent, so putting the choice back raises no
      // event.
      SendMessageA(drives, CB_SETCURSEL, before, 0);
      continue;
    }
    kotest::PostKeys({VK_RETURN});
    Settle();
  }
  ASSERT_TRUE(listStayedOpen) << "the drive list closed under every try";
  chosen = static_cast<int>(SendMessageA(drives, CB_GETCURSEL, 0, 0));
  EXPECT_NE(chosen, before);
  std::string letter(1, static_cast<char>(SendMessageA(drives, CB_GETITEMDATA, chosen, 0)));
  EXPECT_EQ(GetText(kDrives, DRIVE_LETTER), letter);
  EXPECT_TRUE(Raised({From(kDrives, 0)}));

  // Each unit reports the focus from its control's own notices.
  SetForegroundWindow(form);
  SetFocus(form);
  Settle();
  kotest::HandlerCalls().Clear();
  for (HWND window : {files, folders, drives}) {
    SetFocus(window);
    Settle();
  }
  // No focus at all ends the walk: the form given the focus would hand it
  // on to the unit it last saw focused (a unit of the walk when the form
  // lost its activation on the way, as it may while the machine is loaded).
  SetFocus(nullptr);
  Settle();
  EXPECT_TRUE(kotest::Matches(kotest::FocusThrough(kWindow, {kFiles, kFolders, kDrives}),
                              kotest::HandlerCalls().Only({kotest::kGotFocus, kotest::kLostFocus})));

  kotest::ParkPointer();
  DestroyWindow(form);
  // Windows does not remove a folder that is a process's current directory, so the test steps out
  // of the temporary one before temp goes out of scope.
  SetCurrentDirectoryA(started.c_str());
}

// ---- kobuild's statements for these units ----
namespace {
// Each statement describes the unit on the line above it. The filebox statement of unit 5 is split
// over two literals without a line break and is still one line. Unit 6 has a bare filebox, which
// must give the default record.
const char kFileUnitsDescription[] =
    "entry start\n"
    "start: ret\n"
    "window 1 2 0 0 300 200\n"
    "unit 3 25 \"甲\" 0 0 100 24\n"
    "drivebox drive \"d\" kind 3 text-colour 255 back 65280\n"
    "unit 4 26 \"乙\" 0 30 100 100\n"
    "dirbox border 4 back 255\n"
    "unit 5 27 \"丙\" 0 140 100 100\n"
    "filebox multiple 1 patterns \"*.txt; *.log\" normal 0 archive 0 read-only 0 system 1 hidden 1 "
    "after 45000 before 46000 border 5 text-colour 255 back 65280\n"
    "unit 6 27 \"丁\" 0 250 100 100\n"
    "filebox\n";

// The record's length stands in the four bytes before it and counts from the record's start, so
// the property data runs from its own position to record + length. An unknown unit or one without
// data gives an empty vector, which fails the comparison and does not crash.
std::vector<uint8_t> RecordData(uint32_t unit) {
  uint8_t* record = Window()->units.Find(unit);
  if (!record) return {};
  uint8_t* data = LocatePropertyData(record);
  uint32_t length = 0;
  std::memcpy(&length, record - 4, 4);
  return data ? std::vector<uint8_t>(data, record + length) : std::vector<uint8_t>{};
}
}  // namespace

SCENARIO(FileUnits, KobuildStatementsLoadFieldForField) {
  // No window is created: the loaded records are compared directly with what SaveRecord writes for
  // the same fields. The drive "d" in the description must arrive as 'D'.
  theApp.LoadImage(Place(kobuild::ParseDescription(kFileUnitsDescription, "files.kod").build()), 0, nullptr);
  CDriverBoxProps drive;
  drive.m_letter = 'D';
  drive.m_kind = 3;
  drive.m_textColour = 255;
  drive.m_backColour = 65280;
  EXPECT_EQ(RecordData(UnitId(3)), SaveRecord(drive));
  CDirBoxProps dir;
  dir.m_border = 4;
  dir.m_backColour = 255;
  EXPECT_EQ(RecordData(UnitId(4)), SaveRecord(dir));
  CFileBoxProps file;
  file.m_multiple = 1;
  file.m_patterns = "*.txt; *.log";
  file.m_showNormal = file.m_showArchive = file.m_showReadOnly = 0;
  file.m_showSystem = file.m_showHidden = 1;
  file.m_modifiedAfter = 45000;
  file.m_modifiedBefore = 46000;
  file.m_border = 5;
  file.m_textColour = 255;
  file.m_backColour = 65280;
  EXPECT_EQ(RecordData(UnitId(5)), SaveRecord(file));
  CFileBoxProps defaults;
  EXPECT_EQ(RecordData(UnitId(6)), SaveRecord(defaults));
}

TEST(FileUnitStatements, BadKeysAndValuesNameTheLine) {
  const std::string head = "window 1 2 0 0 300 200\nunit 3 27 \"x\" 0 0 10 10\n";
  // Each text is paired with words its error must contain. The numbers tried are one past the
  // limit: 2 for a switch, 6 for a border or a kind. A statement for the wrong unit type, a second
  // one for the same unit and a key without a value are refused too. The directory is no key of
  // dirbox, just as its record holds none.
  kotest::ExpectRefused({
      {head + "filebox colour 1\n", "unknown filebox property colour"},
      {head + "filebox multiple 2\n", "not within 0-1"},
      {head + "filebox border 6\n", "not within 0-5"},
      {head + "filebox patterns 5\n", "quoted text"},
      {head + "filebox hidden\n", "expected: filebox"},
      {head + "filebox\nfilebox hidden 1\n", "already described"},
      {head + "drivebox kind 1\n", "drivebox describes the drivebox unit"},
      {"window 1 2 0 0 300 200\nunit 3 25 \"x\" 0 0 10 10\ndrivebox drive \"cd\"\n", "one letter"},
      {"window 1 2 0 0 300 200\nunit 3 25 \"x\" 0 0 10 10\ndrivebox kind 6\n", "not within 0-5"},
      {"window 1 2 0 0 300 200\nunit 3 26 \"x\" 0 0 10 10\ndirbox back\n", "expected: dirbox"},
      {"window 1 2 0 0 300 200\nunit 3 26 \"x\" 0 0 10 10\ndirbox directory \"C:\\\\\"\n",
       "unknown dirbox property directory"},
  });
}
