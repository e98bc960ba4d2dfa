// The hyperlink and ko_GotoInternet: the archive, the setters on a live unit,
// the look by pixel probes (caption or address, hover, visited), and opening
// through the shell and through the ".htm" command. No browser is started:
// the link recorder fixture is registered for web and e-mail addresses and
// for ".htm" in the run's prefix, and the registry is restored afterwards.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder_names.h"
#include "child_process.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "description_errors.h"
#include "form_properties.h"
#include "hyper_linker_unit.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_common.h"
#include "unit_pixels.h"
#include "unit_props.h"
#include "win_form_unit.h"

using namespace kotest::slots;

namespace {
// The tests check the hyperlink unit at three levels: as archive bytes, as a live window and as
// part of a loaded program. SaveRecord turns a CHyperLinkerProps into bytes, and NewLink feeds
// these to the unit's Create entry to get a window inside Host. Pixels then counts one colour in
// that window, while real pointer moves and clicks drive hover and visited. RecordedLinks
// redirects the registry for as long as it lives and collects what was started; it is made before
// Host so that it outlasts the window. The last tests load whole programs, built by LinkImage or
// from a kobuild description.
enum : int { kGotoInternet = 429 };
// A COLORREF keeps red in its lowest byte, so 0xFF0000 is blue and 0x0000FF is red.
constexpr COLORREF kWhite = 0xFFFFFF, kBlue = 0xFF0000, kGreen = 0x00FF00, kRed = 0x0000FF;

// One function hands out the unit's entry points by selector. Each selector must go with its own
// function type, since the cast hides a mismatch until the call.
const auto Create = reinterpret_cast<UnitCreateFn>(HyperLinkerGetInterface(UNIT_CREATE));
const auto SetProperty = reinterpret_cast<UnitSetPropertyFn>(HyperLinkerGetInterface(UNIT_SET_PROPERTY));
const auto GetProperty = reinterpret_cast<UnitGetPropertyFn>(HyperLinkerGetInterface(UNIT_GET_PROPERTY));
const auto ConvertTexts = reinterpret_cast<UnitConvertTextsFn>(HyperLinkerGetInterface(UNIT_CONVERT_TEXTS));

using kotest::Layout;
using kotest::SaveRecord;

// Gives "" for a file that is not there, which Lines relies on before the first link has been
// recorded. Binary mode keeps the bytes as written.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A class key's default value replaced for one test and put back afterwards
// (removed again when the test made it).
class ClassValue {
public:
  // Notes what was there before replacing it. The key and its default value are tracked apart,
  // because a key can exist without a default value and has to be left that way.
  ClassValue(const std::string& path, const std::string& value) : path_(path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      // The size passed is one less than the buffer, so the last byte stays 0 and the text is
      // terminated even if the stored data is not.
      char old[1024] = {};
      DWORD size = sizeof old - 1;
      existed_ = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
      old_ = old;
      keyExisted_ = true;
      RegCloseKey(key);
    }
    Set(value);
  }
  // Undoes the change in one of three ways: a key that was missing is deleted, an old value is
  // written back, and a key that had no default value loses the one set here.
  ~ClassValue() {
    if (!keyExisted_) {
      // RegDeleteKey fails on a key that still has subkeys, so the ClassValue of a subkey must be
      // destroyed before that of its parent.
      RegDeleteKeyA(HKEY_CLASSES_ROOT, path_.c_str());
    } else if (existed_) {
      Set(old_);
    } else {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, nullptr);
        RegCloseKey(key);
      }
    }
  }
  // Opens the key or creates it with its missing parents. ASSERT_EQ returns from the function when
  // it fails, which is why Set returns nothing and why no value is written through a null key.
  void Set(const std::string& value) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The length counts the closing NUL, as REG_SZ data requires.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }

private:
  // old_ matters only when existed_ is true; the destructor consults the two flags before it uses
  // the text.
  std::string path_, old_;
  bool existed_ = false, keyExisted_ = false;
};

