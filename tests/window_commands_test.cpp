// The commands on windows and units, called by number with real ValueSlots
// while a form built from a real template is loaded in the same process.
// The unit types other than the form get a probe create entry here: a plain
// child window that tells the runtime when it goes, as every unit does.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "form_properties.h"
#include "pointer_input.h"
#include "unit_properties.h"
#include "runtime_app.h"
#include "scenario.h"
#include "unit_common.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "win_form_unit.h"
#include "window_ids.h"
#include "window_objects.h"

using namespace kotest::slots;

namespace {
// Command numbers.
enum : int {
  // These numbers are what Call takes in place of a function name, so each must match the entry
  // the runtime keeps under it; a wrong number runs some other command.
  kIsCreated = 204, kGetDataTypeSize = 205, kRgb = 206, kReturnZero = 208, kGetEventUnit = 209, kEventPost = 210,
  kCopyWinUnit = 211, kDoEvents = 212, kDestroy = 216, kSetFocus = 217, kIsHaveFocus = 218,
  kGetClientWidth = 219, kGetClientHeight = 220, kLockWindowUpdate = 221, kUnlockWindowUpdate = 222,
  kInvalidate = 223, kInvalidateRect = 224, kValidate = 225, kUpdateWindow = 226, kMove = 227, kZOrder = 228,
  kPopupMenu = 229, kSendMessage = 333, kPostMessage = 334, kGetSpecTagUnit = 428, kPopupTrayMenu = 451,
  kSetParentWnd = 626, kGetUnitName = 650, kGetObjectType = 651, kFindUnit = 652, kGetFoundUnitCount = 653,
  kGetFoundUnit = 654, kReleaseFoundHandle = 655,
};

// Windows, window records, units and menu items each have their own id maker, but the serials in
// one template stay distinct. A window can be named by unit id 0 or by the id of its own record;
// several tests check that both forms work.
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwnRecord = WindowRecordId(2);
constexpr uint32_t kOk = UnitId(3);         // button "OK", tag 5, handler of event 0 traces 3
constexpr uint32_t kOk1 = UnitId(4);        // button "OK1", no tag, disabled, tab stop; handler traces 4
constexpr uint32_t kOkButton = UnitId(5);   // button "OKBUTTON" in the group box
constexpr uint32_t kGroup = UnitId(6);      // group box holding kOkButton
constexpr uint32_t kCombo = UnitId(7);      // combo box with an edit part
constexpr uint32_t kTab = UnitId(8);        // tab with kPageButton on its page
constexpr uint32_t kPageButton = UnitId(9); // handler traces 9
constexpr uint32_t kStray = UnitId(10);     // names the group box as parent, but is not among its children
constexpr uint32_t kFileMenu = MenuItemId(11);
constexpr uint32_t kOpenItem = MenuItemId(12);  // handler traces A
constexpr uint32_t kCloseItem = MenuItemId(13);
constexpr uint32_t kHelpMenu = MenuItemId(14);
constexpr uint32_t kAboutItem = MenuItemId(15);
constexpr uint32_t kMissing = UnitId(99);
// A second window whose units are the library's own group box and button.
constexpr uint32_t kRealWindow = WindowId(30);
constexpr uint32_t kRealOwnRecord = WindowRecordId(31);
constexpr uint32_t kRealGroup = UnitId(32);
constexpr uint32_t kRealButton = UnitId(33);  // "确定" in the group box; its click handler traces 3

// Zero-section words the handlers write.
enum ZeroWord : uint32_t { kTrace = 0, kSourceWindow = 4, kSourceUnit = 8, kSourceType = 12, kZeroSize = 64 };

ValueSlot Ref(uint32_t window, uint32_t unit, TypeCode type) { return UnitRef(window, unit, type); }
ValueSlot Form() { return Ref(kWindow, 0, CORE_WINDOW); }
ValueSlot Button(uint32_t id) { return Ref(kWindow, id, CORE_BUTTON); }
uint32_t WindowOf(const ValueSlot& s) { return ValueOf<uint32_t>(s); }
// A unit reference keeps two ids in the slot's value: the window id in bytes 0 to 3 and the unit
// id in bytes 4 to 7. WindowOf reads the first and this reads the second.
uint32_t UnitOf(const ValueSlot& s) {
  uint32_t v;
  std::memcpy(&v, s.value + 4, 4);
  return v;
}

// ---- the probe unit ----
struct CreateSeen {
  std::string data;
  DWORD style = 0;
  HWND parent = nullptr;
  int controlId = 0;
  RECT place{};
  uint32_t unitId = 0;
};
// ProbeCreate adds an entry for every unit it is asked to create, including those made while Load
// builds the window. A test that counts entries must clear the list after Load and before the
// command it checks.
std::vector<CreateSeen> g_created;

class ProbeUnit : public CWnd {
public:
  // PostNcDestroy passes these ids to the runtime, so they must name the same unit that the create
  // call was made for.
  uint32_t m_windowId = 0, m_unitId = 0;
  void PostNcDestroy() override { UnitPostNcDestroy(this, m_windowId, m_unitId); }
};

void* __stdcall ProbeCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU, int x,
                            int y, int width, int height, uint32_t windowId, uint32_t unitId, HWND, int) {
  // The style is recorded as the runtime passed it, before WS_CHILD and WS_VISIBLE are added
  // below. That is why a copy of a plain button is expected to show style 0. The place is kept as
  // edges: x 10 with width 80 gives right 90. Null data is recorded as zero bytes.
  g_created.push_back({std::string(static_cast<const char*>(data), data ? length : 0), style, parent, controlId,
                       {x, y, x + width, y + height}, unitId});
  auto* unit = new ProbeUnit;
  // Both ids are set before CreateEx, because PostNcDestroy reads them whenever the window ends,
  // and from CreateEx on that can happen.
  unit->m_windowId = windowId;
  unit->m_unitId = unitId;
  if (!unit->CreateEx(0, AfxRegisterWndClass(0), "", style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(controlId)))) {
    delete unit;
    return nullptr;
  }
  return unit;
}

// Only the create service gets an answer; each other service number gets null, so a unit type
// using this entry has no property or notification functions of its own.
void* __stdcall ProbeInterface(int service) {
  return service == UNIT_CREATE ? reinterpret_cast<void*>(&ProbeCreate) : nullptr;
}

// ---- the fixture ----
void AppendDigit(X86Emitter& code, uint8_t digit) {
  // Each run shifts the trace left by one hex digit and adds its own at the low end. From 0,
  // handler 3 leaves 3, and a second run would leave 0x33, so a handler that runs twice does not
  // pass for one that ran once. Digits must stay within 0 to F to keep their places apart.
  code.movLoad(Reg::eax, RelocBase::zero, kTrace);
  code.bytes({0xC1, 0xE0, 0x04, 0x83, 0xC8, digit});  // shl eax, 4; or eax, digit
  code.movStore(RelocBase::zero, kTrace, Reg::eax);
}

