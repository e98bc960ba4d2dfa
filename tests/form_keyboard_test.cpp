// The form's keyboard and message pre-translation, in a program loaded by the
// runtime: key and mouse messages are posted and taken through the runtime's
// own message pump, so they reach the form's PreTranslateMessage as a
// running program's would. Handlers in the program's code leave their
// arguments in the zero section, the buttons' click handler records its
// calls; the windows that should or should not receive a message are
// watched by a subclassing recorder.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "builder_names.h"
#include "button_props.h"
#include "core_data_types.h"
#include "event_names.h"
#include "form_properties.h"
#include "group_box_props.h"
#include "loaded_units.h"
#include "pointer_input.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "unit_props.h"
#include "unit_record.h"
#include "win_form_props.h"
#include "window_messages.h"
#include "window_objects.h"

namespace {
// The serials used here run from 1 to 10, within the last serial of 12 that LoadProgram gives the
// builder; a new unit needs a serial of its own in that range.
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kA = UnitId(3);  // default button "确定(&O)", tab order 1, cross cursor
constexpr uint32_t kG = UnitId(4);  // group box "分组(&G)" holding kD and kE
constexpr uint32_t kB = UnitId(5);  // button, tab order 3, with the common-event handlers
constexpr uint32_t kD = UnitId(6);  // in the group, "丁(&d)", tab order 2
constexpr uint32_t kE = UnitId(7);  // in the group, tab order 2 (a later record: visited before kD)
constexpr uint32_t kF = UnitId(8);  // disabled, tab order 0
constexpr uint32_t kH = UnitId(9);  // invisible, tab order 0
constexpr uint32_t kN = UnitId(10); // no tab stop, tab order 0
constexpr uint32_t kClick = 0;  // the button's own event: its handler records the call

// Zero-section words (indexes) the handlers write or read.
enum Word : uint32_t {
  kKeyCode, kKeyMods, kKeyAnswer,  // key down and key up of B
  kKeyUpCode, kKeyUpMods,
  kChar, kCharAnswer, kCharAnswers,  // char of B; kCharAnswers 0: the handler answers nothing
  kMouseEvent, kMouseX, kMouseY, kMouseMods, kMouseAnswer,  // mouse events of B (kMouseEvent = -index)
  kWheelSteps, kWheelMods,
  kFormX, kFormY, kFormMods,  // left press on the form itself
  // Being the last entry, it gives the size of the zero section, and recorder takes it as the mark
  // for "always answers", so new words go before it.
  kWordCount
};
// Differs from the key codes the scenarios post. Written into a word before a message, it shows
// afterwards whether the handler ran, even if an earlier key left the same code there.
constexpr uint32_t kUnset = 0xEEEE;

// Turns a property object into the bytes a unit record stores. SaveUnitProps hands over a global
// memory block, so the contents are copied into the vector before the block is unlocked and freed.
template <typename Props>
Bytes PropertyBytes(Props& props) {
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  Bytes bytes(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

// Builds a whole program image in memory (handlers, one window, its units), loads it into the
// runtime and returns the address of its zero section. The scenarios read and write the same words
// as the emitted handlers, so a change made through the pointer affects the next handler call.
uint32_t* LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  ImageBuilder b;
  b.lastIdSerial = 12;
  b.addLibrary(kobuild::kCoreLibrarySpec);
  b.setHelperSection(56);
  // Four bytes for each word; the handlers reach a word at its index times 4.
  b.setZeroSection(kWordCount * 4);
  X86Emitter& code = b.code();
  // A bare return comes first, so none of the handlers emitted below starts at the very beginning
  // of the code.
  code.ret();
  // Stores its stack arguments in the words given; answers the answer word
  // (when answered is kWordCount: always, else when that word is non-zero).
  auto recorder = [&](std::initializer_list<uint32_t> words, int answer, uint32_t answered = kWordCount,
                      int marker = 0, uint32_t markerWord = 0) {
    // Taken before anything is emitted, because this offset is the handler's entry point that goes
    // into the event tables.
    auto at = static_cast<int32_t>(code.offset());
    // The six mouse handlers share their argument words; the marker is what tells which of them
    // ran. Zero means no marker, so event numbers passed here must start at 1.
    if (marker) {
      code.movImm(Reg::eax, static_cast<uint32_t>(marker));
      code.movStore(RelocBase::zero, markerWord * 4, Reg::eax);
    }
    // On entry the return address lies at the top of the stack and the first argument 4 bytes
    // above it. For the key-down handler, [esp+4] goes to kKeyCode at offset 0 and [esp+8] to
    // kKeyMods at offset 4. Nothing is pushed in between, so the distances hold.
    int32_t disp = 4;
    for (uint32_t word : words) {
      code.movStackLoad(Reg::eax, disp);
      code.movStore(RelocBase::zero, word * 4, Reg::eax);
      disp += 4;
    }
    // The handler removes its own arguments on return: two words make 8 bytes, three make 12. The
    // list must therefore name a word for each argument of the event, or the caller's stack is
    // left unbalanced.
    auto bytes = static_cast<uint16_t>(4 * words.size());
    // A negative answer index makes a handler that records its arguments and returns without an
    // answer.
    if (answer < 0) {
      code.handlerReturn(false, bytes);
      return at;
    }
    // The answer travels in eax, and ebx tells whether there is one. Both are read when the
    // handler runs, so a scenario can change the answer between messages without building the
    // program again.
    code.movLoad(Reg::eax, RelocBase::zero, static_cast<uint32_t>(answer) * 4);
    if (answered == kWordCount)
      code.movImm(Reg::ebx, 1);
    else
      code.movLoad(Reg::ebx, RelocBase::zero, answered * 4);
    code.ret(bytes);
    return at;
  };
  int32_t click = kotest::EmitRecordingHandler(code, kClick);
  int32_t keyDown = recorder({kKeyCode, kKeyMods}, kKeyAnswer);
  int32_t keyUp = recorder({kKeyUpCode, kKeyUpMods}, -1);
  int32_t onChar = recorder({kChar}, kCharAnswer, kCharAnswers);
  std::vector<kobuild::EventHandler> mouse;
  // Unit events have negative indexes, so event 1 is registered as -1 and event 6 as -6, while the
  // marker stored in kMouseEvent stays positive.
  for (int event = 1; event <= 6; ++event)
    mouse.push_back({-event, recorder({kMouseX, kMouseY, kMouseMods}, kMouseAnswer, kWordCount, event, kMouseEvent)});
  int32_t wheel = recorder({kWheelSteps, kWheelMods}, -1);
  int32_t formPress = recorder({kFormX, kFormY, kFormMods}, -1);
  // The program's entry point does nothing but return; the window is created later by Load.
  Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own;
  own.name = "窗口";
  own.left = 40;
  own.top = 40;
  own.width = 400;
  own.height = 300;
  own.flags = kUnitVisible;
  own.events = {{-1, formPress}};
  own.cursorData = {3, 0, 0, 0};  // the I-beam
  kobuild::FormProperties form;
  form.caption = "键盘";
  form.startState = 0;
  // Off at the start; the Esc scenario switches it on at run time through SetFormProperty.
  form.escCloses = 0;
  own.propertyData = kobuild::FormPropertyBytes(form);
  w.records.addUnit(kOwn, own);

  auto button = [&](const char* caption, int x, int y, int32_t flags, int32_t tabOrder) {
    UnitRecordSpec s;
    s.typeCode = CORE_BUTTON;
    s.name = caption;
    s.left = x;
    s.top = y;
    s.width = 90;
    s.height = 26;
    s.flags = flags;
    s.tabOrder = tabOrder;
    CButtonProps props;
    props.m_caption = caption;
    s.propertyData = PropertyBytes(props);
    return s;
  };
  constexpr int32_t shown = kUnitVisible | kobuild::kUnitTabStop;
  UnitRecordSpec a = button("确定(&O)", 10, 10, shown, 1);
  // The lambda has already stored properties without the default flag, so the whole byte block is
  // built again and replaced.
  CButtonProps defaultProps;
  defaultProps.m_caption = "确定(&O)";
  defaultProps.m_default = 1;
  a.propertyData = PropertyBytes(defaultProps);
  a.events = {{kClick, click}};
  a.cursorData = {2, 0, 0, 0};  // the cross
  w.records.addUnit(kA, a);

  UnitRecordSpec g;
  g.typeCode = CORE_GROUP_BOX;
  g.name = "分组";
  g.left = 150;
  g.top = 10;
  g.width = 200;
  g.height = 150;
  g.flags = shown;
  // The nesting is recorded on both sides: the children are listed here, and kD and kE name kG as
  // their parentId. Both must agree when a unit is added to the group.
  g.children = {kD, kE};
  CGroupBoxProps groupProps;
  groupProps.m_caption = "分组(&G)";
  g.propertyData = PropertyBytes(groupProps);
  w.records.addUnit(kG, g);

  UnitRecordSpec bs = button("乙", 10, 50, shown, 3);
  bs.events = {{kClick, click}, {EVENT_KEY_DOWN, keyDown}, {EVENT_KEY_UP, keyUp}, {EVENT_CHAR, onChar},
               {EVENT_MOUSE_WHEEL, wheel}};
  bs.events.insert(bs.events.end(), mouse.begin(), mouse.end());
  w.records.addUnit(kB, bs);

  UnitRecordSpec d = button("丁(&d)", 10, 30, shown, 2);
  d.parentId = kG;
  d.events = {{kClick, click}};
  w.records.addUnit(kD, d);
  UnitRecordSpec e = button("戊", 10, 70, shown, 2);
  e.parentId = kG;
  e.events = {{kClick, click}};
  w.records.addUnit(kE, e);
  // These three have tab order 0, ahead of kA. If one of them were wrongly accepted as a tab stop,
  // Tab from kB would land there instead of wrapping to kA.
  w.records.addUnit(kF, button("己", 10, 90, shown | kobuild::kUnitDisabled, 0));
  w.records.addUnit(kH, button("庚", 10, 130, kobuild::kUnitTabStop, 0));
  w.records.addUnit(kN, button("辛", 10, 170, kUnitVisible, 0));
  b.setTemplates(t.bytes());
  Image img = b.build();
  uint8_t* image = Place(img);
  theApp.LoadImage(image, 0, nullptr);
  return reinterpret_cast<uint32_t*>(kobuild::LoadedSectionData(image, img.layout.zero.header));
}

WindowRecord* Window() { return kotest::LoadedWindow(kWindow); }
HWND UnitWindow(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
// The form's own properties are numbered after those common to all units, hence the added
// kCommonPropertyCount. Unit id 0 addresses the form itself.
void SetFormProperty(int index, uint32_t value) {
  theApp.SetUnitProperty(kWindow, 0, kCommonPropertyCount + index, 0, value, 0);
}

// How often window h received message m (with that wParam, when given) since
// the last Post, by the recorder that passes everything on but the system's
// move loop.
int Received(HWND h, UINT m) { return kotest::MessageRecorder::Log().From(reinterpret_cast<uint32_t>(h)).Count(m); }
int Received(HWND h, UINT m, WPARAM wp) {
  return kotest::MessageRecorder::Log().From(reinterpret_cast<uint32_t>(h)).Count(m, static_cast<uint32_t>(wp));
}
// Default handling of a caption press enters a modal loop that lasts until the mouse button is
// released, and Post would not get back from the pump. The message is therefore recorded but kept
// from the window.
void Watch(HWND h) {
  kotest::MessageRecorder::Keep(WM_NCLBUTTONDOWN);  // no system move loop in a test
  kotest::MessageRecorder::Watch(h);
}

// Whether the clicks the program's handler got so far came from these units, in this order.
testing::AssertionResult Clicked(std::initializer_list<uint32_t> units) {
  // The list covers the calls since the log was last cleared, not just those of the last message,
  // so within a scenario the expected list grows with each click. Repeating the old list checks
  // that nothing new was clicked.
  return kotest::Matches(kotest::EventsOf(kClick, kWindow, units), kotest::HandlerCalls().Only({kClick}));
}

// Holds modifier keys in the thread's key state while posted messages are taken.
void HoldKeys(std::initializer_list<int> keys) {
  // Starts from the thread's current state so that other keys stay as they are. The three
  // modifiers are cleared first, so each call replaces the previous set; 0x80 is the bit that
  // marks a key as down.
  BYTE state[256];
  GetKeyboardState(state);
  for (int k : {VK_CONTROL, VK_SHIFT, VK_MENU}) state[k] = 0;
  for (int k : keys) state[k] = 0x80;
  SetKeyboardState(state);
}

// Posts a message and lets the runtime's pump (and so its pre-translation) take it.
void Post(HWND h, UINT m, WPARAM wp, LPARAM lp = 0, std::initializer_list<int> held = {}) {
  // The order matters: the modifiers must be down while the pump takes the message, and the log is
  // emptied before posting so that Received counts this message alone. The keys are released at
  // the end, so the next message starts without modifiers.
  HoldKeys(held);
  kotest::MessageRecorder::Log().Clear();
  PostMessageA(h, m, wp, lp);
  theApp.PumpPendingMessages();
  HoldKeys({});
}
// Windows reports Alt combinations as WM_SYSKEYDOWN, so the message follows from the held keys.
// The lParam of 1 is a repeat count of one.
void PostKey(HWND h, WPARAM key, std::initializer_list<int> held = {}) {
  bool alt = false;
  for (int k : held) alt = alt || k == VK_MENU;
  Post(h, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1, held);
}

// What a scenario works with: the program's zero-section words and the window handles. The handles
// are valid until the form is destroyed.
struct Loaded {
  uint32_t* zero = nullptr;
  HWND form = nullptr, a = nullptr, g = nullptr, b = nullptr, d = nullptr, e = nullptr;
};
Loaded Load() {
  Loaded l;
  l.zero = LoadProgram();
  EXPECT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  // The search goes by class and caption, so a form left over from another scenario could be found
  // instead. That is why the scenarios end with the form destroyed or closed.
  l.form = FindWindowA("QZWindow", "键盘");
  l.a = UnitWindow(kA);
  l.g = UnitWindow(kG);
  l.b = UnitWindow(kB);
  l.d = UnitWindow(kD);
  l.e = UnitWindow(kE);
  SetForegroundWindow(l.form);
  theApp.PumpPendingMessages();
  // Cleared after the pump has run, so that traces of creating and activating the window do not
  // count as results of the scenario.
  for (uint32_t i = 0; i < kWordCount; ++i) l.zero[i] = 0;
  kotest::HandlerCalls().Clear();
  // By default key-down and mouse handlers answer true and let messages through. kCharAnswers
  // stays 0, so the char handler gives no answer until a scenario asks for one.
  l.zero[kKeyAnswer] = 1;
  l.zero[kMouseAnswer] = 1;
  return l;
}
}  // namespace

SCENARIO(FormKeyboard, TabWalksTheTabOrderSkippingUnitsThatCannotTakeTheFocus) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.a && l.b && l.d && l.e);
  // Focusable, by tab order: A (1), E and D (2, the later record first), B (3).
  // The disabled, the invisible and the unit without a tab stop are passed over.
  struct Step {
    HWND from;
    bool back;
    HWND to;
    const char* what;
  };
  const Step steps[] = {
      {l.a, false, l.e, "A to E: equal tab orders, the later record first"},
      {l.e, false, l.d, "E to D"},
      {l.d, false, l.b, "D to B, out of the group"},
      {l.b, false, l.a, "B wraps to A"},
      {l.a, true, l.b, "Shift+Tab from the first wraps to the last"},
      {l.b, true, l.d, "B back to D"},
      {l.d, true, l.e, "D back to E"},
  };
  // The focus is set anew for each step, so one wrong move does not shift the steps after it.
  for (const Step& s : steps) {
    SetFocus(s.from);
    ASSERT_EQ(GetFocus(), s.from) << s.what;
    l.zero[kKeyCode] = kUnset;
    // A conditional expression cannot take bare braces, so both lists spell out their type.
    PostKey(s.from, VK_TAB, s.back ? std::initializer_list<int>{VK_SHIFT} : std::initializer_list<int>{});
    EXPECT_EQ(GetFocus(), s.to) << s.what;
  }
  // kB is the unit with a key-down handler, so only there can an untouched word show that Tab
  // never became an event.
  SetFocus(l.b);
  l.zero[kKeyCode] = kUnset;
  PostKey(l.b, VK_TAB);
  EXPECT_EQ(l.zero[kKeyCode], kUnset) << "a focus key is consumed: no key-down event";
  EXPECT_EQ(Received(l.b, WM_KEYDOWN), 0);