// The path is quoted so that a folder name with spaces stays one argument. The expected command
// lines are built from the same text, quotes included.
std::string Recorder() { return "\"" + kotest::FolderOfSelf() + "\\link_recorder.exe\""; }

// The recorder registered for web and e-mail addresses and for ".htm"; each
// start appends its command line to the record file.
class RecordedLinks {
public:
  // Each level of kotest.htmfile has its own ClassValue, made parent first, so each finds its key
  // missing and deletes it at the end. Were the command key made first, its parents would already
  // exist when looked at and would be left behind.
  RecordedLinks()
      : htmRoot_("kotest.htmfile", ""), htmShellRoot_("kotest.htmfile\\shell", ""),
        htmShell_("kotest.htmfile\\shell\\open", ""),
        http_("http\\shell\\open\\command", Recorder() + " \"%1\""),
        mailto_("mailto\\shell\\open\\command", Recorder() + " \"%1\""),
        htm_(".htm", "kotest.htmfile"),
        htmCommand_("kotest.htmfile\\shell\\open\\command", Recorder() + " \"%1\"") {
    record_ = dir_.Path("links.txt");
    // A started program inherits this process's environment, and that is how the recorder learns
    // which file to write.
    SetEnvironmentVariableA("KOVERT_LINK_RECORD", record_.c_str());
  }
  ~RecordedLinks() { SetEnvironmentVariableA("KOVERT_LINK_RECORD", nullptr); }
  void SetHtmCommand(const std::string& line) { htmCommand_.Set(line); }
  // The command lines recorded since the last call, after the expected count arrived.
  std::vector<std::string> Take(size_t expected) {
    std::vector<std::string> lines;
    // Looks every 50 ms for at most 8 seconds, since the recorder is a process of its own and
    // writes some time after the link was opened.
    for (int waited = 0; waited < 8000; waited += 50) {
      lines = Lines();
      if (lines.size() >= expected) break;
      Sleep(50);
    }
    // Leaves time for a start too many to be recorded, so that comparing the whole list catches
    // it. For Take(0) the loop ends at once and this pause is the whole wait.
    Sleep(100);
    lines = Lines();
    // Removing the file makes the next call begin from nothing; otherwise old lines would be
    // counted again.
    DeleteFileA(record_.c_str());
    return lines;
  }

private:
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadWhole(record_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  kotest::TempDir dir_;
  // Destroyed in reverse: the command keys go before the keys that hold them.
  ClassValue htmRoot_, htmShellRoot_, htmShell_;
  ClassValue http_, mailto_, htm_, htmCommand_;
  std::string record_;
};

// A topmost parent window of 300 by 120 pixels for the units. Being topmost keeps other windows
// from covering the pixels read and the points clicked.
struct Host {
  HWND window;
  Host() {
    kotest::ParkPointer();  // a link under the pointer shows its hover colour
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 300, 120,
                             nullptr, nullptr, nullptr, nullptr);
    // Mouse input reaches a capture window of the foreground thread wherever the pointer is.
    SetForegroundWindow(window);
  }
  // Destroying a window destroys its children too, so a unit is cleaned up even when a failed
  // ASSERT leaves the test early.
  ~Host() { DestroyWindow(window); }
};

// Builds a unit from the archived form of props, as a child at (10, 10). With the default size it
// covers x from 10 to 210 and y from 10 to 50 of the host. A failed Create stays null through both
// casts, so callers can assert on the result.
CHyperLinkerUnit* NewLink(HWND parent, CHyperLinkerProps& props, int width = 200, int height = 40) {
  std::vector<uint8_t> data = SaveRecord(props);
  return static_cast<CHyperLinkerUnit*>(static_cast<CWnd*>(Create(data.data(), static_cast<int>(data.size()),
                                                                   WS_VISIBLE, parent, 100, nullptr, 10, 10, width,
                                                                   height, 0x01000001, 0x02000003, nullptr, 0)));
}