// Every unit of the fixture starts from this visible 80 by 24 button; the group box, combo box and
// tab then replace the type code and, where needed, the size. Tests rely on the size: a button at
// (10, 10) ends at (90, 34).
UnitRecordSpec ButtonSpec(const char* name, const char* tag, int x, int y) {
  UnitRecordSpec s;
  s.typeCode = CORE_BUTTON;
  s.name = name;
  s.tag = tag;
  s.left = x;
  s.top = y;
  s.width = 80;
  s.height = 24;
  s.flags = kUnitVisible;
  return s;
}

// The handlers are emitted before the templates, because unit and menu records store the code
// offsets at which those handlers begin. Both windows go into one image, and Load chooses which of
// them to create.
kobuild::Image FixtureImage() {
  ImageBuilder b;
  b.lastIdSerial = 20;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  b.setZeroSection(kZeroSize);
  X86Emitter& code = b.code();
  // This ret takes up the start of the code, so every handler emitted after it has an offset above
  // 0.
  code.ret();
  // Emits one handler and returns its code offset for a record to store. With reportSource the
  // handler also asks which unit raised the event; the command answers in three registers, window
  // in eax, unit in edx and type in ecx, and each goes to its own zero-section word. Without it
  // those words keep what an earlier handler wrote.
  auto handler = [&](uint8_t digit, bool reportSource) {
    int32_t at = static_cast<int32_t>(code.offset());
    // The digit is stored in memory before the command is called, so the trace does not depend on
    // eax surviving the call.
    AppendDigit(code, digit);
    if (reportSource) {
      code.callCoreCommand(kGetEventUnit, {});
      code.movStore(RelocBase::zero, kSourceWindow, Reg::eax);
      code.movStore(RelocBase::zero, kSourceUnit, Reg::edx);
      code.movStore(RelocBase::zero, kSourceType, Reg::ecx);
    }
    code.handlerReturn(false);
    return at;
  };
  int32_t okHandler = handler(3, true), ok1Handler = handler(4, false), pageHandler = handler(9, true);
  int32_t openHandler = handler(0xA, false);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own;
  own.name = "主窗口";
  own.tag = "7";
  own.left = 40;
  own.top = 30;
  own.width = 400;
  own.height = 300;
  own.flags = kUnitVisible;
  kobuild::FormProperties form;
  form.caption = "命令测试";
  form.startState = 0;
  own.propertyData = kobuild::FormPropertyBytes(form);
  w.records.addUnit(kOwnRecord, own);

  UnitRecordSpec ok = ButtonSpec("OK", "5", 10, 10);
  // The pair is an event index and a handler offset. RaiseEvent fires index 0, so that is the
  // index every handler in this fixture is stored under.
  ok.events = {{0, okHandler}};
  // These four bytes mean nothing to the probe unit. The copy test looks for the same four in
  // g_created, which shows that a copy is created from its source's property data.
  ok.propertyData = {1, 2, 3, 4};
  w.records.addUnit(kOk, ok);
  UnitRecordSpec ok1 = ButtonSpec("OK1", "", 100, 10);
  ok1.flags = kUnitVisible | kobuild::kUnitDisabled | kobuild::kUnitTabStop;
  ok1.events = {{0, ok1Handler}};
  w.records.addUnit(kOk1, ok1);
  UnitRecordSpec okButton = ButtonSpec("OKBUTTON", "6", 5, 15);
  okButton.parentId = kGroup;
  w.records.addUnit(kOkButton, okButton);
  UnitRecordSpec group = ButtonSpec("框", "8", 10, 60);
  group.typeCode = CORE_GROUP_BOX;
  group.width = 150;
  group.height = 100;
  // Parent and child are linked twice: the child's record names its parent, and the parent's
  // record lists the child. Both sides must agree for a normal unit; the stray button below breaks
  // this on purpose by setting only its parentId.
  group.children = {kOkButton};
  w.records.addUnit(kGroup, group);
  UnitRecordSpec combo = ButtonSpec("组合", "9", 200, 10);
  combo.typeCode = CORE_COMBO_BOX;
  w.records.addUnit(kCombo, combo);
  UnitRecordSpec tab = ButtonSpec("夹", "10", 200, 60);
  tab.typeCode = CORE_TAB;
  tab.width = 180;
  tab.height = 120;
  tab.children = {kPageButton};
  w.records.addUnit(kTab, tab);
  UnitRecordSpec page = ButtonSpec("页按钮", "11", 10, 30);
  page.parentId = kTab;
  page.events = {{0, pageHandler}};
  w.records.addUnit(kPageButton, page);
  UnitRecordSpec stray = ButtonSpec("游离", "12", 5, 50);
  stray.parentId = kGroup;
  w.records.addUnit(kStray, stray);

  // The menu is a flat run of items in which level gives the nesting: the level 1 items after a
  // level 0 item are its sub-items. Order therefore matters. 文件 is at place 0, 打开 at 1, 关闭 at 2,
  // 帮助 at 3 and 关于 at 4, and the popup test expects command ids of 20000 plus the place.
  MenuItemSpec file;
  file.caption = "文件";
  w.records.addMenuItem(kFileMenu, file);
  MenuItemSpec open;
  open.caption = "打开";
  open.level = 1;
  open.handler = openHandler;
  w.records.addMenuItem(kOpenItem, open);
  MenuItemSpec close;
  close.caption = "关闭";
  close.level = 1;
  w.records.addMenuItem(kCloseItem, close);
  MenuItemSpec help;
  help.caption = "帮助";
  w.records.addMenuItem(kHelpMenu, help);
  MenuItemSpec about;
  about.caption = "关于";
  about.level = 1;
  w.records.addMenuItem(kAboutItem, about);

  WindowTemplate& real = t.addWindow(kRealWindow);
  // The second window takes over the first one's name, size and form properties; only the tag is
  // cleared.
  UnitRecordSpec realOwn = own;
  realOwn.tag = "";
  real.records.addUnit(kRealOwnRecord, realOwn);
  UnitRecordSpec realGroup = ButtonSpec("真框", "", 10, 10);
  realGroup.typeCode = CORE_GROUP_BOX;
  realGroup.width = 200;
  realGroup.height = 120;
  realGroup.children = {kRealButton};
  real.records.addUnit(kRealGroup, realGroup);
  UnitRecordSpec realButton = ButtonSpec("真按钮", "", 20, 30);
  realButton.parentId = kRealGroup;
  // The same code offset serves a button in each window, so a trace of 3 alone does not tell which
  // unit raised the event; the source words do.
  realButton.events = {{0, okHandler}};
  kobuild::ButtonProperties caption;
  caption.caption = "确定";
  realButton.propertyData = kobuild::ButtonPropertyBytes(caption);
  real.records.addUnit(kRealButton, realButton);
  b.setTemplates(t.bytes());
  return b.build();
}