  SetFocus(l.a);
  // The key is posted to the disabled window while the focus is on kA. Had it been handled as a
  // focus key, the focus would have moved away from kA.
  PostKey(UnitWindow(kF), VK_TAB, {VK_SHIFT});
  EXPECT_EQ(GetFocus(), l.a) << "a key for a disabled window is left alone";
  DestroyWindow(l.form);
}

SCENARIO(FormKeyboard, EnterPressesTheDefaultButtonOrMovesOn) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.a && l.b);
  Watch(l.b);

  SetFocus(l.b);
  l.zero[kKeyCode] = kUnset;
  PostKey(l.b, VK_RETURN);
  EXPECT_TRUE(Clicked({kA})) << "Enter in another button presses the default button";
  EXPECT_EQ(l.zero[kKeyCode], kUnset) << "and is consumed";
  EXPECT_EQ(Received(l.b, WM_KEYDOWN), 0);

  SetFocus(l.a);
  PostKey(l.a, VK_RETURN);
  EXPECT_TRUE(Clicked({kA, kA})) << "Enter in the default button presses it";

  // Disabled at run time through the window, not in the unit's record. The list of clicks stays at
  // two while the same key now travels on to kB, whose handler answers 1 and so lets it reach the
  // window.
  EnableWindow(l.a, FALSE);
  SetFocus(l.b);
  PostKey(l.b, VK_RETURN);
  EXPECT_TRUE(Clicked({kA, kA})) << "a disabled default button is not pressed";
  EXPECT_EQ(l.zero[kKeyCode], 13u) << "the key goes on to the unit's key-down event";
  EXPECT_EQ(Received(l.b, WM_KEYDOWN, VK_RETURN), 1) << "and to the unit";
  EnableWindow(l.a, TRUE);

  SetFormProperty(FORM_ENTER_MOVES_FOCUS, 1);
  // kE and kD share tab order 2 with kE visited first, so Enter goes the same way as Tab. The
  // button kE has its own click handler, and its absence from the list shows that it was not
  // pressed either.
  SetFocus(l.e);
  PostKey(l.e, VK_RETURN);
  EXPECT_EQ(GetFocus(), l.d) << "Enter moves the focus on";
  EXPECT_TRUE(Clicked({kA, kA})) << "without pressing the default button";
  SetFocus(l.a);
  PostKey(l.a, VK_RETURN);
  EXPECT_TRUE(Clicked({kA, kA, kA})) << "the default button under the focus still wins";
  DestroyWindow(l.form);
}