// Lets pending paint messages run first, because a setter just invalidates the window and the old
// picture would be counted otherwise. The count covers the whole client area.
int Pixels(HWND window, COLORREF colour) {
  kotest::PumpPaints(window);
  RECT client;
  GetClientRect(window, &client);
  kotest::PixelGrid grid(client.right, client.bottom);
  kotest::CaptureClient(window, grid);
  return grid.Count(client, colour);
}

using kotest::PumpUntil;
// The pointer to a point of the window, as a real move of the mouse.
void MoveTo(HWND window, int x, int y) { ASSERT_TRUE(kotest::MovePointer(window, {x, y})) << x << "," << y; }
// The button events carry no position and act where the pointer is, so the move has to come first.
void ClickAt(HWND window, int x, int y) {
  MoveTo(window, x, y);
  kotest::PostButtons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

// Blue on white in a large bold font, so that the probes find whole strokes.
void MakeVisible(CHyperLinkerProps& p) {
  // Back, link, hover and visited each get a colour of their own, so counting one colour tells
  // which state was drawn.
  p.m_backColour = kWhite;
  p.m_linkColour = kBlue;
  p.m_hoverColour = kGreen;
  p.m_visitedColour = kRed;
  LOGFONTA font{};
  // A negative height asks for characters of 24 units, not for a line cell of that height.
  font.lfHeight = -24;
  font.lfWeight = FW_BOLD;
  std::strcpy(font.lfFaceName, "宋体");
  // The font property holds the raw bytes of a LOGFONTA. Left empty, it stands for no chosen font.
  p.m_font.Append(&font, sizeof font);
}
}  // namespace

