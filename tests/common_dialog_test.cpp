// The common dialog and ko_OpenDlg: the archive, the setters, and the
// system's open, save and font dialogs driven by a second thread as a user
// would (the dialog found, a file name filled in or a font kept, OK or
// Cancel); the dialogs are owned by the form, which they disable. Help:
// the file gate and the form's help-open flag (no help viewer is asserted).
#include <windows.h>
#include <dlgs.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "common_dlg_unit.h"
#include "core_data_types.h"
#include "description_errors.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "thread_dialog.h"
#include "unit_archive_bytes.h"
#include "win_form_unit.h"

using namespace kotest::slots;

namespace {
// Checks the common dialog unit from its saved record up to the dialogs a user sees. The first
// tests compare records byte for byte, call the unit's functions directly and have kobuild write
// the record from text. The scenarios put a record into a small program with LoadProgram, which
// must run before the helpers that look up the form or the unit, then call the command and read
// what it stored from the unit's properties.
enum : int { kOpenDlg = 233 };
// The functions are fetched by code and the compiler cannot check the casts, so the type here must
// match the code it is fetched with.
const auto Create = reinterpret_cast<UnitCreateFn>(CommonDlgGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(CommonDlgGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(CommonDlgGetInterface(UNIT_GET_PROPERTY));

std::vector<uint8_t> Save(CUnitProps& props) { return kotest::SaveRecord(props); }
}  // namespace

TEST(CommonDlgProps, ArchiveInItsOrderAndSetters) {
  CCommonDlgProps p;
  kotest::Layout d;
  // The defaults: version 1, then 15 words, of which just the must-exist, overwrite-prompt and
  // path-must-exist flags are 1; the seven texts after them are empty.
  d.Word(1).Word(0).Word(0).Word(0).Word(1).Word(1).Word(1).Word(0);
  d.Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0);
  for (int i = 0; i < 7; ++i) d.Run("");
  EXPECT_EQ(Save(p), d.bytes);

  int32_t* words[] = {&p.m_kind, &p.m_filterIndex, &p.m_createPrompt, &p.m_fileMustExist, &p.m_overwritePrompt,
                      &p.m_pathMustExist, &p.m_noChangeDir, reinterpret_cast<int32_t*>(&p.m_fontColour), &p.m_bold,
                      &p.m_italic, &p.m_strikeOut, &p.m_underline, &p.m_pointSize, &p.m_helpCommand,
                      &p.m_helpContext};
  kotest::Layout a;
  a.Word(1);
  // The fields get different numbers so that two swapped ones show: the filter index is 101, the
  // help context 114. Kind (entry 0) and help command (entry 13) get 2 and 5 instead, inside their
  // ranges 0-3 and 0-5.
  for (int i = 0; i < 15; ++i) {
    *words[i] = i == 0 ? 2 : i == 13 ? 5 : 100 + i;
    a.Word(static_cast<uint32_t>(*words[i]));
  }
  CString* texts[] = {&p.m_title, &p.m_fileName, &p.m_filter, &p.m_initialDir, &p.m_defaultExt, &p.m_faceName,
                      &p.m_helpFile};
  for (int i = 0; i < 7; ++i) {
    *texts[i] = CString("文") + static_cast<char>('a' + i);
    a.Run(static_cast<const char*>(*texts[i]));
  }
  EXPECT_EQ(Save(p), a.bytes) << "version; the words 0, 4, 7-16, 18, 20, 21; the texts 1, 2, 3, 5, 6, 17, 19";
  CCommonDlgProps back;
  ASSERT_EQ(LoadUnitProps(&back, a.bytes.data(), static_cast<int>(a.bytes.size())), 1);
  EXPECT_EQ(Save(back), a.bytes);

  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  std::vector<uint8_t> newer = a.bytes;
  // Byte 0 is the low byte of the version word, so this makes the record version 2, which Create
  // must refuse.
  newer[0] = 2;
  EXPECT_EQ(Create(newer.data(), static_cast<int>(newer.size()), 0, host, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
            nullptr);
  // Any shorter length must be refused, whether it cuts a word or a text. The loop starts at 1
  // because no data with length 0 is valid, as the next call to Create shows.
  for (size_t cut = 1; cut < a.bytes.size(); ++cut)
    EXPECT_EQ(Create(a.bytes.data(), static_cast<int>(cut), 0, host, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
              nullptr)
        << "cut at " << cut;

  void* unit = Create(nullptr, 0, 0, host, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0);
  ASSERT_NE(unit, nullptr);
  char className[32] = {};
  GetClassNameA(static_cast<CWnd*>(unit)->m_hWnd, className, sizeof className);
  EXPECT_STREQ(className, "_OV_CommonDlg");
  // Out-of-range kinds, filter indexes, point sizes and help commands go to the nearest limit
  // (kind 9 to 3, point size -12 to 0), while the help context and the bold word are stored as
  // given: -7 stays negative and 2 is not turned into 1.
  struct Case {
    int index;
    int32_t value, stored;
  } cases[] = {
      {DLG_KIND, 9, 3},         {DLG_KIND, -1, 0},           {DLG_FILTER_INDEX, -3, 0}, {DLG_FILTER_INDEX, 4, 4},
      {DLG_POINT_SIZE, -12, 0}, {DLG_POINT_SIZE, 12, 12},    {DLG_HELP_COMMAND, 9, 5},  {DLG_HELP_CONTEXT, -7, -7},
      {DLG_FONT_COLOUR, 0x123456, 0x123456}, {DLG_BOLD, 2, 2},
  };
  for (const Case& c : cases) {
    PropertyValue v{static_cast<uint32_t>(c.value), 0};
    EXPECT_EQ(SetProperty(unit, c.index, &v, nullptr), 0);
    PropertyValue read{};
    GetProperty(unit, c.index, &read);
    EXPECT_EQ(static_cast<int32_t>(read.value), c.stored) << c.index << " set to " << c.value;
  }
  DestroyWindow(static_cast<CWnd*>(unit)->m_hWnd);
  DestroyWindow(host);
}

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kDialog = UnitId(3);
constexpr uint32_t kButton = UnitId(4);

// Builds, loads and opens a program with one form. The form goes in first, so it is unit 0 of the
// loaded window, which the help scenario relies on. A failed ASSERT leaves this function, not the
// scenario that called it.
void LoadProgram(CCommonDlgProps& props) {
  ImageBuilder b = kotest::NewProgram(0);
  b.code().ret();
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), kotest::FormRecord("对话框", 40, 40, 300, 200));
  kobuild::UnitRecordSpec dialog;
  dialog.typeCode = CORE_COMMON_DIALOG;
  dialog.name = "通用对话框1";
  dialog.width = dialog.height = 32;
  std::vector<uint8_t> bytes = Save(props);
  dialog.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
  w.records.addUnit(kDialog, dialog);
  kobuild::UnitRecordSpec button;
  button.typeCode = CORE_BUTTON;
  button.name = "按钮1";
  button.width = 80;
  button.height = 24;
  button.flags = kUnitVisible;
  w.records.addUnit(kButton, button);
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

ValueSlot Ref(uint32_t unit, TypeCode type) { return UnitRef(kWindow, unit, type); }
CCommonDlgUnit* Unit() { return LiveUnitOf<CCommonDlgUnit>(kotest::UnitObjectOf(kWindow, kDialog)); }
HWND Form() { return FindWindowA("QZWindow", "对话框"); }

// Filled by the second thread and read after it has been joined, hence no lock. formEnabled starts
// as true so that the check for a disabled form fails if no dialog was ever found.
struct Seen {
  HWND owner = nullptr;
  bool formEnabled = true;
  std::string text;  // what the dialog showed that the case reads
};

// Runs ko_OpenDlg while a second thread answers the dialog with `answer`
// (which gets the dialog) and records its owner and the form's state.
int OpenWith(const std::function<void(HWND, Seen&)>& answer, Seen& seen) {
  // Taken before the thread starts, because the dialog belongs to the thread that runs the
  // command; inside the lambda the call would give the other thread's id.
  DWORD self = GetCurrentThreadId();
  std::thread user([&] {
    HWND dialog = kotest::WaitForThreadDialog(self);
    if (!dialog) return;
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.formEnabled = IsWindowEnabled(Form()) != FALSE;
    Sleep(200);
    answer(dialog, seen);
  });
  // Does not return until the dialog is closed, which is why the answer needs a thread of its own.
  // The join after it makes sure that seen is complete and that no captured reference outlives
  // this call.
  int result = AsInt(Call(kOpenDlg, {Ref(kDialog, CORE_COMMON_DIALOG)}));
  user.join();
  return result;
}

void Press(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
std::string ItemText(HWND dialog, int id) {
  char text[MAX_PATH] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}
// The unit's own properties follow the common ones, so own index 0 is property
// kCommonPropertyCount. The value is the address of the text, with null read as empty.
std::string TextProperty(int own) {
  auto* text = reinterpret_cast<const char*>(
      static_cast<uintptr_t>(theApp.GetUnitProperty(kWindow, kDialog, kCommonPropertyCount + own, 0)));
  return text ? text : "";
}
}  // namespace

// kobuild's commondlg statement: every key lands in its field.
TEST(CommonDlgProps, KobuildWritesTheRecordFieldForField) {
  const std::string head = "window 1 2 0 0 300 200\nunit 3 31 \"对话框\" 0 0 10 10\n";
  kobuild::Bytes image = kotest::DescribedImage(
      head +
      "commondlg kind 2 title \"标题\" file \"a.txt\" filter \"文本|*.txt\" filter-index 2 dir \"C:\\\\temp\" "
      "ext \"txt\" create-prompt 1 must-exist 0 overwrite-prompt 0 path-must-exist 0 keep-dir 1 "
      "font-colour 0x112233 bold 1 italic 1 strike-out 1 underline 1 face \"宋体\" size 12 help-file \"h.hlp\" "
      "help-command 5 help-context 77\n"
      "unit 4 31 \"默认\" 0 0 10 10\n"
      "commondlg filter-index 3\n");
  // Differs from the defaults in all fields, so a key that is read but not stored shows up; that
  // is why the three flags that default to 1 are set to 0.
  CCommonDlgProps every;
  every.m_kind = 2;
  every.m_title = "标题";
  every.m_fileName = "a.txt";
  every.m_filter = "文本|*.txt";
  every.m_filterIndex = 2;
  every.m_initialDir = "C:\\temp";
  every.m_defaultExt = "txt";
  every.m_createPrompt = 1;
  every.m_fileMustExist = 0;
  every.m_overwritePrompt = 0;
  every.m_pathMustExist = 0;
  every.m_noChangeDir = 1;
  every.m_fontColour = 0x112233;
  every.m_bold = every.m_italic = every.m_strikeOut = every.m_underline = 1;
  every.m_faceName = "宋体";
  every.m_pointSize = 12;
  every.m_helpFile = "h.hlp";
  every.m_helpCommand = 5;
  every.m_helpContext = 77;
  EXPECT_TRUE(kotest::HoldsRecord(image, every)) << "every key";
  CCommonDlgProps one;
  one.m_filterIndex = 3;
  EXPECT_TRUE(kotest::HoldsRecord(image, one)) << "one key, the rest at the defaults";
}

TEST(CommonDlgProps, KobuildRefusesBadKeysAndValues) {
  const std::string head = "window 1 2 0 0 300 200\nunit 3 31 \"x\" 0 0 10 10\n";
  // Where the setter brings a kind that is too large down to 3, kobuild refuses it. The last row
  // puts the statement after a unit of another type, 11 instead of 31.
  kotest::ExpectRefused({
      {head + "commondlg flags 1\n", "unknown commondlg property flags (kind, title, file, filter"},
      {head + "commondlg kind 4\n", "kind is 0-3"},
      {head + "commondlg help-command 6\n", "help-command is 0-5"},
      {head + "commondlg must-exist 2\n", "must-exist is 0-1"},
      {head + "commondlg title 5\n", "expected a quoted text"},
      {head + "commondlg size big\n", "not a number"},
      {"window 1 2 0 0 300 200\nunit 3 11 \"x\" 0 0 10 10\ncommondlg kind 1\n",
       "commondlg describes the commondlg unit just written"},
  });
}

SCENARIO(CommonDialog, FileDialogsOwnedByTheFormGiveThePath) {
  kotest::TempDir temp;
  CCommonDlgProps props;
  props.m_kind = DLG_SAVE_FILE;
  props.m_title = "保存为";
  // Two pairs of label and pattern; the empty part, blanks and line break after them must not
  // become a third entry.
  props.m_filter = "文本|*.txt|全部|*.*||  \r\n";
  props.m_filterIndex = -3;
  props.m_initialDir = temp.Path().c_str();
  LoadProgram(props);
  // Must not exist yet: the overwrite prompt is on by default, and a second box would have nobody
  // to answer it.
  std::string chosen = temp.Path("新文件.txt");
  Seen seen;
  int answer = OpenWith(
      [&](HWND dialog, Seen& s) {
        s.text = ItemText(dialog, IDOK - IDOK) + "|" + std::to_string(SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0)) +
                 "|" + std::to_string(SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0));
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        s.text += std::string("|") + title;
        // The file name field is edt1 or cmb13 depending on the style of the dialog; setting the
        // text of a control that is not there does nothing.
        SetDlgItemTextA(dialog, edt1, chosen.c_str());
        SetDlgItemTextA(dialog, cmb13, chosen.c_str());
        Press(dialog, IDOK);
      },
      seen);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(seen.owner, Form()) << "owned by the unit's form";
  EXPECT_FALSE(seen.formEnabled) << "the form is disabled while the dialog runs";
  // The selection counts from zero, so 0 means that the stored filter index -3 led to the first
  // entry.
  EXPECT_EQ(seen.text, "|2|0|保存为") << "two filter pairs, the first chosen, the title";
  EXPECT_TRUE(IsWindowEnabled(Form()));
  EXPECT_EQ(TextProperty(DLG_FILE_NAME), chosen);