struct Fixture {
  uint8_t* image = nullptr;
  // The ZeroWord values are byte offsets while this pointer steps by 4 bytes, so every access
  // divides by 4: kSourceUnit is 8 and is read as zero[2].
  uint32_t* zero = nullptr;
  WindowRecord* window = nullptr;
  HWND form = nullptr;
};

// Runs the messages already queued, and those they post in turn, and returns as soon as the queue
// is empty. It does not wait, so it suits work that a command has posted, such as closing a form
// or a menu choice.
void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Loads the image, gives the unit types the probe create entry (unless the
// library's own units are asked for) and creates the window with all its units.
Fixture Load(uint32_t windowId = kWindow) {
  Fixture f;
  kobuild::Image img = FixtureImage();
  f.image = Place(img);
  theApp.LoadImage(f.image, 0, nullptr);
  f.zero = reinterpret_cast<uint32_t*>(kobuild::LoadedSectionData(f.image, img.layout.zero.header));
  // The create entry is replaced after LoadImage, which has to come before the type information is
  // looked up, and before CreateWindowAndUnits, which creates the units through it. The form's
  // type is not in the list, so the window itself is the library's real form in both cases.
  if (windowId == kWindow)
    for (TypeCode type : {CORE_GROUP_BOX, CORE_BUTTON, CORE_COMBO_BOX, CORE_TAB})
      theApp.GetDataTypeInfo(type, nullptr)->interfaceFn = &ProbeInterface;
  EXPECT_TRUE(theApp.m_windows.Find(windowId, &f.window, nullptr));
  EXPECT_EQ(theApp.CreateWindowAndUnits(f.window, 0, nullptr), 1);
  // Unit id 0 asks for the form itself rather than one of its units.
  f.form = HandleOfWindowObject(theApp.FindLiveUnit(windowId, 0, false));
  PumpMessages();
  return f;
}

// Looks only in the first window. Tests on kRealWindow have to call FindLiveUnit with that
// window's id themselves.
HWND HandleOf(uint32_t unitId) { return HandleOfWindowObject(theApp.FindLiveUnit(kWindow, unitId, false)); }

// The record is looked up anew on each call, so the view shows what the last command did to it.
// Take a new view after a command that adds, changes or removes units.
UnitRecordView RecordOf(const Fixture& f, uint32_t id) { return UnitRecordView(f.window->units.Find(id)); }

// Calls the runtime's event dispatch directly, without a window message, and returns the trace.
// The trace is cleared first, so 0 means no handler ran and a single digit names the one that did.
uint32_t RaiseEvent(const Fixture& f, uint32_t unitId) {
  f.zero[kTrace / 4] = 0;
  UnitEvent event{};
  event.windowId = kWindow;
  event.unitId = unitId;
  event.eventIndex = 0;
  theApp.CallEventHandler(&event);
  return f.zero[kTrace / 4];
}

RECT RectInParent(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  // A null source window means screen coordinates, and the 2 makes the call treat the RECT as two
  // points. The result is in the parent's client coordinates, the same ones the unit records use
  // for left and top.
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

using kotest::ExpectFatalBox;
}  // namespace

TEST(WindowCommands, NumbersAndReservedCommands) {
  // Red is the low byte, then green, then blue, and each argument keeps only its low 8 bits. So
  // 300 becomes 300 - 256 = 44, and (-1, 256, 1) becomes red 255, green 0, blue 1, which is
  // 0x0100FF.
  struct { int r, g, b; int32_t want; } colours[] = {{255, 128, 0, 0x0080FF}, {300, 0, 0, 44}, {0, 0, 255, 0xFF0000},
                                                     {-1, 256, 1, 0x0100FF}};
  for (const auto& c : colours)
    EXPECT_EQ(AsInt(Call(kRgb, {Int(c.r), Int(c.g), Int(c.b)})), c.want) << c.r << "," << c.g << "," << c.b;
  // The index is the data type number given to the command. Numbers outside the known range, such
  // as 10 and -4, give 0 rather than an error.
  const int sizes[] = {0, 1, 2, 4, 8, 4, 8, 4, 8, 4, 0};
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(AsInt(Call(kGetDataTypeSize, {Int(n)})), sizes[n]) << n;
  EXPECT_EQ(AsInt(Call(kGetDataTypeSize, {Int(-4)})), 0);
  for (int n : {208, 335, 558, 620}) EXPECT_EQ(AsInt(Call(n, {Int(5)})), 0) << n;
}

SCENARIO(WindowCommands, ExistenceNamesAndTypes) {
  Fixture f = Load();
  ASSERT_TRUE(f.form);
  EXPECT_EQ(AsInt(Call(kIsCreated, {Button(kOk)})), 1);
  EXPECT_EQ(AsInt(Call(kIsCreated, {Form()})), 1);
  EXPECT_EQ(AsInt(Call(kIsCreated, {Ref(kWindow, kOwnRecord, CORE_WINDOW)})), 1);
  EXPECT_EQ(AsInt(Call(kIsCreated, {Button(kMissing)})), 0);
  // The ids are those of a live button; only the slot's type differs. The command must check the
  // type and not just look up the ids.
  EXPECT_EQ(AsInt(Call(kIsCreated, {Ref(kWindow, kOk, TYPE_INT)})), 0) << "not a unit type";
  EXPECT_EQ(AsInt(Call(kIsCreated, {Ref(kWindow, kOpenItem, CORE_MENU)})), 1) << "a menu item of a live window";
  EXPECT_EQ(AsInt(Call(kIsCreated, {Ref(WindowId(50), kOpenItem, CORE_MENU)})), 0);

  EXPECT_EQ(AsText(Call(kGetUnitName, {Button(kOk)})), "OK");
  EXPECT_EQ(AsText(Call(kGetUnitName, {Form()})), "主窗口");
  EXPECT_EQ(AsText(Call(kGetUnitName, {Ref(kWindow, kOwnRecord, CORE_WINDOW)})), "主窗口");
  EXPECT_EQ(AsText(Call(kGetUnitName, {Button(kMissing)})), "");
  EXPECT_EQ(AsText(Call(kGetUnitName, {Ref(kWindow, kOk, TYPE_INT)})), "");
  EXPECT_EQ(AsText(Call(kGetObjectType, {Button(kOk)})), "按钮");
  EXPECT_EQ(AsText(Call(kGetObjectType, {Form()})), "窗口");
  EXPECT_EQ(AsText(Call(kGetObjectType, {Int(3)})), "");
  EXPECT_EQ(AsText(Call(kGetObjectType, {Ref(0, 0, CoreTypeCode(0x99))})), "") << "a type number past the library's";

  // Tags: the window's own record can carry the tag; the first match wins.
  ValueSlot tagged = Call(kGetSpecTagUnit, {Form(), Int(7)});
  // Tag 7 is on the window's own record, so the answer carries that record's id and not unit id 0,
  // which other commands also accept for the form.
  EXPECT_EQ(WindowOf(tagged), kWindow);
  EXPECT_EQ(UnitOf(tagged), kOwnRecord);
  EXPECT_EQ(tagged.type, CORE_WINDOW);
  tagged = Call(kGetSpecTagUnit, {Form(), Int(9)});
  EXPECT_EQ(UnitOf(tagged), kCombo);
  EXPECT_EQ(tagged.type, CORE_COMBO_BOX);
  EXPECT_EQ(UnitOf(Call(kGetSpecTagUnit, {Form(), Int(0)})), kOk1) << "an empty tag reads as 0";
}

SCENARIO(WindowCommands, FindUnitByNameTypeAndTag) {
  // Names match by prefix unless they begin with @, which asks for the whole name, and case
  // counts. The tag bounds are both included: 6 to 11 with type 按钮 finds OKBUTTON (6) and the page
  // button (11), skips the group box, combo box and tab between them by type, and leaves out the
  // stray button at 12.
  Fixture f = Load();
  struct Case {
    const char* label;
    ValueSlot container;
    const char* name;
    const char* type;
    ValueSlot low, high;
    // The expected ids are in the order of the unit records, which is also the order kGetFoundUnit
    // gives them in. An empty list stands for a search that must return handle 0.
    std::vector<uint32_t> want;
  } cases[] = {
      {"prefix", Form(), "OK", nullptr, Omitted(), Omitted(), {kOk, kOk1, kOkButton}},
      {"exact", Form(), "@OK", nullptr, Omitted(), Omitted(), {kOk}},
      {"tag 5", Form(), nullptr, nullptr, Int(5), Int(5), {kOk}},
      {"tag 0", Form(), nullptr, nullptr, Int(0), Int(0), {kOk1}},
      {"type", Form(), nullptr, "组合框", Omitted(), Omitted(), {kCombo}},
      {"type and tags", Form(), nullptr, "按钮", Int(6), Int(11), {kOkButton, kPageButton}},
      {"in the group", Ref(kWindow, kGroup, CORE_GROUP_BOX), nullptr, nullptr, Omitted(), Omitted(), {kOkButton, kStray}},
      {"in the tab", Ref(kWindow, kTab, CORE_TAB), "页", "按钮", Omitted(), Omitted(), {kPageButton}},
      {"case matters", Form(), "ok", nullptr, Omitted(), Omitted(), {}},
      {"no such type", Form(), nullptr, "编辑框", Omitted(), Omitted(), {}},
      {"not a unit type", Ref(kWindow, 0, TYPE_INT), nullptr, nullptr, Omitted(), Omitted(), {}},
      {"unknown window", Ref(WindowId(50), 0, CORE_WINDOW), nullptr, nullptr, Omitted(), Omitted(), {}},
  };
  for (const Case& c : cases) {
    ValueSlot name = c.name ? Text(c.name) : Omitted();
    ValueSlot type = c.type ? Text(c.type) : Omitted();
    int32_t handle = AsInt(Call(kFindUnit, {c.container, name, type, c.low, c.high}));
    // A search without matches gives no handle, so there is nothing to count or release.
    if (c.want.empty()) {
      EXPECT_EQ(handle, 0) << c.label;
      continue;
    }
    ASSERT_NE(handle, 0) << c.label;
    ASSERT_EQ(AsInt(Call(kGetFoundUnitCount, {Int(handle)})), static_cast<int>(c.want.size())) << c.label;
    for (size_t i = 0; i < c.want.size(); ++i) {
      ValueSlot unit = Call(kGetFoundUnit, {Int(handle), Int(static_cast<int>(i))});
      EXPECT_EQ(WindowOf(unit), kWindow) << c.label;
      EXPECT_EQ(UnitOf(unit), c.want[i]) << c.label << " #" << i;
      EXPECT_EQ(unit.type, RecordOf(f, c.want[i]).Type()) << c.label;
    }
    // An index equal to the count is one past the end. It must give an empty reference, with both
    // ids 0 and the window type, and not end the program.
    ValueSlot past = Call(kGetFoundUnit, {Int(handle), Int(static_cast<int>(c.want.size()))});
    EXPECT_EQ(WindowOf(past), 0u);
    EXPECT_EQ(UnitOf(past), 0u);
    EXPECT_EQ(past.type, CORE_WINDOW);
    Call(kReleaseFoundHandle, {Int(handle)});
    EXPECT_EQ(AsInt(Call(kGetFoundUnitCount, {Int(handle)})), 0) << "released";
    Call(kReleaseFoundHandle, {Int(handle)});  // a second release is ignored
  }
  EXPECT_EQ(AsInt(Call(kGetFoundUnitCount, {Int(0)})), 0);
  // A number that was never handed out must be recognised as such and give a count of 0, not be
  // used as an address.
  EXPECT_EQ(AsInt(Call(kGetFoundUnitCount, {Int(0x12345678)})), 0);
  EXPECT_EQ(Call(kGetFoundUnit, {Int(0x12345678), Int(0)}).type, CORE_WINDOW);
}

SCENARIO(WindowCommands, FocusSizeMessagesAndPainting) {
  Fixture f = Load();
  HWND ok = HandleOf(kOk), ok1 = HandleOf(kOk1), combo = HandleOf(kCombo);
  ASSERT_TRUE(ok && ok1 && combo);
  SetForegroundWindow(f.form);
  SetActiveWindow(f.form);
  Call(kSetFocus, {Button(kOk)});
  EXPECT_EQ(GetFocus(), ok);
  EXPECT_EQ(AsInt(Call(kIsHaveFocus, {Button(kOk)})), 1);
  EXPECT_EQ(AsInt(Call(kIsHaveFocus, {Button(kOk1)})), 0);
  // A combo box's edit part holds the focus for it; a button's child does not.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, combo, nullptr, nullptr, nullptr);
  HWND inner = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, ok1, nullptr, nullptr, nullptr);
  SetFocus(edit);
  EXPECT_EQ(AsInt(Call(kIsHaveFocus, {Ref(kWindow, kCombo, CORE_COMBO_BOX)})), 1);
  SetFocus(inner);
  EXPECT_EQ(AsInt(Call(kIsHaveFocus, {Button(kOk1)})), 0);
  DestroyWindow(inner);
  DestroyWindow(edit);
  SetFocus(nullptr);
  EXPECT_EQ(AsInt(Call(kIsHaveFocus, {Button(kOk)})), 0) << "no window has the focus";

  // The probe window has no border or caption, so its client area is the full 80 by 24 of its
  // record. The form does have a frame, so its width is compared with GetClientRect instead.
  EXPECT_EQ(AsInt(Call(kGetClientWidth, {Button(kOk)})), 80);
  EXPECT_EQ(AsInt(Call(kGetClientHeight, {Button(kOk)})), 24);
  RECT client;
  GetClientRect(f.form, &client);
  EXPECT_EQ(AsInt(Call(kGetClientWidth, {Form()})), client.right);

  // The caption 命令测试 has four characters of two bytes each in the ANSI code page, hence 8.
  EXPECT_EQ(AsInt(Call(kSendMessage, {Form(), Int(WM_GETTEXTLENGTH), Int(0), Int(0)})), 8);
  Call(kPostMessage, {Button(kOk), Int(WM_APP + 5), Int(11), Int(22)});
  MSG msg{};
  // The filter on window and message number takes out just the posted message and leaves the rest
  // of the queue for PumpMessages.
  ASSERT_TRUE(PeekMessageA(&msg, ok, WM_APP + 5, WM_APP + 5, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 22);

  // Pending paints are finished first, so that the update regions checked below come only from the
  // commands. Without this, the check for an empty region could fail on painting left over from
  // creation.
  PumpMessages();
  UpdateWindow(f.form);
  UpdateWindow(ok);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(ok, &update, FALSE));
  // The last two arguments are a width and a height: (1, 2, 3, 4) marks the area from (1, 2) to (1
  // + 3, 2 + 4) = (4, 6).
  Call(kInvalidateRect, {Button(kOk), Int(1), Int(2), Int(3), Int(4)});
  ASSERT_TRUE(GetUpdateRect(ok, &update, FALSE));
  EXPECT_EQ(update.left, 1);
  EXPECT_EQ(update.top, 2);
  EXPECT_EQ(update.right, 4);
  EXPECT_EQ(update.bottom, 6);
  Call(kValidate, {Button(kOk)});
  EXPECT_FALSE(GetUpdateRect(ok, &update, FALSE));
  Call(kInvalidate, {Button(kOk)});
  EXPECT_TRUE(GetUpdateRect(ok, &update, FALSE));
  Call(kUpdateWindow, {Button(kOk)});
  EXPECT_FALSE(GetUpdateRect(ok, &update, FALSE));
  Call(kInvalidate, {Form()});
  EXPECT_TRUE(GetUpdateRect(f.form, &update, FALSE));
  Call(kUpdateWindow, {Form()});
  EXPECT_FALSE(GetUpdateRect(f.form, &update, FALSE));

  // Only one window can be locked at a time.
  Call(kLockWindowUpdate, {Button(kOk)});
  // LockWindowUpdate fails while another window holds the lock, so a failure here proves that the
  // command locked OK, and the success further down proves that the lock was released.
  EXPECT_FALSE(LockWindowUpdate(ok1));
  Call(kUnlockWindowUpdate, {Button(kOk)});
  EXPECT_TRUE(LockWindowUpdate(ok1));
  LockWindowUpdate(nullptr);
  Call(kDoEvents, {});
}