TEST(HyperLinkerProps, ArchiveInItsOrderWithDefaults) {
  CHyperLinkerProps p;
  // The default hover colour comes from the system settings, so it is asked for here and not
  // written as a number.
  EXPECT_EQ(p.m_hoverColour, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(SaveRecord(p), Layout{}
                         .Word(1)
                         .Word(0)
                         .Word(0xFF0000)
                         .Word(0x80)
                         .Word(GetSysColor(COLOR_HIGHLIGHT))
                         .Word(COLOUR_DEFAULT)
                         .Word(0)
                         .Run("")
                         .Run("")
                         .Run("")
                         .Run("")
                         .bytes);
  p.m_caption = "主页";
  p.m_linkKind = LINK_KIND_WEB;
  p.m_email = "a@b.c";
  p.m_web = "http://example.com/";
  // The colours and the border take the different values 1 to 5, so two fields swapped in the
  // archive would show.
  p.m_linkColour = 1;
  p.m_visitedColour = 2;
  p.m_hoverColour = 3;
  p.m_backColour = 4;
  p.m_border = 5;
  p.m_font.Append("FONT", 4);
  std::vector<uint8_t> all = Layout{}
                                 .Word(1)
                                 .Word(1)
                                 .Word(1)
                                 .Word(2)
                                 .Word(3)
                                 .Word(4)
                                 .Word(5)
                                 .Run("FONT")
                                 .Run("主页")
                                 .Run("a@b.c")
                                 .Run("http://example.com/")
                                 .bytes;
  EXPECT_EQ(SaveRecord(p), all) << "version; kind, four colours, border; font; caption, e-mail, web";
  CHyperLinkerProps back;
  // Reads the bytes back and saves them again. Equal bytes show that loading loses no field.
  ASSERT_EQ(LoadUnitProps(&back, all.data(), static_cast<int>(all.size())), 1);
  EXPECT_EQ(SaveRecord(back), all);

  // Choices from outside data are held to their ranges.
  std::vector<uint8_t> wild = all;
  // The record starts with 4-byte words, low byte first. Byte 4 begins the second word, the kind,
  // and byte 24 the seventh, the border, so these two lines make them 7 and 9.
  wild[4] = 7;
  wild[24] = 9;
  // Loading still succeeds: a kind of 7 becomes 1 and a border of 9 becomes 5, the tops of their
  // ranges.
  ASSERT_EQ(LoadUnitProps(&back, wild.data(), static_cast<int>(wild.size())), 1);
  EXPECT_EQ(back.m_linkKind, 1);
  EXPECT_EQ(back.m_border, 5);

  Host host;
  std::vector<uint8_t> newer = all;
  // Byte 0 is the low byte of the version. A record of version 2 is refused as a whole, so no
  // window is made from it.
  newer[0] = 2;
  EXPECT_EQ(Create(newer.data(), static_cast<int>(newer.size()), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2,
                   nullptr, 0),
            nullptr);
  // Cuts the record at each length from 1 to one byte short, so the end falls inside every word
  // and run. Length 0 is left out, so this loop says nothing about empty data.
  for (size_t cut = 1; cut < all.size(); ++cut)
    EXPECT_EQ(Create(all.data(), static_cast<int>(cut), 0, host.window, 1, nullptr, 0, 0, 9, 9, 1, 2, nullptr, 0),
              nullptr)
        << "cut at " << cut;
}

namespace {
// The callback is a plain function pointer and cannot carry a local list, so the texts land in a
// global that the test clears first.
std::vector<std::string> g_seen;
void __stdcall Collect(char* text, int isFace, uint32_t) { g_seen.push_back(std::string(isFace ? "face:" : "") + text); }
}  // namespace

TEST(HyperLinkerProps, TextConversionCoversCaptionAddressesAndFace) {
  CHyperLinkerProps p;
  // Puts a font into the record, without which there would be no face name to visit.
  MakeVisible(p);
  p.m_caption = "c";
  p.m_email = "e";
  p.m_web = "w";
  std::vector<uint8_t> data = SaveRecord(p);
  int length = static_cast<int>(data.size());
  g_seen.clear();
  // The converted record comes back as a global memory block that the caller frees. The length is
  // passed by address, so read it after the call if the size of the result matters.
  HGLOBAL block = ConvertTexts(data.data(), &length, &Collect, 0);
  ASSERT_NE(block, nullptr);
  GlobalFree(block);
  // The order is part of the check: the three texts come first and the font's face last, although
  // the font precedes the texts in the archive.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"c", "e", "w", "face:宋体"}));
}

TEST(HyperLinker, SettersOnALiveUnit) {
  Host host;
  CHyperLinkerProps p;
  MakeVisible(p);
  CHyperLinkerUnit* unit = NewLink(host.window, p);
  ASSERT_NE(unit, nullptr);
  char className[64] = {};
  GetClassNameA(unit->m_hWnd, className, sizeof className);
  EXPECT_STREQ(className, "_OV_HyperLinker");
  // Each row gives a property, the value set and the value read back. Kind and border are held to
  // their ranges, so 7 becomes 1, -2 becomes 0, 9 becomes 5 and -1 becomes 0. The border's last
  // row is 3, which the check of the window style after the loop depends on.
  struct Case {
    int index;
    uint32_t value;
    uint32_t stored;
  } cases[] = {
      {LINK_KIND, 7, 1}, {LINK_KIND, static_cast<uint32_t>(-2), 0}, {LINK_KIND, 1, 1},
      {LINK_BORDER, 9, 5}, {LINK_BORDER, static_cast<uint32_t>(-1), 0}, {LINK_BORDER, 3, 3},
      {LINK_COLOUR, 0x123456, 0x123456}, {LINK_BACK_COLOUR, COLOUR_DEFAULT, COLOUR_DEFAULT},
  };
  for (const Case& c : cases) {
    PropertyValue v{c.value, 0};
    const char* message = "x";
    EXPECT_EQ(SetProperty(unit, c.index, &v, &message), 0) << c.index << " never re-creates";
    PropertyValue read{};
    ASSERT_EQ(GetProperty(unit, c.index, &read), 1);
    EXPECT_EQ(read.value, c.stored) << c.index << " set to " << static_cast<int>(c.value);
  }
  EXPECT_EQ(GetWindowLongA(unit->m_hWnd, GWL_EXSTYLE) & WS_EX_STATICEDGE, WS_EX_STATICEDGE) << "border 3";
  PropertyValue caption{reinterpret_cast<uint32_t>("标题"), 0};
  SetProperty(unit, LINK_CAPTION, &caption, nullptr);
  char text[32] = {};
  GetWindowTextA(unit->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "标题") << "the caption is the window text";
  PropertyValue none{0, 0};
  SetProperty(unit, LINK_FONT, &none, nullptr);
  // Starts from 1 so that a getter which leaves the value untouched cannot pass for one that
  // reports no font.
  PropertyValue font{1, 1};
  ASSERT_EQ(GetProperty(unit, LINK_FONT, &font), 1);
  EXPECT_EQ(font.value, 0u);
  // Indexes start at 0, so the count itself is the first index past the end and is answered with
  // 0.
  EXPECT_EQ(GetProperty(unit, kHyperLinkerPropertyCount, &font), 0);
  DestroyWindow(unit->m_hWnd);
}

// Without a caption the unit shows the address of its link kind; setting that
// address repaints it, and with a caption an address change does not.
TEST(HyperLinker, ShowsCaptionOrTheAddressOfItsKind) {
  Host host;
  CHyperLinkerProps p;
  MakeVisible(p);
  p.m_email = "mail@example.com";
  CHyperLinkerUnit* unit = NewLink(host.window, p);
  ASSERT_NE(unit, nullptr);
  HWND w = unit->m_hWnd;
  // The kind is still the default 0, so with no caption the e-mail address is drawn. This count is
  // the measure for the steps that follow.
  int email = Pixels(w, kBlue);
  EXPECT_GT(email, 20) << "the e-mail address shows";
  PropertyValue web{reinterpret_cast<uint32_t>("http://a.b/"), 0};
  SetProperty(unit, LINK_WEB, &web, nullptr);
  EXPECT_EQ(Pixels(w, kBlue), email) << "the web address is not the one shown";
  PropertyValue kind{LINK_KIND_WEB, 0};
  SetProperty(unit, LINK_KIND, &kind, nullptr);
  int shortWeb = Pixels(w, kBlue);
  EXPECT_LT(shortWeb, email) << "the shorter web address shows";
  PropertyValue longer{reinterpret_cast<uint32_t>("http://www.example.com/"), 0};
  SetProperty(unit, LINK_WEB, &longer, nullptr);
  EXPECT_GT(Pixels(w, kBlue), shortWeb) << "setting the shown address repaints";
  kotest::SaveScreenshot(w, "hyperlink_address.bmp");

  PropertyValue caption{reinterpret_cast<uint32_t>("W"), 0};
  SetProperty(unit, LINK_CAPTION, &caption, nullptr);
  int captionPixels = Pixels(w, kBlue);
  // Clears whatever update is still pending, so that a region found afterwards could come only
  // from the next setter.
  ValidateRect(w, nullptr);
  // The stored address is the longer one at this point, so this is a real change and not a repeat
  // of the same value.
  SetProperty(unit, LINK_WEB, &web, nullptr);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE)) << "with a caption an address change does not repaint";
  EXPECT_EQ(Pixels(w, kBlue), captionPixels);
  DestroyWindow(w);
}