  // Cancel changes nothing.
  kotest::SetOwnWord(kWindow, kDialog, DLG_KIND, DLG_OPEN_FILE);
  EXPECT_EQ(OpenWith([](HWND dialog, Seen&) { Press(dialog, IDCANCEL); }, seen), 0);
  EXPECT_EQ(TextProperty(DLG_FILE_NAME), chosen);
}

SCENARIO(CommonDialog, FontDialogStartsFromTheFontAndGivesItBack) {
  CCommonDlgProps props;
  props.m_kind = DLG_FONT;
  props.m_faceName = "NSimSun";
  props.m_pointSize = 12;
  props.m_bold = 1;
  props.m_fontColour = 0x0000FF;
  LoadProgram(props);
  // The sizes below hold at 96 dots per inch: 12 points are 12 * 96 / 72 = 16 pixels, and 16 * 72
  // / 96 gives 12 again.
  ASSERT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 96);
  Seen seen;
  int answer = OpenWith(
      [](HWND dialog, Seen& s) {
        s.text = ItemText(dialog, cmb1) + "|" + ItemText(dialog, cmb3);
        Press(dialog, IDOK);
      },
      seen);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(seen.owner, Form());
  EXPECT_FALSE(seen.formEnabled);
  EXPECT_EQ(seen.text, "NSimSun|12") << "started from the face and 12 points (height -16)";
  EXPECT_EQ(TextProperty(DLG_FACE_NAME), "NSimSun");
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kDialog, DLG_POINT_SIZE), 12) << "16 pixels back to 12 points";
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kDialog, DLG_BOLD), 1);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kDialog, DLG_FONT_COLOUR), 0x0000FF);

  kotest::SetOwnWord(kWindow, kDialog, DLG_POINT_SIZE, 20);
  EXPECT_EQ(OpenWith([](HWND dialog, Seen&) { Press(dialog, IDCANCEL); }, seen), 0);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kDialog, DLG_POINT_SIZE), 20) << "cancel changes nothing";
}