SCENARIO(FormKeyboard, EscClosesOnlyWhenTheFormAsksForIt) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.b);
  SetFocus(l.b);
  PostKey(l.b, VK_ESCAPE);
  EXPECT_TRUE(IsWindow(l.form)) << "Esc closes is off";
  EXPECT_EQ(l.zero[kKeyCode], 27u) << "the key reaches the unit";

  // F1 with help on, no help file and no "<program>.hlp": nothing opens, the key goes on.
  SetFormProperty(FORM_F1_HELP, 1);
  PostKey(l.b, VK_F1);
  EXPECT_EQ(l.zero[kKeyCode], static_cast<uint32_t>(VK_F1));
  EXPECT_TRUE(IsWindow(l.form));

  // From here Esc must be used up by closing the form. The word is set to kUnset again because it
  // still holds the F1 code; it lies in the program's image, so it can be read after the window is
  // gone.
  SetFormProperty(FORM_ESC_CLOSES, 1);
  SetFocus(l.b);
  l.zero[kKeyCode] = kUnset;
  PostKey(l.b, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(l.form)) << "Esc closes is on";
  EXPECT_EQ(l.zero[kKeyCode], kUnset);
}

SCENARIO(FormKeyboard, MnemonicsTriggerButtonsAndEnterGroups) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.a && l.b && l.e);
  SetFocus(l.b);
  PostKey(l.b, 'O', {VK_MENU});
  EXPECT_TRUE(Clicked({kA})) << "Alt+O presses \"确定(&O)\"";
  // The key code is the capital letter while the caption has a small one, so the comparison must
  // ignore case. The key is sent to kB outside the group and still finds kD inside it.
  PostKey(l.b, 'D', {VK_MENU});
  EXPECT_TRUE(Clicked({kA, kD})) << "\"&d\" answers Alt+D too";
  // A group box cannot usefully hold the focus, so it passes to the first unit inside: kE, the
  // later record of the two with tab order 2.
  PostKey(l.b, 'G', {VK_MENU});
  EXPECT_EQ(GetFocus(), l.e) << "the group's mnemonic focuses its first unit in tab order";
  SetFocus(l.b);
  l.zero[kKeyCode] = kUnset;
  PostKey(l.b, 'Q', {VK_MENU});
  EXPECT_TRUE(Clicked({kA, kD})) << "no unit with &Q";
  EXPECT_EQ(l.zero[kKeyCode], static_cast<uint32_t>('Q')) << "the key goes on";
  // The modifier word is a sum: Ctrl 1, Shift 2, Alt 4. Ctrl with Shift gives 3, Ctrl with Alt
  // gives 5.
  EXPECT_EQ(l.zero[kKeyMods], 4u) << "with Alt";
  PostKey(l.b, 'O', {VK_MENU, VK_CONTROL});
  EXPECT_TRUE(Clicked({kA, kD})) << "Ctrl+Alt+O is no mnemonic";
  DestroyWindow(l.form);
}

