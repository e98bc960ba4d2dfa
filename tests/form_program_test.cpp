// A program with a form: built by the image builder, started through ko_Init,
// driven from a second thread through real window messages while the
// runtime's main loop runs.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "builder_names.h"
#include "event_names.h"
#include "form_windows.h"
#include "program_code.h"
#include "menu_builder.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "scenario.h"
#include "screenshot.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "win_form_props.h"
#include "win_form_unit.h"

namespace {
// The window, its own record, the File menu and the Save item take the numbers 1 to 4, so each id
// in this program has a number of its own.
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwnRecord = WindowRecordId(2);
constexpr uint32_t kSaveItem = MenuItemId(4);

// Zero-section words the program leaves behind.
enum ZeroWord : uint32_t {
  // Starts at 0, so the first close query is refused; the menu handler stores 1 here and the next
  // query is granted.
  kMayClose = 0,     // what the close query answers
  // These are byte offsets: the test divides by 4 to index the section as 32-bit words, so offset
  // 4 is zero[1].
  kWidthSeen = 4,    // PROP_WIDTH read by the menu handler
  kCaptionSeen = 8,  // the caption text read back by the menu handler
  kZeroSize = 64,
};
// The label the menu command's handler records itself with.
constexpr uint32_t kSaveCommand = 0x100;

std::string EventName(uint32_t what) { return what == kSaveCommand ? "SaveCommand" : kotest::FormEventName(what); }

// The value pushImm returns goes into the id list of reloc1, so window ids in code are pushed
// through here rather than with a bare pushImm.
void PushWindowId(ImageBuilder& b) { b.reloc1().ids.push_back(b.code().pushImm(kWindow)); }

// HelperSetProperty(window, window itself, index, 0, low, 0).
void SetProperty(ImageBuilder& b, uint32_t index, uint32_t low, bool lowIsConst) {
  // The arguments go on the stack last to first, and the caller removes them: six pushes of 4
  // bytes are the 24 given to addEsp.
  X86Emitter& code = b.code();
  code.pushImm(0);
  // A text is passed as an offset into the constant section that has to become an address at load;
  // a number such as 123 is pushed as it stands.
  if (lowIsConst) code.pushAddress(kobuild::RelocBase::constant, low); else code.pushImm(low);
  code.pushImm(0);
  code.pushImm(index);
  code.pushImm(0);
  PushWindowId(b);
  code.callHelper(5);
  code.addEsp(24);
}

void GetPropertyInto(ImageBuilder& b, uint32_t index, uint32_t word) {
  // Four pushes make the 16 bytes removed after the call. Removing them leaves eax alone, so the
  // result can still be stored; for a text property that result is a pointer.
  X86Emitter& code = b.code();
  code.pushImm(0);
  code.pushImm(index);
  code.pushImm(0);
  PushWindowId(b);
  code.callHelper(4);
  code.addEsp(16);
  code.movStore(kobuild::RelocBase::zero, word, Reg::eax);
}

Image FormProgram() {
  ImageBuilder b = kotest::NewProgram(kZeroSize);
  b.programType = 1;
  uint32_t newCaption = b.addConstText("新标题");
  X86Emitter& code = b.code();

  Label entry = code.bindNew();
  PushWindowId(b);
  code.callHelper(11);  // HelperLoadStartWindow
  code.addEsp(4);
  code.callHelper(10);  // HelperRunMessageLoop
  code.ret();

  auto recorder = [&](uint32_t event) { return kotest::EmitRecordingHandler(code, event); };
  int32_t created = recorder(EVENT_FORM_CREATED), moved = recorder(EVENT_FORM_MOVED),
          resized = recorder(EVENT_FORM_RESIZED);

  // The offset is taken before anything is emitted, so it marks the handler's first instruction;
  // the record's event table below refers to handlers by these offsets.
  int32_t queryClose = static_cast<int32_t>(code.offset());
  kotest::EmitRecordCall(code, EVENT_FORM_QUERY_CLOSE);
  // Loaded after the recording call, which may overwrite eax, and at run time, so the same handler
  // answers 0 before the save command and 1 after it.
  code.movLoad(Reg::eax, kobuild::RelocBase::zero, kMayClose);
  code.handlerReturn(true);

  int32_t save = static_cast<int32_t>(code.offset());
  kotest::EmitRecordCall(code, kSaveCommand);
  // Form-specific properties are numbered after the common ones, hence the added
  // kCommonPropertyCount; PROP_LEFT and PROP_WIDTH are common and used directly.
  SetProperty(b, kCommonPropertyCount + FORM_CAPTION, newCaption, true);
  SetProperty(b, PROP_LEFT, 123, false);
  GetPropertyInto(b, PROP_WIDTH, kWidthSeen);
  GetPropertyInto(b, kCommonPropertyCount + FORM_CAPTION, kCaptionSeen);
  code.movImm(Reg::eax, 1);
  code.movStore(kobuild::RelocBase::zero, kMayClose, Reg::eax);
  code.handlerReturn(false);
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  kobuild::FormProperties fixed;
  fixed.borderStyle = 2;
  UnitRecordSpec own = kotest::FormRecord("测试窗口", 40, 30, 300, 200, fixed);
  own.events = {{EVENT_FORM_CREATED, created},
                {EVENT_FORM_MOVED, moved},
                {EVENT_FORM_RESIZED, resized},
                {EVENT_FORM_QUERY_CLOSE, queryClose}};
  w.records.addUnit(kOwnRecord, own);
  MenuItemSpec file;
  file.caption = "文件";
  w.records.addMenuItem(MenuItemId(3), file);
  MenuItemSpec item;
  item.caption = "保存";
  item.level = 1;
  item.shortcut = 19;  // Ctrl+S
  item.handler = save;
  w.records.addMenuItem(kSaveItem, item);
  b.setTemplates(t.bytes());
  return b.build();
}

using kotest::TextOf;
using kotest::WaitForWindow;
}  // namespace