SCENARIO(CommonDialog, HelpNeedsAFileAndKeepsTheFormsFlag) {
  CCommonDlgProps props;
  props.m_kind = DLG_HELP;
  LoadProgram(props);
  // The form's own record, at index 0 because LoadProgram added it first; its block leads to the
  // live object that holds the flag.
  uint8_t* own = kotest::LoadedWindow(kWindow)->units.GetAt(0);
  auto* form = LiveUnitOf<CWinFormUnit>(reinterpret_cast<void*>(UnitRecordView(own).block.Object()));
  ASSERT_NE(form, nullptr);
  ValueSlot dialog = Ref(kDialog, CORE_COMMON_DIALOG);
  // The program's own name with "hlp" names no file here; neither does a missing one.
  EXPECT_EQ(AsInt(Call(kOpenDlg, {dialog})), 0);
  theApp.SetUnitProperty(kWindow, kDialog, kCommonPropertyCount + DLG_HELP_FILE, 0,
                         reinterpret_cast<uint32_t>("Z:\\no\\such.hlp"), 0);
  EXPECT_EQ(AsInt(Call(kOpenDlg, {dialog})), 0);
  EXPECT_EQ(form->m_helpOpened, 0);
  // Set by hand to stand for an open help window. Help command 5 then answers 1 and clears the
  // flag although the file name still leads nowhere.
  form->m_helpOpened = 1;
  kotest::SetOwnWord(kWindow, kDialog, DLG_HELP_COMMAND, 5);
  EXPECT_EQ(AsInt(Call(kOpenDlg, {dialog})), 1) << "closing the help needs no file";
  EXPECT_EQ(form->m_helpOpened, 0);
  // Another unit type answers 0.
  EXPECT_EQ(AsInt(Call(kOpenDlg, {Ref(kButton, CORE_BUTTON)})), 0);
}
