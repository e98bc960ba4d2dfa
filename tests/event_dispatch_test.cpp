// Event dispatch through the runtime's request door: handlers found in the
// window's template, shared handlers, the calling contract of compiled
// handlers (arguments, EBX, EAX/EDX) and the event lock.
#include <windows.h>

#include <cstring>
#include <functional>

#include "builder_names.h"
#include "core_data_types.h"
#include "program_code.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "scenario.h"
#include "unit_contract.h"

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kA = UnitId(3), kB = UnitId(4), kC = UnitId(5), kBad = UnitId(6);

// Loads a program whose window has units A (handlers for events 0, 1, 2),
// B (a button sharing A's handlers), C (a shape box naming A: another type)
// and a record of a value type. Answers the zero section.
uint32_t* LoadProgram() {
  ImageBuilder b = kotest::NewProgram();
  X86Emitter& code = b.code();
  // This lone ret goes out first, so the offset taken for the first handler below is not the start
  // of the code.
  code.ret();
  // Copies one stack argument to a byte offset in the zero section. At handler entry the return
  // address is at displacement 0, so the arguments begin at 4. EAX is overwritten, so a handler
  // must load its result after its last store.
  auto store = [&](int32_t disp, uint32_t word) {
    code.movStackLoad(Reg::eax, disp);
    code.movStore(RelocBase::zero, word, Reg::eax);
  };
  // Event 0: puts its arguments at bytes 0 and 4 (zero[0] and zero[1]) and answers 77. The 8
  // matches its two four-byte arguments.
  int32_t twoArgs = static_cast<int32_t>(code.offset());
  store(4, 0);
  store(8, 4);
  code.movImm(Reg::eax, 77);
  code.handlerReturn(true, 8);
  // Event 1: leaves 55 in EAX but returns without the value mark, so a caller that read EAX
  // regardless would be caught.
  int32_t noValue = static_cast<int32_t>(code.offset());
  code.movImm(Reg::eax, 55);
  code.handlerReturn(false);
  // Event 2: copies three argument words to bytes 8, 12 and 16, which are zero[2] to zero[4],
  // clear of the words event 0 uses. Its result is the pair EAX 5 and EDX 6.
  int32_t typed = static_cast<int32_t>(code.offset());
  store(4, 8);
  store(8, 12);
  store(12, 16);
  code.movImm(Reg::eax, 5);
  code.movImm(Reg::edx, 6);
  code.handlerReturn(true, 12);
  Label entry = code.newLabel();
  code.bind(entry);
  code.ret();
  b.setEntry(entry);

  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own;
  own.name = "窗口";
  w.records.addUnit(WindowRecordId(2), own);
  UnitRecordSpec a;
  a.typeCode = CORE_BUTTON;
  a.name = "甲";
  a.events = {{0, twoArgs}, {1, noValue}, {2, typed}};
  w.records.addUnit(kA, a);
  UnitRecordSpec sharing = a;
  sharing.name = "乙";
  // With its own list empty, this unit can reach a handler only through the shared id.
  sharing.events.clear();
  sharing.handlerSharingId = kA;
  w.records.addUnit(kB, sharing);
  UnitRecordSpec other = sharing;
  // Keeps the shared id and changes the type, so only the type can explain why the handlers are
  // not found.
  other.typeCode = CORE_SHAPE_BOX;
  other.name = "丙";
  w.records.addUnit(kC, other);
  UnitRecordSpec value;
  value.typeCode = CORE_FONT;
  value.name = "字体";
  // The record does have a handler for event 0, so a failure comes from its type and not from a
  // missing handler.
  value.events = {{0, twoArgs}};
  w.records.addUnit(kBad, value);
  b.setTemplates(t.bytes());
  Image img = b.build();
  uint8_t* image = Place(img);
  theApp.LoadImage(image, 0, nullptr);
  return reinterpret_cast<uint32_t*>(kobuild::LoadedSectionData(image, img.layout.zero.header));
}

// Builds a request for the test window; the arguments keep their order and the result fields start
// at zero.
UnitEvent Event(uint32_t unit, int index, std::initializer_list<uint32_t> args = {}) {
  UnitEvent e{};
  e.windowId = kWindow;
  e.unitId = unit;
  e.eventIndex = index;
  e.argCount = static_cast<int32_t>(args.size());
  int i = 0;
  for (uint32_t a : args) e.args[i++] = a;
  return e;
}

// The request door takes ints, so the structure's address travels as one, which needs 32-bit
// pointers. The result is written back into e.
int Raise(UnitEvent& e) { return theApp.HandleRequest(REQ_RAISE_EVENT, reinterpret_cast<int>(&e), 0); }
}  // namespace