TEST(HyperLinker, HoverHoldsTheCaptureAndEndsWhenThePointerLeaves) {
  Host host;
  CHyperLinkerProps p;
  MakeVisible(p);
  p.m_caption = "超级链接";
  CHyperLinkerUnit* unit = NewLink(host.window, p);
  ASSERT_NE(unit, nullptr);
  HWND w = unit->m_hWnd;
  // This point is inside the host but outside the link, which ends at (210, 50). The test
  // therefore starts without hover and the next move is a true entry.
  MoveTo(host.window, 280, 100);
  EXPECT_GT(Pixels(w, kBlue), 20);
  EXPECT_EQ(Pixels(w, kGreen), 0);
  MoveTo(w, 100, 20);
  // The move reaches the unit as a message, so messages are pumped until the flag changes.
  EXPECT_TRUE(PumpUntil([&] { return unit->m_hover; }));
  // Without the capture the unit would receive no mouse messages from outside its area and could
  // not notice the pointer leaving.
  EXPECT_EQ(GetCapture(), w);
  EXPECT_GT(Pixels(w, kGreen), 20) << "the hover colour";
  EXPECT_EQ(Pixels(w, kBlue), 0);
  kotest::SaveScreenshot(w, "hyperlink_hover.bmp");
  MoveTo(host.window, 280, 100);
  EXPECT_TRUE(PumpUntil([&] { return !unit->m_hover; }));
  EXPECT_NE(GetCapture(), w);
  EXPECT_GT(Pixels(w, kBlue), 20) << "the link colour again at once";
  DestroyWindow(w);
}

