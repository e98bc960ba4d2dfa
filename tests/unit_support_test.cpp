// Services every unit shares: property-record archives and text lists,
// border styles, colours, fonts, icons from bytes, raising events, and the
// reflection of control notifications by container windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "afxwin.h"
#include "icon_files.h"
#include "item_list.h"
#include "notification_reflection.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_common.h"
#include "unit_props.h"
#include "unit_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The smallest record that can go through the shared archive code: one text list and a count of
// resets. A CException thrown while reading or writing becomes the answer 0, which is how damaged
// data is reported to the loader's caller.
class CListProps : public CUnitProps {
public:
  void Reset() override {
    ++resets;
    texts.RemoveAll();
  }
  int Serialize(CArchive& ar) override {
    try {
      CUnitProps::Serialize(ar);
      SerializeTextArray(texts, ar);
      return 1;
    } catch (CException* e) {
      // The exception is caught by pointer, so the handler has to release it.
      e->Delete();
      return 0;
    }
  }
  int resets = 0;
  CStringArray texts;
};

// Copies the saved block out before freeing it, since the block belongs to the caller. A failed
// save gives an empty vector.
Bytes Save(CUnitProps& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  if (!block) return {};
  auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  Bytes out(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return out;
}

// A small top-level window that is never shown unless the style asks for it; the test that makes
// it destroys it.
HWND Plain(const char* cls = "STATIC", DWORD style = WS_OVERLAPPED, DWORD ex = 0) {
  return CreateWindowExA(ex, cls, "", style, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

std::vector<UnitEvent> g_events;
// Takes the runtime's place as request function. It keeps a copy of the event record before
// writing the answer 42 into it, so a test sees the record as it was sent. Passing the record's
// address in an int needs a 32-bit build.
int __stdcall RecordEvents(int code, int p1, int) {
  if (code != REQ_RAISE_EVENT) return 0;
  auto* event = reinterpret_cast<UnitEvent*>(p1);
  g_events.push_back(*event);
  event->hasResult = 1;
  event->result = 42;
  return 1;
}

std::string g_converted;
// Logs each text followed by a digit made of the font-face flag plus the user value, then
// overwrites the first character, which shows whether the caller keeps changes made in place.
void __stdcall Collect(char* text, int isFontFace, uint32_t user) {
  g_converted += text;
  g_converted += static_cast<char>('0' + isFontFace + user);
  text[0] = 'X';
}

}  // namespace

TEST(UnitProps, EmptyDataResetsAndKeepsDefaults) {
  CListProps p;
  p.texts.Add("old");
  // A null pointer counts as no data even with a length of 5: the record is reset and the load
  // succeeds.
  EXPECT_EQ(LoadUnitProps(&p, nullptr, 5), 1);
  EXPECT_EQ(p.resets, 1);
  EXPECT_EQ(p.texts.GetSize(), 0);
  EXPECT_EQ(LoadUnitProps(nullptr, nullptr, 0), 0);
  // Starts at 9 so that the zero below proves the failed save wrote the size.
  int size = 9;
  EXPECT_EQ(SaveUnitProps(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST(UnitProps, TextArrayUsesTheCountForm) {
  CListProps p;
  p.texts.Add("a");
  p.texts.Add("bc");
  // A 16-bit count comes first, then each text as a 32-bit length and its bytes without a NUL: 2 +
  // 5 + 6 = 13 bytes.
  EXPECT_EQ(Save(p), (Bytes{2, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 'b', 'c'}));
  CListProps big;
  // More texts than a 16-bit count can hold, which forces the long form.
  for (int i = 0; i < 70000; ++i) big.texts.Add("");
  Bytes bytes = Save(big);
  ASSERT_EQ(bytes.size(), 6u + 4u * 70000);
  // 0xFFFF announces a 32-bit count, here 0x00011170 = 70000. With 4 length bytes for each empty
  // text that makes 280006 bytes.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
  CListProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.texts.GetSize(), 70000);
  // A count larger than the data fails at the end of the data.
  Bytes damaged{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 'x'};
  EXPECT_EQ(LoadUnitProps(&back, damaged.data(), static_cast<int>(damaged.size())), 0);

  g_converted.clear();
  ConvertTextArray(p.texts, Collect, 1);
  // The flag is 0 for list texts and the user value is 1, so each text is followed by "1".
  EXPECT_EQ(g_converted, "a1bc1");
  EXPECT_STREQ(p.texts[1], "Xc");
  CString s("x");
  AssignText(s, nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

// The item-list value of the list-like units and their data words, through a
// real sorted list box.
TEST(UnitProps, ItemListValuesAndDataWords) {
  CStringArray items;
  items.Add("a");
  items.Add("bb");
  items.Add("");
  CByteBuffer bytes;
  ItemListToBytes(items, bytes);
  const Bytes golden{3, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 'b', 'b', 0, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize()), golden);
  CStringArray empty;
  // The buffer still holds the previous list, so this also checks that its content is replaced and
  // not appended to.
  ItemListToBytes(empty, bytes);
  EXPECT_EQ(Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize()), (Bytes{0, 0}));

  CStringArray back;
  // The value carries the address in a 32-bit word, and golden must outlive the call.
  PropertyValue v{reinterpret_cast<uint32_t>(golden.data()), static_cast<uint32_t>(golden.size())};
  ASSERT_TRUE(ItemListFromValue(back, &v));
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_STREQ(back[1], "bb");
  PropertyValue none{0, 5};
  ASSERT_TRUE(ItemListFromValue(back, &none));
  EXPECT_EQ(back.GetSize(), 0);
  // Cutting three bytes leaves one byte of the last text's four-byte length, so the third item
  // cannot be read.
  Bytes cut(golden.begin(), golden.end() - 3);
  PropertyValue damaged{reinterpret_cast<uint32_t>(cut.data()), static_cast<uint32_t>(cut.size())};
  EXPECT_FALSE(ItemListFromValue(back, &damaged));
  EXPECT_EQ(back.GetSize(), 2);  // the items before the damage

  // Eight bytes of data for three items: the first two get words, and each
  // word follows its text into the sorted position.
  CStringArray names;
  for (const char* n : {"丙", "甲", "乙"}) names.Add(n);
  CByteBuffer data;
  data.AppendDword(30);
  data.AppendDword(10);
  // A lone byte begins a third word without completing it, so index 2 has no word and its item
  // keeps 0.
  data.AppendByte(7);
  DWORD word = 0;
  EXPECT_TRUE(ItemDataWord(data, 1, word));
  EXPECT_EQ(word, 10u);
  EXPECT_FALSE(ItemDataWord(data, 2, word));
  HWND list = Plain("LISTBOX", WS_OVERLAPPED | LBS_SORT | LBS_HASSTRINGS);
  AddListItems(list, LB_ADDSTRING, LB_SETITEMDATA, names, data);
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  for (int i = 0; i < 3; ++i) {
    char text[8] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    LRESULT d = SendMessageA(list, LB_GETITEMDATA, i, 0);
    // The expected word is chosen by text and not by row, so the check holds whatever order the
    // list box sorts the names into.
    EXPECT_EQ(d, std::string(text) == "丙" ? 30 : std::string(text) == "甲" ? 10 : 0) << text;
  }
  DestroyWindow(list);
  // Any negative index becomes -1, one past the end becomes the last item (9 of 3 gives 2), and an
  // empty list gives -1.
  for (auto [item, count, clamped] : {std::tuple{-5, 3, -1}, {-1, 3, -1}, {1, 3, 1}, {9, 3, 2}, {0, 0, -1}})
    EXPECT_EQ(ClampCurrentItem(item, count), clamped) << item << " of " << count;
}

TEST(UnitSupport, BorderStyles) {
  struct Case {
    int style;
    DWORD ex;  // of the three edge bits
    bool border;
  };
  // Styles 1 to 4 map to extended edge bits, 5 to the plain border, and a number outside the
  // range, such as 9, to no border at all.
  const Case cases[] = {
      {0, 0, false},
      {1, WS_EX_CLIENTEDGE, false},
      {2, WS_EX_DLGMODALFRAME, false},
      {3, WS_EX_STATICEDGE, false},
      {4, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, false},
      {5, 0, true},
      {9, 0, false},
  };
  constexpr DWORD edges = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME;
  for (const Case& c : cases) {
    // The window starts with both a plain border and a static edge, so every case also checks that
    // the old style is removed.
    HWND w = Plain("STATIC", WS_POPUP | WS_BORDER, WS_EX_STATICEDGE);
    SetBorderStyle(w, c.style);
    // Only the three edge bits are compared, as Windows may set other extended bits by itself.
    EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & edges, c.ex) << c.style;
    EXPECT_EQ((GetWindowLongA(w, GWL_STYLE) & WS_BORDER) != 0, c.border) << c.style;
    DestroyWindow(w);
  }
  EXPECT_EQ(ResolveColour(COLOUR_DEFAULT), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ResolveColour(0x00FF0000), 0x00FF0000u);
}

TEST(UnitSupport, FontsFromFontData) {
  HWND w = Plain("BUTTON", WS_POPUP);
  HFONT font = nullptr;
  CByteBuffer stored;
  // One byte short of the 60 bytes of a LOGFONTA. The data is still stored, but no font is made
  // and the window gets the stock GUI font.
  uint8_t shortData[59] = {};
  PropertyValue v{reinterpret_cast<uint32_t>(shortData), sizeof shortData};
  SetUnitFont(w, &font, stored, &v);
  EXPECT_EQ(stored.GetSize(), 59);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(w, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));

  LOGFONTA lf{};
  lf.lfHeight = -14;
  // Character set and quality are given values that differ from the expected ones, to show that
  // both are replaced while the height is kept.
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfQuality = DRAFT_QUALITY;
  std::strcpy(lf.lfFaceName, "宋体");
  v = {reinterpret_cast<uint32_t>(&lf), sizeof lf};
  SetUnitFont(w, &font, stored, &v);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)), font);
  LOGFONTA made{};
  GetObjectA(font, sizeof made, &made);
  EXPECT_EQ(made.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(made.lfQuality, PROOF_QUALITY);
  EXPECT_EQ(made.lfHeight, -14);
  // The window goes first because it still uses the font; the font handle is the caller's to
  // delete.
  DestroyWindow(w);
  DeleteObject(font);
}