// ko_Init keeps this thread in the message loop, so a second thread plays the user. SendMessage
// returns once the UI thread has handled the message, so each step can read the result of the one
// before it without waiting.
SCENARIO(FormProgram, RunsEventsMenusAndPropertiesUntilTheFormCloses) {
  kotest::HandlerCalls().SetNames(EventName);
  Image img = FormProgram();
  uint8_t* image = Place(img);
  std::atomic<bool> driven{false};
  std::string caption, menuText, newCaption;
  RECT moved{};
  bool stayedOpen = false, closed = false;
  int accelerators = 0;
  ACCEL saveKey{};

  std::thread driver([&] {
    HWND h = WaitForWindow("测试窗口", 10000);
    // Without a window nothing would end the message loop; the posted WM_QUIT lets ko_Init return,
    // and the assertion on driven then reports the failure.
    if (!h) {
      PostThreadMessageA(theApp.m_mainThreadId, WM_QUIT, 0, 0);
      return;
    }
    Sleep(300);  // let it paint
    kotest::SaveScreenshot(h, "form_program.bmp");
    caption = TextOf(h);
    HMENU bar = GetMenu(h);
    char text[64] = {};
    GetMenuStringA(GetSubMenu(bar, 0), 20001, text, sizeof text, MF_BYCOMMAND);
    menuText = text;
    // The window map is the UI thread's: reach the form through its record.
    uint8_t* own = theApp.m_windows.RecordAt(0)->units.GetAt(0);
    auto* form = reinterpret_cast<CWinFormUnit*>(UnitRecordView(own).block.Object());
    if (form && form->m_accelerators) {
      // With no buffer the call returns the number of entries; the next call copies the first one.
      accelerators = CopyAcceleratorTableA(form->m_accelerators, nullptr, 0);
      CopyAcceleratorTableA(form->m_accelerators, &saveKey, 1);
    }
    SendMessageA(h, WM_CLOSE, 0, 0);
    stayedOpen = IsWindow(h) != 0;
    // The high word of wParam and the whole lParam are 0, as for a menu choice; 20001 is the id
    // the Save item was found under above.
    SendMessageA(h, WM_COMMAND, 20001, 0);
    newCaption = TextOf(h);
    GetWindowRect(h, &moved);
    SendMessageA(h, WM_CLOSE, 0, 0);
    closed = !IsWindow(h);
    driven = true;
  });
  theApp.m_mainThreadId = GetCurrentThreadId();
  ko_Init(image);
  driver.join();
  ASSERT_TRUE(driven) << "the form never showed";

  auto* zero = reinterpret_cast<uint32_t*>(kobuild::LoadedSectionData(image, img.layout.zero.header));
  EXPECT_EQ(caption, "测试窗口");
  EXPECT_EQ(menuText, "保存\tCtrl+S");
  EXPECT_EQ(accelerators, 1);
  EXPECT_EQ(saveKey.cmd, 20001);
  EXPECT_EQ(saveKey.key, 'S');
  EXPECT_EQ(saveKey.fVirt, FCONTROL | FVIRTKEY | FNOINVERT);
  EXPECT_TRUE(stayedOpen) << "a false answer to the close query keeps the form open";
  // Showing may size and move the form once more, and so may closing it.
  using kotest::kOptional;
  // The first query is the refused close, the second the granted one; the save and the move it
  // causes must lie between them.
  const std::vector<kotest::Row> expected = kotest::FromSource(kWindow, kOwnRecord, {
      {EVENT_FORM_CREATED}, {EVENT_FORM_MOVED}, {EVENT_FORM_RESIZED},
      {EVENT_FORM_RESIZED, kOptional}, {EVENT_FORM_MOVED, kOptional},
      {EVENT_FORM_QUERY_CLOSE},
      {kSaveCommand, kotest::kSource, {}, kWindow, kSaveItem},  // the menu item is its source
      {EVENT_FORM_MOVED},  // the menu handler's new left
      {EVENT_FORM_QUERY_CLOSE},
      {EVENT_FORM_MOVED, kOptional}, {EVENT_FORM_RESIZED, kOptional}});
  EXPECT_TRUE(kotest::Matches(expected, kotest::HandlerCalls()));
  EXPECT_EQ(newCaption, "新标题");
  EXPECT_EQ(moved.left, 123);
  EXPECT_EQ(zero[kWidthSeen / 4], 300u);
  ASSERT_NE(zero[kCaptionSeen / 4], 0u);
  // The form is already closed here, so the text the property read returned has to outlive it.
  EXPECT_STREQ(reinterpret_cast<const char*>(zero[kCaptionSeen / 4]), "新标题");
  EXPECT_TRUE(closed);
}