// A click opens through the shell and shows the visited colour; a failed open
// (no address) clears it again.
TEST(HyperLinker, AClickOpensAndMarksVisited) {
  RecordedLinks links;
  Host host;
  CHyperLinkerProps p;
  MakeVisible(p);
  p.m_caption = "链接";
  p.m_linkKind = LINK_KIND_WEB;
  p.m_web = "http://example.com/page?x=1";
  CHyperLinkerUnit* unit = NewLink(host.window, p);
  ASSERT_NE(unit, nullptr);
  HWND w = unit->m_hWnd;
  ClickAt(w, 100, 20);
  // The shell puts the address in place of %1, inside the quotes of the registered command.
  // Comparing the whole list also shows that one click starts one program.
  EXPECT_EQ(links.Take(1), std::vector<std::string>{Recorder() + " \"http://example.com/page?x=1\""});
  EXPECT_TRUE(unit->m_visited);
  // Starting a program may take the capture away; the next move over the unit takes it back.
  MoveTo(w, 120, 20);
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() == w; }));
  // The pointer has to leave before the colour is probed, because the hover colour is drawn in
  // place of the visited one.
  MoveTo(host.window, 280, 100);
  EXPECT_TRUE(PumpUntil([&] { return !unit->m_hover; }));
  EXPECT_GT(Pixels(w, kRed), 20) << "the visited colour";

  PropertyValue kind{LINK_KIND_EMAIL, 0};
  // Kind 0 now has an empty address to open, so the next click fails, and that must clear the
  // visited mark set by the first click.
  SetProperty(unit, LINK_KIND, &kind, nullptr);  // no e-mail address
  Sleep(GetDoubleClickTime() + 50);  // a second click soon after would be a double click
  ClickAt(w, 100, 20);
  EXPECT_FALSE(unit->m_visited);
  MoveTo(host.window, 280, 100);
  EXPECT_EQ(Pixels(w, kRed), 0);
  EXPECT_GT(Pixels(w, kBlue), 20);
  EXPECT_TRUE(links.Take(0).empty()) << "nothing was started";
  DestroyWindow(w);
}