SCENARIO(FormKeyboard, KeyEventsCarryCodeAndModifiersAndFalseSwallows) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.b);
  Watch(l.b);
  SetFocus(l.b);

  PostKey(l.b, 'A', {VK_CONTROL});
  EXPECT_EQ(l.zero[kKeyCode], static_cast<uint32_t>('A'));
  EXPECT_EQ(l.zero[kKeyMods], 1u) << "Ctrl";
  EXPECT_EQ(Received(l.b, WM_KEYDOWN, 'A'), 1) << "a true answer lets the key through";
  // VK_NUMPAD7 is 0x67, but the handler is given 0x37, the code of the digit key 7.
  PostKey(l.b, VK_NUMPAD7, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(l.zero[kKeyCode], static_cast<uint32_t>('7')) << "the number pad gives the digit";
  EXPECT_EQ(l.zero[kKeyMods], 3u) << "Ctrl and Shift";

  l.zero[kKeyAnswer] = 0;
  PostKey(l.b, 'A');
  EXPECT_EQ(l.zero[kKeyMods], 0u);
  EXPECT_EQ(Received(l.b, WM_KEYDOWN), 0) << "a false answer swallows the key";
  // kKeyAnswer is still 0 from the check above. It has no effect here, because the key-up handler
  // was emitted without an answer.
  Post(l.b, WM_KEYUP, 'Z', 0, {VK_SHIFT});
  EXPECT_EQ(l.zero[kKeyUpCode], static_cast<uint32_t>('Z'));
  EXPECT_EQ(l.zero[kKeyUpMods], 2u);
  EXPECT_EQ(Received(l.b, WM_KEYUP), 1) << "key up answers nothing: let through";

  // answers and answer go into the two words the char handler reads; seenB and seenA are how many
  // WM_CHAR with 'b' and with 'A' should reach the window.
  struct CharCase {
    uint32_t answers, answer;
    int seenB, seenA;
    const char* what;
  };
  // In each case 'b' is posted. With {1, 65} the handler returns 65, so the window gets one 'A'
  // and no 'b'; with {1, 0} it gets neither. With answers at 0, the 0 in answer is not taken as an
  // answer and 'b' arrives as it was.
  const CharCase cases[] = {
      {0, 0, 1, 0, "no answer: unchanged"},
      {1, 65, 0, 1, "65 turns the character into A"},
      {1, 0, 0, 0, "0 swallows it"},
  };
  for (const CharCase& c : cases) {
    l.zero[kCharAnswers] = c.answers;
    l.zero[kCharAnswer] = c.answer;
    Post(l.b, WM_CHAR, 'b');
    EXPECT_EQ(l.zero[kChar], static_cast<uint32_t>('b')) << c.what;
    EXPECT_EQ(Received(l.b, WM_CHAR, 'b'), c.seenB) << c.what;
    EXPECT_EQ(Received(l.b, WM_CHAR, 'A'), c.seenA) << c.what;
  }
  DestroyWindow(l.form);
}