TEST(UnitSupport, IconsFromIconFileBytes) {
  // With two sizes in one file, the last argument decides which is loaded: 1 gives the 32-pixel
  // image, 0 the 16-pixel one.
  Bytes file = kotest::MakeIcon({16, 32});
  HICON large = LoadIconFromBytes(file.data(), static_cast<int>(file.size()), 1);
  HICON small = LoadIconFromBytes(file.data(), static_cast<int>(file.size()), 0);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(kotest::IconWidth(large), 32);
  EXPECT_EQ(kotest::IconWidth(small), 16);
  DestroyIcon(large);
  DestroyIcon(small);
  EXPECT_EQ(LoadIconFromBytes(nullptr, 10, 1), nullptr);
  EXPECT_EQ(LoadIconFromBytes(file.data(), 0, 1), nullptr);
  EXPECT_EQ(LoadIconFromBytes("GIF89a not an icon", 18, 1), nullptr);
  // The header and two entries take 6 + 2 * 16 = 38 bytes, so 30 ends within the second entry.
  EXPECT_EQ(LoadIconFromBytes(file.data(), 30, 1), nullptr);  // cut inside the directory
}

namespace {
// Only its address matters; it never gets a window.
CWnd g_unitObject;
int __stdcall AnswerUnit(int code, int p1, int p2) {
  return code == REQ_GET_UNIT && p1 == 3 && p2 == 4 ? reinterpret_cast<int>(&g_unitObject) : 0;
}
}  // namespace