SCENARIO(WindowCommands, MoveStackAndParent) {
  Fixture f = Load();
  HWND ok1 = HandleOf(kOk1);
  auto rectIs = [&](HWND h, RECT want) {
    RECT r = RectInParent(h);
    return r.left == want.left && r.top == want.top && r.right == want.right && r.bottom == want.bottom;
  };
  // Omitted arguments keep the current value, but a width of -1 cancels the whole move. OK1 stays
  // at (100, 10) with its size of 80 by 24, so its right and bottom edges are 180 and 34.
  Call(kMove, {Button(kOk1), Omitted(), Omitted(), Int(-1)});
  EXPECT_TRUE(rectIs(ok1, {100, 10, 180, 34})) << "a width of -1 moves nothing";
  Call(kMove, {Button(kOk1), Int(50)});
  EXPECT_TRUE(rectIs(ok1, {50, 10, 130, 34})) << "only left: the size stays";
  Call(kMove, {Button(kOk1), Omitted(), Int(40), Int(120), Int(30)});
  EXPECT_TRUE(rectIs(ok1, {50, 40, 170, 70}));
  // The form is a top-level window, so its position is in screen coordinates and is read with
  // GetWindowRect, not through the parent.
  Call(kMove, {Form(), Int(60), Int(70)});
  RECT r;
  GetWindowRect(f.form, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right - r.left, 400);

  // The topmost state is kept twice, as the window's extended style and as the form object's own
  // m_topmost. Each change is checked in both places, because the command has to keep them in
  // step.
  auto* form = reinterpret_cast<CWinFormUnit*>(theApp.FindLiveUnit(kWindow, 0, false));
  Call(kZOrder, {Form(), Int(3)});
  EXPECT_TRUE(GetWindowLongA(f.form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(form->m_topmost, 1);
  Call(kZOrder, {Form(), Int(5)});
  EXPECT_FALSE(GetWindowLongA(f.form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(form->m_topmost, 0);
  HWND ok = HandleOf(kOk);
  Call(kZOrder, {Button(kOk), Int(2)});
  EXPECT_EQ(GetWindow(ok, GW_HWNDNEXT), nullptr) << "at the bottom";
  Call(kZOrder, {Button(kOk), Int(0)});
  EXPECT_EQ(GetWindow(ok, GW_HWNDPREV), nullptr) << "on top";
  // OK is sent to the bottom again first; it is already on top, so the call without an order would
  // otherwise prove nothing.
  Call(kZOrder, {Button(kOk), Int(2)});
  Call(kZOrder, {Button(kOk)});
  EXPECT_EQ(GetWindow(ok, GW_HWNDPREV), nullptr) << "omitted: on top";

  HWND group = HandleOf(kGroup);
  Call(kSetParentWnd, {Button(kOk1), Ref(kWindow, kGroup, TYPE_INT)});
  EXPECT_EQ(GetParent(ok1), f.form) << "a parent that is no unit type";
  // Neither unit exists, and a missing unit can end the program, as AMissingUnitEndsTheProgram
  // shows for kSetFocus. Getting past this line is the check: the parent is examined first, and
  // the command gives up there quietly.
  Call(kSetParentWnd, {Button(kMissing), Ref(kWindow, kMissing, CORE_GROUP_BOX)});  // no parent: not even resolved
  Call(kSetParentWnd, {Button(kOk1), Ref(kWindow, kGroup, CORE_GROUP_BOX)});
  EXPECT_EQ(GetParent(ok1), group);
}

SCENARIO(WindowCommands, EventPostSharesHandlersOfTheSameType) {
  Fixture f = Load();
  EXPECT_EQ(RaiseEvent(f, kOk1), 4u);
  EXPECT_EQ(AsInt(Call(kEventPost, {Button(kOk1), Button(kOk)})), 1);
  // The word at offset 4 of a record holds the id of the unit whose handlers it borrows. The
  // command changes only this word's meaning for later events; OK1 keeps its own handler, which
  // comes back once the routing is cleared.
  EXPECT_EQ(ReadWord(RecordOf(f, kOk1).record + 4), kOk);
  EXPECT_EQ(RaiseEvent(f, kOk1), 3u) << "OK1's events run OK's handlers";
  // The handler sees the unit that raised the event.
  EXPECT_EQ(f.zero[kSourceWindow / 4], kWindow);
  EXPECT_EQ(f.zero[kSourceUnit / 4], kOk1);
  EXPECT_EQ(f.zero[kSourceType / 4], CORE_BUTTON);

  struct { const char* label; std::vector<ValueSlot> args; } refused[] = {
      {"another type", {Button(kOk1), Ref(kWindow, kGroup, CORE_GROUP_BOX)}},
      {"another window", {Button(kOk1), Ref(WindowId(50), kOk, CORE_BUTTON)}},
      {"missing handler unit", {Button(kOk1), Button(kMissing)}},
      {"handler no unit type", {Button(kOk1), Ref(kWindow, kOk, TYPE_INT)}},
      {"no unit type", {Ref(kWindow, kOk1, TYPE_INT), Button(kOk)}},
      {"unknown window", {Ref(WindowId(50), kOk1, CORE_BUTTON)}},
      {"missing unit", {Button(kMissing)}},
  };
  // OK1 is still routed to OK here, so each refusal must leave the trace at 3. A 4 would mean that
  // the failed call had cleared the routing.
  for (auto& c : refused) {
    EXPECT_EQ(AsInt(Call(kEventPost, c.args)), 0) << c.label;
    EXPECT_EQ(RaiseEvent(f, kOk1), 3u) << c.label << ": nothing changed";
  }
  EXPECT_EQ(AsInt(Call(kEventPost, {Button(kOk1)})), 1);
  EXPECT_EQ(RaiseEvent(f, kOk1), 4u) << "its own handlers again";
  // Two units are routed before the form is passed, one directly in the window and one on a tab
  // page, to show that clearing by window reaches both.
  Call(kEventPost, {Button(kOk1), Button(kOk)});
  Call(kEventPost, {Button(kPageButton), Button(kOk)});
  EXPECT_EQ(AsInt(Call(kEventPost, {Form()})), 1);
  EXPECT_EQ(RaiseEvent(f, kOk1), 4u) << "the window clears every unit's routing";
  EXPECT_EQ(RaiseEvent(f, kPageButton), 9u);
}

SCENARIO(WindowCommands, CopyWinUnitCreatesAUnitThatRunsTheSourcesHandlers) {
  Fixture f = Load();
  CUnitRecordList& units = f.window->units;
  int okIndex = -1;
  units.Find(kOk, nullptr, &okIndex);
  int count = units.GetCount();
  // Load has already recorded the window's own units, so the list is emptied to leave only the
  // copy.
  g_created.clear();

  uint32_t variable[2] = {0, 0};
  // The slot refers to the two words of the variable, and the array flag marks it as something the
  // command may write to. On success it receives the window id and then the new unit's id.
  ValueSlot var = Of(CORE_BUTTON | TYPE_ARRAY_FLAG, variable);
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {Button(kOk), var})), 1);
  EXPECT_EQ(variable[0], kWindow);
  uint32_t copyId = variable[1];
  EXPECT_EQ(GetIdFlags(copyId), ID_FLAG_UNIT);
  EXPECT_EQ(units.GetCount(), count + 1);
  int copyIndex = -1;
  ASSERT_TRUE(units.Find(copyId, nullptr, &copyIndex));
  // The copy takes the source's index and pushes the source one place back. This is the order of
  // the records; on screen the copy lies directly behind its source.
  EXPECT_EQ(copyIndex, okIndex) << "inserted before its source";
  ASSERT_EQ(g_created.size(), 1u);
  EXPECT_EQ(g_created[0].data, std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(g_created[0].parent, f.form);
  EXPECT_EQ(g_created[0].controlId, 100);
  EXPECT_EQ(g_created[0].unitId, copyId);
  EXPECT_EQ(g_created[0].place.left, 10);
  EXPECT_EQ(g_created[0].place.bottom, 34);
  EXPECT_EQ(g_created[0].style, 0u);
  UnitRecordView copy = RecordOf(f, copyId);
  EXPECT_STREQ(reinterpret_cast<char*>(copy.record + 24), "OK");
  // A copy has no events of its own. It names its source as the unit whose handlers it runs, the
  // same link that kEventPost sets, so the event still reports the copy as its unit.
  EXPECT_EQ(RecordSharingId(copy.record), kOk);
  EXPECT_EQ(copy.EventCount(), 0);
  EXPECT_STREQ(copy.tag, "5");
  HWND copyWindow = HandleOf(copyId);
  ASSERT_TRUE(copyWindow);
  EXPECT_EQ(GetParent(copyWindow), f.form);
  EXPECT_EQ(GetWindow(HandleOf(kOk), GW_HWNDNEXT), copyWindow) << "directly behind its source";
  EXPECT_EQ(AsInt(Call(kIsCreated, {Button(copyId)})), 1);
  EXPECT_EQ(RaiseEvent(f, copyId), 3u);
  EXPECT_EQ(f.zero[kSourceUnit / 4], copyId);

  // Disabled and tab-stop flags become styles.
  g_created.clear();
  // The same variable is used for every copy and overwritten each time, so an id needed later,
  // such as copyId, has to be saved first.
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {Button(kOk1), var})), 1);
  ASSERT_EQ(g_created.size(), 1u);
  EXPECT_EQ(g_created[0].style, static_cast<DWORD>(WS_DISABLED | WS_TABSTOP));

  // A copy of a unit on a tab page joins the same page.
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {Button(kPageButton), var})), 1);
  uint32_t pageCopy = variable[1];
  UnitRecordView tab = RecordOf(f, kTab);
  ASSERT_EQ(tab.block.ChildCount(), 2);
  EXPECT_EQ(tab.block.ChildId(0), kPageButton);
  EXPECT_EQ(tab.block.ChildId(1), pageCopy);
  EXPECT_EQ(RecordOf(f, pageCopy).block.ParentId(), kTab);
  EXPECT_EQ(GetParent(HandleOf(pageCopy)), HandleOf(kTab));
  EXPECT_EQ(RaiseEvent(f, pageCopy), 9u);

  // A parent that does not list the source: the copy belongs to the window.
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {Button(kStray), var})), 1);
  EXPECT_EQ(RecordOf(f, variable[1]).block.ParentId(), 0u);
  EXPECT_EQ(RecordOf(f, kGroup).block.ChildCount(), 1);

  // A copy of a copy copies the live record.
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {Button(copyId), var})), 1);
  // The link names the unit that was copied, not the first source: this copy points to copyId,
  // which in turn points to OK.
  EXPECT_EQ(ReadWord(RecordOf(f, variable[1]).record + 4), copyId);

  int before = units.GetCount();
  // The unit id is set to 0 so that the check after the loop can tell whether any refused call
  // wrote to the variable.
  variable[1] = 0;
  struct { const char* label; std::vector<ValueSlot> args; } refused[] = {
      {"a tab", {Ref(kWindow, kTab, CORE_TAB), Of(CORE_TAB | TYPE_ARRAY_FLAG, variable)}},
      {"the window", {Form(), Of(CORE_WINDOW | TYPE_ARRAY_FLAG, variable)}},
      {"the window's record", {Ref(kWindow, kOwnRecord, CORE_WINDOW), Of(CORE_WINDOW | TYPE_ARRAY_FLAG, variable)}},
      {"another type", {Button(kOk), Of(CORE_GROUP_BOX | TYPE_ARRAY_FLAG, variable)}},
      {"a missing unit", {Button(kMissing), var}},
      {"an unknown window", {Ref(WindowId(50), kOk, CORE_BUTTON), var}},
      {"no unit type", {Ref(kWindow, kOk, TYPE_INT), Of(TYPE_INT | TYPE_ARRAY_FLAG, variable)}},
      {"no variable", {Button(kOk)}},
  };
  for (auto& c : refused) EXPECT_EQ(AsInt(Call(kCopyWinUnit, c.args)), 0) << c.label;
  EXPECT_EQ(units.GetCount(), before);
  EXPECT_EQ(variable[1], 0u);

  // When the window goes, the template comes back without the copies.
  DestroyWindow(f.form);
  // Five copies were added, of OK, OK1, the page button, the stray button and the first copy. The
  // count returning to its value from before them shows that the unit list is restored when the
  // window goes.
  EXPECT_EQ(f.window->units.GetCount(), count);
}