namespace {
// A program whose created-event handler destroys its window at once.
Image SelfDestroyingProgram() {
  ImageBuilder b = kotest::NewProgram(kZeroSize);
  b.programType = 1;
  X86Emitter& code = b.code();
  Label entry = code.bindNew();
  PushWindowId(b);
  code.callHelper(11);  // HelperLoadStartWindow: must not fail
  code.addEsp(4);
  code.callHelper(10);  // no window is alive: returns at once
  code.ret();
  int32_t created = static_cast<int32_t>(code.offset());
  kotest::EmitRecordCall(code, EVENT_FORM_CREATED);
  code.callCoreCommand(216, {kobuild::Slot::Raw(kWindow, 0, kobuild::kWindowTypeCode), kobuild::Slot::Bool(true)});
  code.handlerReturn(false);
  // These handlers are attached although they must not run: a load that carried on after the
  // window was destroyed would show up as extra rows.
  int32_t moved = kotest::EmitRecordingHandler(code, EVENT_FORM_MOVED);
  int32_t resized = kotest::EmitRecordingHandler(code, EVENT_FORM_RESIZED);
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own = kotest::FormRecord("自毁", 0, 0, 200, 100);
  own.events = {{EVENT_FORM_CREATED, created}, {EVENT_FORM_MOVED, moved}, {EVENT_FORM_RESIZED, resized}};
  w.records.addUnit(kOwnRecord, own);
  b.setTemplates(t.bytes());
  return b.build();
}
}  // namespace