TEST(UnitSupport, ResolveUnitArgAsksForTheUnit) {
  // The request function is global to the process, so each test that sets it also clears it.
  RequestFunction = AnswerUnit;
  ValueSlot slot{};
  uint32_t ids[2] = {3, 4};
  // A unit argument holds the window id and then the unit id as two adjacent 32-bit words.
  std::memcpy(slot.value, ids, sizeof ids);
  EXPECT_EQ(ResolveUnitArg(&slot), &g_unitObject);
  RequestFunction = nullptr;
}

TEST(UnitSupport, RaiseUnitEventFillsTheRecord) {
  RequestFunction = RecordEvents;
  g_events.clear();
  EventAnswer answer = RaiseUnitEvent(7, 9, EVENT_FORM_TRAY, 1, 2, 3, 4, 5, 6);
  // Cleared before the first ASSERT, which would leave the test early and keep the recorder
  // installed for later tests.
  RequestFunction = nullptr;
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].windowId, 7u);
  EXPECT_EQ(g_events[0].unitId, 9u);
  EXPECT_EQ(g_events[0].eventIndex, EVENT_FORM_TRAY);
  EXPECT_EQ(g_events[0].argCount, 5);
  EXPECT_EQ(g_events[0].args[4], 5u);
  EXPECT_EQ(g_events[0].hasResult, 0);  // cleared before the request
  EXPECT_TRUE(answer.ran);
  EXPECT_TRUE(answer.hasResult);
  EXPECT_EQ(answer.result, 42u);
  EXPECT_FALSE(answer.ReturnedFalse());
  EXPECT_FALSE(RaiseUnitEvent(7, 9, 1).ran);  // no runtime: nothing ran
}