SCENARIO(WindowCommands, CopyWinUnitOfTheLibrarysOwnButton) {
  // With this window id Load leaves the library's create functions in place, so this test covers
  // what the probe cannot: the property data being understood and the real control's messages.
  Fixture f = Load(kRealWindow);
  ASSERT_TRUE(f.form);
  uint32_t variable[2] = {0, 0};
  ValueSlot source = Ref(kRealWindow, kRealButton, CORE_BUTTON);
  ASSERT_EQ(AsInt(Call(kCopyWinUnit, {source, Of(CORE_BUTTON | TYPE_ARRAY_FLAG, variable)})), 1);
  EXPECT_EQ(variable[0], kRealWindow);
  uint32_t copyId = variable[1];
  HWND copy = HandleOfWindowObject(theApp.FindLiveUnit(kRealWindow, copyId, false));
  ASSERT_TRUE(copy);
  char text[32] = {}, cls[32] = {};
  GetWindowTextA(copy, text, sizeof text);
  GetClassNameA(copy, cls, sizeof cls);
  EXPECT_STREQ(text, "确定") << "created from the source's property data";
  EXPECT_STREQ(cls, "Button");
  // The probe adds WS_VISIBLE to whatever it creates, so only a real control can show that the
  // copy is made visible.
  EXPECT_TRUE(GetWindowLongA(copy, GWL_STYLE) & WS_VISIBLE) << "shown as its source is";
  HWND group = HandleOfWindowObject(theApp.FindLiveUnit(kRealWindow, kRealGroup, false));
  EXPECT_EQ(GetParent(copy), group) << "in the same container";
  UnitRecordView groupRecord(f.window->units.Find(kRealGroup));
  ASSERT_EQ(groupRecord.block.ChildCount(), 2);
  EXPECT_EQ(groupRecord.block.ChildId(1), copyId);
  EXPECT_EQ(AsText(Call(kGetUnitName, {Ref(kRealWindow, copyId, CORE_BUTTON)})), "真按钮");

  // A click on the copy runs the source's click handler, with the copy as the event's unit.
  f.zero[kTrace / 4] = 0;
  // BM_CLICK makes the button notify its parent, here the group box, so the click also has to
  // travel from there to the form and on to the handler.
  SendMessageA(copy, BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_EQ(f.zero[kTrace / 4], 3u);
  EXPECT_EQ(f.zero[kSourceUnit / 4], copyId);
  EXPECT_EQ(f.zero[kSourceType / 4], CORE_BUTTON);
}

SCENARIO(WindowCommands, DestroyUnitsAndForms) {
  Fixture f = Load();
  CUnitRecordList& units = f.window->units;
  int count = units.GetCount();
  HWND ok1 = HandleOf(kOk1);
  Call(kDestroy, {Button(kOk1)});
  EXPECT_FALSE(IsWindow(ok1));
  EXPECT_EQ(units.Find(kOk1), nullptr) << "a unit without child windows loses its record";
  EXPECT_EQ(units.GetCount(), count - 1);
  EXPECT_EQ(AsInt(Call(kIsCreated, {Button(kOk1)})), 0);

  Call(kDestroy, {Button(kOkButton)});
  EXPECT_EQ(units.Find(kOkButton), nullptr);
  EXPECT_EQ(RecordOf(f, kGroup).block.ChildCount(), 0) << "gone from its parent's children";

  HWND tab = HandleOf(kTab);
  // The page button is still a child window of the tab when the tab is destroyed, which is why the
  // record and its list of one child stay. OK1 and OKBUTTON had no children and lost theirs.
  Call(kDestroy, {Ref(kWindow, kTab, CORE_TAB)});
  EXPECT_FALSE(IsWindow(tab));
  EXPECT_NE(units.Find(kTab), nullptr) << "a window with child windows keeps its record";
  EXPECT_EQ(RecordOf(f, kTab).block.ChildCount(), 1);

  // A form: posted, so it is still there when the command returns.
  HWND form = f.form;
  // Without the second argument the form only notes that it is to be destroyed and goes when
  // messages are next run. A handler on the form can thus finish before its window disappears.
  Call(kDestroy, {Form()});
  EXPECT_TRUE(IsWindow(form));
  EXPECT_EQ(reinterpret_cast<CWinFormUnit*>(theApp.FindLiveUnit(kWindow, 0, false))->m_destroyPending, 1);
  PumpMessages();
  EXPECT_FALSE(IsWindow(form));
  EXPECT_EQ(f.window->units.GetCount(), count) << "the template is back";

  // The window is created again from the restored records, which shows that they are still usable
  // after units were destroyed one by one.
  ASSERT_EQ(theApp.CreateWindowAndUnits(f.window, 0, nullptr), 1);
  form = HandleOfWindowObject(theApp.FindLiveUnit(kWindow, 0, false));
  ASSERT_TRUE(IsWindow(form));
  // The true argument destroys the form before the command returns, so no messages are pumped
  // before the check. The form is named by its record id this time.
  Call(kDestroy, {Ref(kWindow, kOwnRecord, CORE_WINDOW), Bool(true)});
  EXPECT_FALSE(IsWindow(form)) << "at once";
}

namespace {
struct MenuSeen {
  bool shown = false;
  RECT place{};
  std::vector<UINT> ids;
  std::vector<std::string> texts;
  bool choose = false;
};
// A timer callback has no argument for the test's own data, so Popup and ReadMenu share this.
// Popup resets it before every command.
MenuSeen g_menu;

// Runs inside the menu's modal loop: reads the menu, then closes it or
// chooses its first entry with the keyboard.
void CALLBACK ReadMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = FindWindowA("#32768", nullptr);
  // The menu may not be up at the first tick. Returning without stopping the timer lets the next
  // tick, 50 ms later, look again.
  if (!popup || !IsWindowVisible(popup)) return;
  // Stopping the timer here makes sure that the menu is read once; another tick would add its
  // entries a second time.
  KillTimer(nullptr, timer);
  g_menu.shown = true;
  GetWindowRect(popup, &g_menu.place);
  auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    g_menu.ids.push_back(GetMenuItemID(menu, i));
    g_menu.texts.push_back(text);
  }
  if (g_menu.choose) {
    // The down key selects the first entry and Return chooses it. Both are posted to the popup, so
    // the menu's own loop handles them in this order after the callback returns.
    PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  } else {
    EndMenu();
  }
}