SCENARIO(FormProgram, ACreatedHandlerThatDestroysTheWindowStopsTheLoad) {
  kotest::HandlerCalls().SetNames(EventName);
  Image img = SelfDestroyingProgram();
  uint8_t* image = Place(img);
  // ko_Init returns by itself because the loop finds no live window, so this scenario needs no
  // second thread.
  ko_Init(image);
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(kWindow, kOwnRecord, {{EVENT_FORM_CREATED}}), kotest::HandlerCalls()))
      << "no moved or resized event after the window went";
  EXPECT_EQ(FindWindowA("QZWindow", "自毁"), nullptr);
  EXPECT_FALSE(theApp.HasLiveWindow());
}

namespace {
// Three windows: 1 and 3 are loaded plainly (3 disabled before), then 2 is
// loaded modally.
void LoadThreeWindows() {
  ImageBuilder b = kotest::NewProgram(0);
  b.programType = 1;
  b.code().ret();
  TemplateWriter t;
  const char* captions[] = {"主", "模态", "旁"};
  // For i = 0, 1, 2 this gives window ids 1, 3, 5 and record ids 2, 4, 6, with left edges at 50,
  // 110 and 170; the modal window is therefore id 3.
  for (uint32_t i = 0; i < 3; ++i) {
    WindowTemplate& w = t.addWindow(WindowId(1 + 2 * i));
    w.records.addUnit(WindowRecordId(2 + 2 * i), kotest::FormRecord(captions[i], 50 + 60 * i, 50, 240, 160));
  }
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

WindowRecord* WindowOf(uint32_t id) {
  WindowRecord* w = nullptr;
  theApp.m_windows.Find(id, &w, nullptr);
  return w;
}
}  // namespace

SCENARIO(FormProgram, AModalLoadDisablesTheOtherFormsUntilItCloses) {
  LoadThreeWindows();
  ASSERT_EQ(theApp.CreateWindowAndUnits(WindowOf(WindowId(1)), 0, nullptr), 1);
  ASSERT_EQ(theApp.CreateWindowAndUnits(WindowOf(WindowId(5)), 0, nullptr), 1);
  HWND main = FindWindowA("QZWindow", "主"), side = FindWindowA("QZWindow", "旁");
  ASSERT_TRUE(main && side);
  // Disabled by hand beforehand, so the test can tell restoring the earlier state from enabling
  // everything.
  EnableWindow(side, FALSE);

  bool mainDisabledMeanwhile = false, modalShown = false;
  // HandleRequest blocks this thread until the modal form closes, so the closing has to come from
  // another one.
  std::thread driver([&] {
    HWND modal = WaitForWindow("模态", 10000);
    modalShown = modal != nullptr;
    // The window shows first; the other forms are disabled right after.
    for (int waited = 0; waited < 3000 && !mainDisabledMeanwhile; waited += 10) {
      mainDisabledMeanwhile = !IsWindowEnabled(main);
      if (!mainDisabledMeanwhile) Sleep(10);
    }
    // Posted even when the polling failed, since otherwise the request below would not return.
    if (modal) PostMessageA(modal, WM_CLOSE, 0, 0);
  });
  LoadWindowRecord load{WindowId(3), 0, 1};
  EXPECT_EQ(theApp.HandleRequest(REQ_LOAD_WINDOW, reinterpret_cast<int>(&load), 0), 0) << "returns once it closed";
  driver.join();
  EXPECT_TRUE(modalShown);
  EXPECT_TRUE(mainDisabledMeanwhile) << "the other forms are disabled while it is open";
  EXPECT_EQ(FindWindowA("QZWindow", "模态"), nullptr);
  EXPECT_TRUE(IsWindowEnabled(main)) << "re-enabled";
  EXPECT_FALSE(IsWindowEnabled(side)) << "a form disabled before stays disabled";
  EXPECT_TRUE(IsWindow(main));

  // Loading a window that is open brings it forward and creates nothing.
  EXPECT_EQ(theApp.CreateWindowAndUnits(WindowOf(WindowId(1)), 0, nullptr), 1);
  EXPECT_EQ(FindWindowA("QZWindow", "主"), main);
  // DestroyWindow works only on the thread that created the window, which is this one.
  DestroyWindow(main);
  DestroyWindow(side);
}