// Kind 0 opens "mailto:" and the address; kind 1 the web address unchanged.
// A target the shell cannot open goes to the ".htm" command, cut before its
// placeholder, with the target as one quoted argument that cannot add others.
TEST(HyperLinker, OpensThroughTheShellOrTheHtmCommand) {
  RecordedLinks links;
  Host host;
  CHyperLinkerProps p;
  p.m_email = "someone@example.com";
  CHyperLinkerUnit* unit = NewLink(host.window, p);
  ASSERT_NE(unit, nullptr);
  // The kind was left at its default 0, so the e-mail address is the target.
  EXPECT_TRUE(unit->OpenLink(SW_SHOW));
  EXPECT_EQ(links.Take(1), std::vector<std::string>{Recorder() + " \"mailto:someone@example.com\""});

  const std::string rec = Recorder();
  // The command is cut where the placeholder begins, its opening quote included, and the space
  // before it stays. One more space and the quoted target follow, hence two spaces in the expected
  // line; a command without a placeholder, such as "-window", gets one. Anything after the
  // placeholder, such as "-tail", is dropped. Quotes inside the target become %22, so they cannot
  // end the argument.
  struct Case {
    std::string registered;
    std::string target;
    std::string started;
  } cases[] = {
      {rec + " \"%1\"", "kotest-none:page", rec + "  \"kotest-none:page\""},
      {rec + " %1", "kotest-none:page", rec + "  \"kotest-none:page\""},
      {rec + " -new \"%1\" -tail", "kotest-none:page", rec + " -new  \"kotest-none:page\""},
      {rec + " -window", "kotest-none:page", rec + " -window \"kotest-none:page\""},
      {rec + " \"%1\"", "kotest-none:a\" -evil \"b", rec + "  \"kotest-none:a%22 -evil %22b\""},
  };
  // The kind must be web, or "mailto:" would be put in front of the targets. Nothing is registered
  // for the scheme "kotest-none", which is what makes the shell fail.
  PropertyValue kind{LINK_KIND_WEB, 0};
  SetProperty(unit, LINK_KIND, &kind, nullptr);
  for (const Case& c : cases) {
    links.SetHtmCommand(c.registered);
    PropertyValue web{reinterpret_cast<uint32_t>(c.target.c_str()), 0};
    SetProperty(unit, LINK_WEB, &web, nullptr);
    EXPECT_TRUE(unit->OpenLink(SW_SHOW)) << c.registered;
    EXPECT_EQ(links.Take(1), std::vector<std::string>{c.started}) << c.registered;
  }
  DestroyWindow(unit->m_hWnd);
}

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kLink = UnitId(3);

// A program whose code returns at once; its content is a window template with the form's own
// record and one hyperlink. The template bytes are taken after both records have been added, so
// that they contain them.
kobuild::Image LinkImage() {
  kobuild::ImageBuilder b;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  b.code().ret();
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  kobuild::UnitRecordSpec own = kotest::FormRecord("链接", 60, 50, 220, 80);
  own.name = "主窗口";
  w.records.addUnit(WindowRecordId(2), own);
  CHyperLinkerProps p;
  p.m_linkKind = LINK_KIND_WEB;
  p.m_web = "http://example.org/";
  w.records.addUnit(kLink, kotest::UnitRecord(CORE_HYPER_LINKER, "超级链接框1", 5, 5, 150, 24, SaveRecord(p)));
  b.setTemplates(t.bytes());
  return b.build();
}

// Loads the program, creates its window with the units and finds the live hyperlink by its ids. It
// uses EXPECT because ASSERT cannot be used in a function that returns a value; the callers check
// the pointer where they need it.
CHyperLinkerUnit* LoadLink() {
  theApp.LoadImage(kotest::Place(LinkImage()), 0, nullptr);
  WindowRecord* window = nullptr;
  EXPECT_TRUE(theApp.m_windows.Find(kWindow, &window, nullptr));
  EXPECT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  return LiveUnitOf<CHyperLinkerUnit>(reinterpret_cast<void*>(theApp.FindLiveUnit(kWindow, kLink, false)));
}

ValueSlot Ref(uint32_t window, uint32_t unit, TypeCode type) { return UnitRef(window, unit, type); }
}  // namespace

SCENARIO(GotoInternet, OpensTheUnitsTargetWithoutMarkingItVisited) {
  RecordedLinks links;
  CHyperLinkerUnit* unit = LoadLink();
  ASSERT_NE(unit, nullptr);
  Call(kGotoInternet, {Ref(kWindow, kLink, CORE_HYPER_LINKER)});
  EXPECT_EQ(links.Take(1), std::vector<std::string>{Recorder() + " \"http://example.org/\""});
  // Unlike a click on the unit, the command opens the address and leaves the visited mark alone.
  EXPECT_FALSE(unit->m_visited);
  // The form is no hyperlink: nothing opens.
  Call(kGotoInternet, {Ref(kWindow, 0, CORE_WINDOW)});
  EXPECT_TRUE(links.Take(0).empty());
}