namespace {

// A container window that relays commands the way the runtime's containers do.
class CContainer : public CWnd {
public:
  // Hands every command to the shared relay under test; what the relay does not reflect to a
  // control arrives in OnCmdMsg and is logged there.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return ContainerOnCommand(this, wParam, lParam); }
  BOOL OnCmdMsg(UINT id, int code) override {
    routed.push_back(id);
    return TRUE;
  }
  std::vector<UINT> routed;
};

// A control with its own object here, which takes its reflected commands.
class CReflectingControl : public CWnd {
public:
  // Keeps the notification code, the high word of wParam; the low word is the control's id.
  LRESULT OnReflectedCommand(WPARAM wParam, LPARAM) {
    codes.push_back(HIWORD(wParam));
    return 0;
  }
  std::vector<int> codes;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectedCommand)
END_MESSAGE_MAP()

// A control of "another module": no object here; it sends every command it
// gets straight back to its parent.
int g_foreignCommands = 0;
WNDPROC g_staticProc = nullptr;
CReflectingControl* g_answeredObject = nullptr;
// Sending the command back to the parent would loop forever if the container relayed it again. The
// object query answers g_answeredObject, so one window can act with or without an object.
LRESULT CALLBACK ForeignControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    ++g_foreignCommands;
    return SendMessageA(GetParent(window), WM_COMMAND, wParam, lParam);
  }
  if (message == UWM_GET_WINDOW_OBJECT) return reinterpret_cast<LRESULT>(g_answeredObject);
  return CallWindowProcA(g_staticProc, window, message, wParam, lParam);
}

}  // namespace

TEST(Reflection, CommandsReachTheSendingControl) {
  CContainer container;
  ASSERT_TRUE(container.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr));
  CReflectingControl own;
  ASSERT_TRUE(own.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, container.m_hWnd,
                           reinterpret_cast<HMENU>(101)));
  // The control's window handle in lParam marks this as a control notification; menu commands
  // carry 0 there.
  SendMessageA(container.m_hWnd, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(own.m_hWnd));
  EXPECT_EQ(own.codes, std::vector<int>{BN_CLICKED});
  EXPECT_TRUE(container.routed.empty());

  // A control of another module gets its command once; the echo is dropped.
  HWND foreign = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, container.m_hWnd,
                               reinterpret_cast<HMENU>(102), nullptr, nullptr);
  // The previous procedure is kept because ForeignControl passes on every message it does not
  // handle itself.
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(foreign, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignControl)));
  SendMessageA(container.m_hWnd, WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), reinterpret_cast<LPARAM>(foreign));
  // The echo arrives while the first relay is still running. A count of 1 shows it was not sent
  // down again, and the empty list that it was not routed as a menu command either.
  EXPECT_EQ(g_foreignCommands, 1);
  EXPECT_TRUE(container.routed.empty());

  // A foreign window that names its object: that object takes the reflection.
  CReflectingControl answered;
  g_answeredObject = &answered;
  SendMessageA(container.m_hWnd, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), reinterpret_cast<LPARAM>(foreign));
  EXPECT_EQ(answered.codes, std::vector<int>{EN_CHANGE});
  // Still 1: once an object is named, the reflection goes to it and the window gets no WM_COMMAND.
  EXPECT_EQ(g_foreignCommands, 1);
  // The object is local to this test, so its address must not stay behind in the global.
  g_answeredObject = nullptr;

  // Menu and accelerator commands go to the container's own handlers; id 0 does not.
  SendMessageA(container.m_hWnd, WM_COMMAND, MAKEWPARAM(20001, 0), 0);
  SendMessageA(container.m_hWnd, WM_COMMAND, MAKEWPARAM(0, 0), 0);
  EXPECT_EQ(container.routed, std::vector<UINT>{20001});
  // Destroying the container also destroys its child windows, while the C++ objects are still
  // alive.
  DestroyWindow(container.m_hWnd);
}