MenuSeen Popup(int command, std::vector<ValueSlot> args, bool choose = false) {
  g_menu = MenuSeen{};
  g_menu.choose = choose;
  // The command does not return while its menu is open, so the timer must be set beforehand; the
  // menu's loop then runs ReadMenu. If no menu opens, the command returns at once, the timer is
  // stopped below and shown stays false.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadMenu);
  Call(command, args);
  KillTimer(nullptr, timer);
  return g_menu;
}
}  // namespace

SCENARIO(WindowCommands, PopupMenusShowTheItemsSubItems) {
  Fixture f = Load();
  SetForegroundWindow(f.form);
  // The default menu positions are measured from the pointer, so it is put at a known place with
  // room around it; near a screen edge the system would shift the menu.
  ASSERT_TRUE(kotest::MovePointerTo({300, 300}));
  ValueSlot file = Ref(kWindow, kFileMenu, CORE_MENU);
  MenuSeen seen = Popup(kPopupMenu, {Form(), file, Int(200), Int(150)});
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.place.left, 200);
  EXPECT_EQ(seen.place.top, 150);
  ASSERT_EQ(seen.ids.size(), 2u);
  EXPECT_EQ(seen.ids[0], 20001u) << "the ids of the menu bar";
  EXPECT_EQ(seen.ids[1], 20002u);
  EXPECT_EQ(seen.texts[0], "打开");
  EXPECT_EQ(seen.texts[1], "关闭");

  POINT cursor;
  GetCursorPos(&cursor);
  seen = Popup(kPopupMenu, {Form(), file});
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.place.left, cursor.x + 3);
  EXPECT_EQ(seen.place.top, cursor.y + 3);
  // Each coordinate falls back on its own: with only the top given, the left still comes from the
  // pointer plus 3.
  seen = Popup(kPopupMenu, {Form(), file, Omitted(), Int(100)});
  EXPECT_EQ(seen.place.left, cursor.x + 3);
  EXPECT_EQ(seen.place.top, 100);

  seen = Popup(kPopupTrayMenu, {Form(), file});
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.place.right, cursor.x - 5) << "right-aligned";
  EXPECT_EQ(seen.place.top, cursor.y - 5);
  EXPECT_EQ(GetForegroundWindow(), f.form);

  seen = Popup(kPopupMenu, {Form(), Ref(kWindow, kHelpMenu, CORE_MENU)});
  ASSERT_EQ(seen.ids.size(), 1u);
  // 关于 is at place 4 of the whole menu block, so its id is 20004 even though it is the first entry
  // of this popup.
  EXPECT_EQ(seen.ids[0], 20004u) << "20000 plus the place in the block";
  EXPECT_EQ(seen.texts[0], "关于");

  // Items without sub-items, and items of another window, show nothing.
  EXPECT_FALSE(Popup(kPopupMenu, {Form(), Ref(kWindow, kAboutItem, CORE_MENU)}).shown) << "the block's last item";
  // 打开 is followed by 关闭 at the same level, so it has no sub-items; an item's sub-items are the
  // deeper ones directly after it.
  EXPECT_FALSE(Popup(kPopupMenu, {Form(), Ref(kWindow, kOpenItem, CORE_MENU)}).shown) << "no deeper level follows";
  EXPECT_FALSE(Popup(kPopupMenu, {Form(), Ref(WindowId(50), kFileMenu, CORE_MENU)}).shown);
  EXPECT_FALSE(Popup(kPopupMenu, {Form(), Button(kOk)}).shown) << "not a menu item";

  // Choosing an entry reaches the item's handler through the form.
  f.zero[kTrace / 4] = 0;
  seen = Popup(kPopupMenu, {Form(), file}, true);
  ASSERT_TRUE(seen.shown);
  // The choice reaches the form as a message, so the trace is read only after the queue has been
  // run.
  PumpMessages();
  EXPECT_EQ(f.zero[kTrace / 4], 0xAu);
}