SCENARIO(FormKeyboard, MouseAndWheelEventsOfUnitsAndTheForm) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.b);
  Watch(l.b);

  struct MouseCase {
    UINT message;
    uint32_t event;  // - event index, 0: none
  };
  const MouseCase cases[] = {{WM_LBUTTONDOWN, 1}, {WM_LBUTTONUP, 2}, {WM_LBUTTONDBLCLK, 3}, {WM_RBUTTONDOWN, 4},
                             {WM_RBUTTONUP, 5},   {WM_MOUSEMOVE, 6},  {WM_RBUTTONDBLCLK, 0}, {WM_MBUTTONDOWN, 0}};
  for (const MouseCase& c : cases) {
    // Reset for each message, because a message without an event leaves the word alone and the
    // number of the previous event would remain.
    l.zero[kMouseEvent] = 0;
    // The wParam is 0 and carries no MK_SHIFT, so the Shift the handler reports comes from the key
    // state.
    Post(l.b, c.message, 0, MAKELPARAM(5, 7), {VK_SHIFT});
    EXPECT_EQ(l.zero[kMouseEvent], c.event) << "message " << std::hex << c.message;
    if (c.event) {
      EXPECT_EQ(l.zero[kMouseX], 5u);
      EXPECT_EQ(l.zero[kMouseY], 7u);
      EXPECT_EQ(l.zero[kMouseMods], 2u) << "Shift";
    }
    EXPECT_EQ(Received(l.b, c.message), 1) << "a true answer lets it through";
  }
  // MAKELPARAM keeps the low 16 bits of each coordinate, so -1 becomes 0xFFFF and reaches the
  // handler as 65535, without its sign.
  Post(l.b, WM_MOUSEMOVE, 0, MAKELPARAM(-1, 3), {VK_CONTROL, VK_MENU});
  EXPECT_EQ(l.zero[kMouseX], 65535u) << "left of the window: unsigned 16 bits";
  EXPECT_EQ(l.zero[kMouseY], 3u);
  EXPECT_EQ(l.zero[kMouseMods], 5u) << "Ctrl and Alt";

  // The presses let through above may have left the button with the mouse capture and recorded
  // clicks. Both are cleared so that the empty click list below speaks for the swallowed pair
  // alone.
  ReleaseCapture();
  kotest::HandlerCalls().Clear();
  l.zero[kMouseAnswer] = 0;
  Post(l.b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Post(l.b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Received(l.b, WM_LBUTTONUP), 0) << "a false answer swallows the message";
  EXPECT_TRUE(Clicked({})) << "so the button is never clicked";

  struct WheelCase {
    int delta;
    int32_t steps;
  };
  // One step is 120 units and the division rounds toward zero: -240 gives -2, -119 gives 0 and not
  // -1, 130 gives 1. The cast to WORD puts the negative delta into the high half of wParam as
  // Windows does.
  for (WheelCase w : {WheelCase{-240, -2}, WheelCase{-119, 0}, WheelCase{360, 3}, WheelCase{130, 1}}) {
    Post(l.b, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(w.delta)), 0, {VK_CONTROL});
    EXPECT_EQ(static_cast<int32_t>(l.zero[kWheelSteps]), w.steps) << w.delta;
    EXPECT_EQ(l.zero[kWheelMods], 1u);
  }

  // kMouseAnswer is still 0, but the form's handler was emitted without an answer and does not
  // read it.
  Post(l.form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 250));
  EXPECT_EQ(l.zero[kFormX], 20u) << "the form's own event";
  EXPECT_EQ(l.zero[kFormY], 250u);
  DestroyWindow(l.form);
}