SCENARIO(EventDispatch, HandlersArgumentsResultsAndSharing) {
  uint32_t* zero = LoadProgram();

  UnitEvent e = Event(kA, 0, {10, 20});
  EXPECT_EQ(Raise(e), 1);
  EXPECT_EQ(zero[0], 10u) << "the first argument lies at the lowest address";
  EXPECT_EQ(zero[1], 20u);
  EXPECT_EQ(e.hasResult, 1);
  EXPECT_EQ(e.result, 77u);
  EXPECT_EQ(theApp.m_eventWindowId, 0u) << "cleared when the handler returned";
  EXPECT_EQ(theApp.m_eventUnitId, kA);

  UnitEvent shared = Event(kB, 0, {30, 40});
  EXPECT_EQ(Raise(shared), 1) << "B uses A's handlers";
  EXPECT_EQ(zero[0], 30u);
  EXPECT_EQ(theApp.m_eventUnitId, kB) << "the source is the unit that raised the event";

  UnitEvent otherType = Event(kC, 0, {50, 60});
  EXPECT_EQ(Raise(otherType), 0) << "a shared id naming another type is not followed";
  // Still the 30 from B's event: had a handler run, it would have stored 50.
  EXPECT_EQ(zero[0], 30u);

  UnitEvent unknown = Event(kA, 9);
  EXPECT_EQ(Raise(unknown), 0);
  EXPECT_EQ(unknown.hasResult, 0);

  UnitEvent noValue = Event(kA, 1);
  EXPECT_EQ(Raise(noValue), 1);
  EXPECT_EQ(noValue.hasResult, 0) << "EBX 0: no value, whatever EAX holds";

  // The lock is a counter, raised and lowered by hand here. Window 99 is fatal when unlocked, so a
  // quiet 0 shows that the lock is looked at before the window.
  ++theApp.m_eventLock;
  UnitEvent locked = Event(kA, 0, {1, 2});
  locked.windowId = WindowId(99);
  EXPECT_EQ(Raise(locked), 0) << "locked events are dropped, even for an unknown window";
  --theApp.m_eventLock;
}

SCENARIO(EventDispatch, TypedArgumentsByTheirTypes) {
  uint32_t* zero = LoadProgram();
  UnitEventEx e{};
  e.windowId = kWindow;
  e.unitId = kA;
  e.eventIndex = 2;
  // Counts arguments, not stack words: the double takes two words and the short one, so the
  // handler sees three.
  e.argCount = 2;
  double value = 1.5;
  // Fills low and the word after it. For 1.5 these are 0 and 0x3FF80000.
  std::memcpy(&e.args[0].low, &value, 8);
  e.args[0].type = TYPE_DOUBLE;
  e.args[1].low = 0xFFFE;  // a short of -2
  e.args[1].type = TYPE_SHORT;
  EXPECT_EQ(theApp.HandleRequest(REQ_RAISE_EVENT_EX, reinterpret_cast<int>(&e), 0), 1);
  double seen;
  // zero + 2 is byte 8, where the typed handler stored its first word.
  std::memcpy(&seen, zero + 2, 8);
  EXPECT_EQ(seen, 1.5) << "a double goes as two words, low word first";
  EXPECT_EQ(zero[4], 0xFFFFFFFEu) << "a short is sign-extended";
  EXPECT_EQ(e.hasResult, 1);
  EXPECT_EQ(e.resultLow, 5u);
  EXPECT_EQ(e.resultHigh, 6u);
}

namespace {
using kotest::ExpectFatalBox;
}  // namespace

FATAL_SCENARIO(EventDispatch, UnknownWindowIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "未找到引发事件的窗口"); }) {
  LoadProgram();
  UnitEvent e = Event(kA, 0);
  // Event() fills in the loaded window, so the id is replaced afterwards.
  e.windowId = WindowId(99);
  Raise(e);
}

FATAL_SCENARIO(EventDispatch, UnknownUnitIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "未找到引发事件的窗口组件"); }) {
  LoadProgram();
  // The window is found but holds no record for unit 9, so the search fails one step later than
  // with an unknown window.
  UnitEvent e = Event(UnitId(9), 0);
  Raise(e);
}

FATAL_SCENARIO(EventDispatch, RecordOfAValueTypeIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "引发事件的窗口组件无效"); }) {
  LoadProgram();
  // The arguments match what the handler for event 0 expects, which leaves the record's type as
  // the only thing wrong.
  UnitEvent e = Event(kBad, 0, {1, 2});
  Raise(e);
}