FATAL_SCENARIO(GotoInternet, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  kotest::ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  LoadLink();
  // LinkImage has no unit 99, so the lookup fails while the window itself is loaded. LoadLink must
  // run first for that to be the case tested.
  Call(kGotoInternet, {Ref(kWindow, UnitId(99), CORE_HYPER_LINKER)});
}

// kobuild's hyperlink statement: its bytes are the record field for field,
// its unset keys the defaults, and bad keys or values name their line.
constexpr char kLinkDescription[] =
    "program-type 1\n"
    "helper 56\n"
    "library \"kovert\\r88d0254de8924c6ba1da26f2fef16ae4\\r5\\r7\\r系统核心支持库\"\n"
    "start: ret\n"
    "entry start\n"
    "window 1 2 60 50 220 80 visible\n"
    "unit 3 29 \"链接\" 5 5 150 24 visible\n"
    "hyperlink caption \"主页\" kind 1 email \"a@b.c\" web \"http://x/\" colour 1 visited 2 hover 3\n"
    "hyperlink back 4 border 5\n"
    "unit 4 29 \"默认\" 5 40 150 24\n"
    "hyperlink caption \"\"\n";

SCENARIO(HyperLinkerProps, KobuildWritesTheRecordFieldForField) {
  theApp.LoadImage(kotest::Place(kobuild::ParseDescription(kLinkDescription, "link.kod").build()), 0, nullptr);
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(WindowId(1), &window, nullptr));
  ASSERT_EQ(theApp.CreateWindowAndUnits(window, 0, nullptr), 1);
  auto* set = LiveUnitOf<CHyperLinkerUnit>(reinterpret_cast<void*>(theApp.FindLiveUnit(WindowId(1), UnitId(3), false)));
  ASSERT_NE(set, nullptr);
  // Filled in by hand with the values from the description. Comparing the saved bytes checks all
  // the fields at once, including those given by the second hyperlink statement for the same unit.
  CHyperLinkerProps expected;
  expected.m_caption = "主页";
  expected.m_linkKind = 1;
  expected.m_email = "a@b.c";
  expected.m_web = "http://x/";
  expected.m_linkColour = 1;
  expected.m_visitedColour = 2;
  expected.m_hoverColour = 3;
  expected.m_backColour = 4;
  expected.m_border = 5;
  EXPECT_EQ(SaveRecord(set->m_props), SaveRecord(expected));
  auto* plain =
      LiveUnitOf<CHyperLinkerUnit>(reinterpret_cast<void*>(theApp.FindLiveUnit(WindowId(1), UnitId(4), false)));
  ASSERT_NE(plain, nullptr);
  CHyperLinkerProps defaults;
  // Unit 4 gives an empty caption and nothing else, which equals the default, so its record must
  // match an untouched one.
  EXPECT_EQ(SaveRecord(plain->m_props), SaveRecord(defaults));
}

TEST(HyperLinkerProps, KobuildRefusesBadKeysAndValues) {
  // A valid window and hyperlink unit come first, so the statement added after them is the one at
  // fault. Kind 2 and border 6 are the first values above their ranges. The last case brings its
  // own head with a unit of type 11 and not 29, so there a correct statement is refused because of
  // the unit before it.
  const std::string head = "window 1 2 0 0 10 10\nunit 3 29 \"l\" 0 0 10 10\n";
  kotest::ExpectRefused({
      {head + "hyperlink colour\n", "expected: hyperlink KEY VALUE"},
      {head + "hyperlink size 3\n", "unknown hyperlink property size"},
      {head + "hyperlink kind 2\n", "kind is 0-1"},
      {head + "hyperlink border 6\n", "border is 0-5"},
      {head + "hyperlink colour red\n", "not a number"},
      {"window 1 2 0 0 10 10\nunit 3 11 \"b\" 0 0 10 10\nhyperlink kind 1\n", "the hyperlink unit just written"},
  });
}