FATAL_SCENARIO(WindowCommands, AMissingUnitEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  Load();
  // The window is live and only the unit is missing. Commands that act on a unit end the program
  // here, while queries such as kIsCreated and kGetUnitName answer 0 or empty text for the same
  // id.
  Call(kSetFocus, {Button(kMissing)});
}

FATAL_SCENARIO(WindowCommands, AMissingWindowEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "指定窗口或窗口组件不存在或尚未载入");
}) {
  Load();
  Call(kMove, {Ref(WindowId(50), 0, CORE_WINDOW), Int(1)});
}

FATAL_SCENARIO(WindowCommands, EventUnitOutsideAHandlerEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "“取事件组件”命令只能在事件处理子程序中使用");
}) {
  Load();
  // The fixture's handlers make this same call from inside an event, where it has a unit to
  // report. Here no event is being handled.
  Call(kGetEventUnit, {});
}

FATAL_SCENARIO(WindowCommands, AnUnknownTagEndsTheProgram, true, [](const kotest::FatalRun& run) {
  ExpectFatalBox(run, "未找到指定标记的组件");
}) {
  Load();
  // No record carries tag 99. Looking up a single unit by tag ends the program when nothing
  // matches, unlike kFindUnit, which returns handle 0.
  Call(kGetSpecTagUnit, {Form(), Int(99)});
}