SCENARIO(FormKeyboard, UnitCursorsAndDragByTheClientArea) {
  Loaded l = Load();
  ASSERT_TRUE(l.form && l.a && l.b && l.g);
  // Predefined system cursors are shared, so loading one again yields the same handle and the
  // handles can be compared directly.
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  SetCursor(nullptr);
  EXPECT_EQ(SendMessageA(l.a, WM_SETCURSOR, reinterpret_cast<WPARAM>(l.a), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(GetCursor(), cross) << "the unit's cursor from its record";
  // The cursor is still the cross from the check above, so kB has to set a different one for the
  // comparison to hold.
  SendMessageA(l.b, WM_SETCURSOR, reinterpret_cast<WPARAM>(l.b), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), cross) << "a unit without a cursor keeps the class cursor";
  HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
  RECT client;
  GetClientRect(l.form, &client);
  // The pointer is really moved, so that its position agrees with the hit code in the message:
  // first inside the client area, later 3 pixels below the window's top edge, on the frame.
  POINT inside{client.right - 20, client.bottom - 20};
  ClientToScreen(l.form, &inside);
  ASSERT_TRUE(kotest::MovePointerTo(inside));
  SetCursor(nullptr);
  SendMessageA(l.form, WM_SETCURSOR, reinterpret_cast<WPARAM>(l.form), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), beam) << "the form's cursor inside its client area";
  RECT outer;
  GetWindowRect(l.form, &outer);
  ASSERT_TRUE(kotest::MovePointerTo({outer.left + 40, outer.top + 3}));
  // Without this the I-beam from the previous check would still be set and could be mistaken for a
  // cursor chosen over the frame.
  SetCursor(nullptr);
  SendMessageA(l.form, WM_SETCURSOR, reinterpret_cast<WPARAM>(l.form), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), beam) << "not over its frame";
  kotest::ParkPointer();

  Watch(l.form);
  Watch(l.g);
  Watch(l.a);
  // A posted message goes to the window it names, with no hit test. The point (50, 50) lies over
  // kD, yet the group box gets the press.
  Post(l.g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ(Received(l.form, WM_NCLBUTTONDOWN), 0) << "drag by the client area is off";
  EXPECT_EQ(Received(l.g, WM_LBUTTONDOWN), 1);

  SetFormProperty(FORM_CLIENT_DRAG, 1);
  // The form should turn this press into a caption press on itself, which makes Windows move the
  // window. The recorder keeps that message, so it is counted but no move begins.
  Post(l.g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ(Received(l.form, WM_NCLBUTTONDOWN, HTCAPTION), 1) << "a group box drags the form";
  EXPECT_EQ(Received(l.g, WM_LBUTTONDOWN), 0) << "and does not get the press";
  Post(l.form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 250));
  EXPECT_EQ(Received(l.form, WM_NCLBUTTONDOWN, HTCAPTION), 1) << "the bare form drags";
  EXPECT_EQ(Received(l.form, WM_LBUTTONDOWN), 1) << "and still gets the press";
  Post(l.a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(Received(l.form, WM_NCLBUTTONDOWN), 0) << "a button does not drag";
  EXPECT_EQ(Received(l.a, WM_LBUTTONDOWN), 1);
  // The press on the button was let through without a release, so the capture it took is given
  // back before the form goes.
  ReleaseCapture();
  DestroyWindow(l.form);
}
