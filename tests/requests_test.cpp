// The request door: answers of the fixed requests, the value services, file
// and picture registration, event locking, window and unit look-ups and the
// menu-item description, against templates loaded from a real image.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "builder_names.h"
#include "core_data_types.h"
#include "request_codes.h"
#include "picture_loading.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "unit_record.h"
#include "window_ids.h"


namespace {
// The single entry through which the tests below reach the requests: a code, two int parameters
// and an int answer.
int Req(int code, int p1 = 0, int p2 = 0) { return ko_NotifySys(code, p1, p2); }
// Addresses travel as int, so these tests build only where a pointer is no wider than an int, that
// is, as a 32-bit program.
template <class T>
int P(T* p) { return reinterpret_cast<int>(p); }


// One window (serial 5) with a unit (7) and a menu block of two items.
void LoadOneWindow() {
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(5));
  UnitRecordSpec own;
  // The fatal message of REQ_GET_UNIT names the window by this tag, which a scenario below looks
  // for.
  own.tag = "窗口标记";
  own.flags = kUnitVisible;
  // The window's own record goes in first and has an id of its own, different from the window's
  // id. Later tests rely on both: they read it at index 0 and report its destruction by
  // WindowRecordId(6).
  w.records.addUnit(WindowRecordId(6), own);
  UnitRecordSpec unit;
  unit.typeCode = LibraryTypeCode(1, 4);
  unit.tag = "按钮标记";
  w.records.addUnit(UnitId(7), unit);
  MenuItemSpec file;
  file.caption = "文件";
  file.level = 0;
  w.records.addMenuItem(MenuItemId(8), file);
  MenuItemSpec hidden;
  // Longer than the text a menu-item description returns, so that the cut at 250 characters can be
  // seen.
  hidden.caption = std::string(300, 'x');
  hidden.level = 1;
  hidden.flags = kMenuHidden;
  w.records.addMenuItem(MenuItemId(9), hidden);
  ImageBuilder b;
  b.setTemplates(t.bytes());
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}
}  // namespace

TEST(Requests, FixedAnswers) {
  EXPECT_EQ(Req(REQ_GET_VERSION), 0x70005);
  EXPECT_EQ(Req(REQ_IS_RUNTIME), 1);
  EXPECT_EQ(Req(1500), 0);
  EXPECT_EQ(Req(999), 0);
  EXPECT_EQ(Req(2041), 0);
  EXPECT_EQ(Req(REQ_NOP), 0);
  // The answer is the address of the live registry, not of a copy.
  EXPECT_EQ(Req(REQ_GET_WINDOW_REGISTRY), P(&theApp.m_windows));
  EXPECT_EQ(Req(REQ_GET_PROGRAM_TYPE), theApp.m_programType);
  // Null handles and objects are answered with 0, while loading a window reports failure as -1.
  EXPECT_EQ(Req(REQ_WRAP_HWND, 0), 0);
  EXPECT_EQ(Req(REQ_GET_HWND, 0), 0);
  EXPECT_EQ(Req(REQ_PLAY_SOUND, 0), 0);
  EXPECT_EQ(Req(REQ_GET_EVENT_SOURCE, 0), 0);
  EXPECT_EQ(Req(REQ_LOAD_WINDOW, 0), -1);
  EXPECT_EQ(Req(REQ_IS_UNIT_HWND, 0), 0);
}

TEST(Requests, PathsAndProgramNames) {
  // Stored without a closing backslash, unlike the runtime directory below. Path kind 2001 adds
  // the backslash, whereas REQ_GET_EXE_DIR returns the text as stored.
  theApp.m_exeDir = "C:\\程序";
  theApp.m_exeName = "演示.exe";
  theApp.m_runtimeDir = "C:\\运行\\";
  char buffer[MAX_PATH];
  struct Case { int kind; const char* text; } cases[] = {{1, "C:\\运行\\"}, {2001, "C:\\程序\\"}, {2002, "演示.exe"}, {5, ""}};
  for (auto c : cases) {
    // The buffer is filled beforehand so that kind 5, which names no path, must be seen to write
    // an empty text and not just leave the buffer alone.
    std::strcpy(buffer, "junk");
    EXPECT_EQ(Req(REQ_GET_PATH, c.kind, P(buffer)), 0);
    EXPECT_STREQ(buffer, c.text) << c.kind;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(Req(REQ_GET_EXE_DIR)), "C:\\程序");
  EXPECT_STREQ(reinterpret_cast<const char*>(Req(REQ_GET_EXE_NAME)), "演示.exe");
}

TEST(Requests, ValueServices) {
  // A null pointer is how the runtime represents an empty text, so both inputs give null and
  // nothing is allocated.
  EXPECT_EQ(AllocText(nullptr), nullptr);
  EXPECT_EQ(AllocText(""), nullptr);
  char* t = AllocText("中文");
  EXPECT_STREQ(t, "中文");
  // Two GBK characters of two bytes each and the NUL make 5.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, t), 5u);
  EXPECT_EQ(AllocTextN("abc", 0), nullptr);
  // The given count decides, not the first NUL: three bytes are copied and a NUL is added after
  // them.
  char* n = AllocTextN("a\0c", 3);
  EXPECT_EQ(std::memcmp(n, "a\0c\0", 4), 0);
  uint8_t* set = AllocByteSet("xyz", 3);
  // Two 4-byte integers, the first 1 and the second the length, precede the data: 8 + 3 = 11
  // bytes, with no NUL after them.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, set), 11u);
  EXPECT_EQ(std::memcmp(set, "\1\0\0\0\3\0\0\0xyz", 11), 0);
  EXPECT_EQ(AllocByteSet("x", 0), nullptr);
  // Only the six arithmetic types count as numbers; bool and date-time do not.
  struct Case { TypeCode type; int number; } types[] = {
      {TYPE_BYTE, 1}, {TYPE_SHORT, 1}, {TYPE_INT, 1}, {TYPE_INT64, 1}, {TYPE_FLOAT, 1}, {TYPE_DOUBLE, 1},
      {TYPE_BOOL, 0}, {TYPE_TEXT, 0}, {TYPE_DATETIME, 0}, {CORE_WINDOW, 0}, {0x40000001, 0}, {0, 0}};
  for (auto c : types) EXPECT_EQ(IsNumberType(c.type), c.number) << std::hex << c.type;
  // Each block goes back through the runtime's own free request.
  for (void* p : {static_cast<void*>(t), static_cast<void*>(n), static_cast<void*>(set)}) Req(REQ_FREE, P(p));
}

TEST(Requests, ValueToInt) {
  // The byte is taken unsigned, so F0 gives 240, while FFFE as a short gives -2. The 64-bit case
  // keeps its low half, and fractions are cut toward zero: -3.75 gives -3 and 99.8 gives 99.
  struct Case { TypeCode type; uint64_t bits; int answer; } cases[] = {
      {TYPE_BYTE, 0xFFFFFFF0, 0xF0}, {TYPE_SHORT, 0xFFFE, -2}, {TYPE_INT, 0x80000000, INT32_MIN},
      {TYPE_INT64, 0x1234567800000005ull, 5}, {TYPE_FLOAT, 0xC0700000 /* -3.75f */, -3},
      {TYPE_DOUBLE, 0x4058F33333333333ull /* 99.8 */, 99}};
  for (auto c : cases) {
    ValueSlot slot = {};
    // The slot receives the full eight bytes, so the byte case has set bits above its own byte; a
    // conversion that read more than the type's width would give a different answer.
    std::memcpy(slot.value, &c.bits, 8);
    slot.type = c.type;
    EXPECT_EQ(Req(REQ_VALUE_TO_INT, P(&slot)), c.answer) << std::hex << c.type;
  }
}

TEST(Requests, EventLockNestsAndNeverGoesBelowZero) {
  // The counter lives in the global application object, so the test sets its own starting point.
  theApp.m_eventLock = 0;
  Req(REQ_LOCK_EVENTS);
  Req(REQ_LOCK_EVENTS);
  EXPECT_EQ(theApp.m_eventLock, 2);
  Req(REQ_UNLOCK_EVENTS);
  Req(REQ_UNLOCK_EVENTS);
  // One unlock more than there were locks. If the count went to -1, the next lock would only bring
  // it back to 0 and events would stay unlocked.
  Req(REQ_UNLOCK_EVENTS);
  EXPECT_EQ(theApp.m_eventLock, 0);
}

TEST(Requests, FilesAndPicturesRegisterOnce) {
  // Arbitrary numbers: the register only stores and compares them.
  int file = 0x1000, other = 0x2000;
  EXPECT_EQ(Req(REQ_GET_FILE_KIND, file), -1);
  Req(REQ_REGISTER_FILE, file, 3);
  // A second registration changes nothing; the kind stays 3.
  Req(REQ_REGISTER_FILE, file, 1);
  Req(REQ_REGISTER_FILE, other, 2);
  EXPECT_EQ(Req(REQ_GET_FILE_KIND, file), 3);
  EXPECT_EQ(Req(REQ_GET_FILE_KIND, other), 2);
  EXPECT_EQ(Req(REQ_UNREGISTER_FILE, file), 1);
  // The first removal answers 1 and a repeated one 0.
  EXPECT_EQ(Req(REQ_UNREGISTER_FILE, file), 0);
  EXPECT_EQ(Req(REQ_GET_FILE_KIND, other), 2) << "the kinds stay beside their objects";
  Req(REQ_UNREGISTER_FILE, other);

  // A real record: the runtime releases what is still registered at its end.
  Picture* record = NewPicture();
  record->kind = PIC_BMP;
  int picture = reinterpret_cast<int>(record);
  EXPECT_EQ(Req(REQ_IS_PICTURE, picture), 0);
  Req(REQ_ADD_PICTURE, picture);
  // Adding the same picture twice must leave one entry, or it would be released twice at the end.
  Req(REQ_ADD_PICTURE, picture);
  EXPECT_EQ(Req(REQ_IS_PICTURE, picture), 1);
  EXPECT_EQ(theApp.m_pictures.GetDwordCount(), 1);
}

TEST(Requests, FreeArrayFreesTextElements) {
  // A 2 x 2 array of texts, one of them empty.
  auto* array = static_cast<int32_t*>(HeapAlloc(GetProcessHeap(), 0, 12 + 16));
  // Three integers come first: the number of dimensions, then the size of each. The 2 x 2 = 4
  // element pointers of 4 bytes follow, hence 12 + 16 bytes.
  array[0] = 2;
  array[1] = 2;
  array[2] = 2;
  auto** elements = reinterpret_cast<char**>(array + 3);
  elements[0] = AllocText("a");
  // An empty text is a null element, which the release has to step over.
  elements[1] = nullptr;
  elements[2] = AllocText("b");
  elements[3] = AllocText("c");
  // The array is gone after this call and must not be touched again. A null array, as in the next
  // line, is accepted with the same answer.
  EXPECT_EQ(Req(REQ_FREE_ARRAY, TYPE_TEXT | TYPE_ARRAY_FLAG, P(array)), 0);
  EXPECT_EQ(Req(REQ_FREE_ARRAY, TYPE_TEXT, 0), 0);
}

SCENARIO(Requests, WindowAndUnitLookUps) {
  LoadOneWindow();
  EXPECT_EQ(Req(REQ_GET_WINDOW_COUNT), 1);
  // The window is loaded but not created: look-ups of handles and objects answer 0, while the type
  // look-ups below already work from the template.
  EXPECT_EQ(Req(REQ_GET_WINDOW_HWND, 0), 0) << "the window is not created";
  EXPECT_EQ(Req(REQ_GET_WINDOW_HWND, 3), 0);
  EXPECT_EQ(Req(REQ_FIND_UNIT, WindowId(5), 0), 0);
  EXPECT_EQ(Req(REQ_FIND_UNIT, WindowId(5), UnitId(7)), 0);
  EXPECT_EQ(Req(REQ_FIND_UNIT, WindowId(77), 0), 0);
  EXPECT_EQ(static_cast<uint32_t>(Req(REQ_GET_UNIT_TYPE, WindowId(5), UnitId(7))), LibraryTypeCode(1, 4));
  // Unit 0 stands for the window itself.
  EXPECT_EQ(static_cast<uint32_t>(Req(REQ_GET_UNIT_TYPE, WindowId(5), 0)), kWindowTypeCode);
  EXPECT_EQ(Req(REQ_GET_UNIT_TYPE, WindowId(5), UnitId(70)), 0);

  MenuItemInfo info = {};
  info.windowId = WindowId(5);
  // Command ids count from 20000 in the order of the menu items: 20000 and 20001 are the two
  // items, 19999 and 20002 lie just outside and are refused.
  info.commandId = 19999;
  EXPECT_EQ(Req(REQ_GET_MENU_ITEM_INFO, P(&info)), 0);
  info.commandId = 20000;
  ASSERT_EQ(Req(REQ_GET_MENU_ITEM_INFO, P(&info)), 1);
  EXPECT_STREQ(info.text, "文件");
  EXPECT_EQ(info.itemId, MenuItemId(8));
  EXPECT_EQ(info.level, 0);
  EXPECT_EQ(info.visible, 1);
  info.commandId = 20001;
  ASSERT_EQ(Req(REQ_GET_MENU_ITEM_INFO, P(&info)), 1);
  EXPECT_EQ(std::strlen(info.text), 250u);
  EXPECT_EQ(info.level, 1);
  EXPECT_EQ(info.visible, 0);
  info.commandId = 20002;
  EXPECT_EQ(Req(REQ_GET_MENU_ITEM_INFO, P(&info)), 0);

  Req(REQ_SET_MENU_OWNERDRAW, WindowId(5));
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(WindowId(5), &window, nullptr));
  // The new flag is added to the window's own record, and the visible flag from the template must
  // remain.
  EXPECT_EQ(UnitRecordView(window->units.GetAt(0)).Flags(), static_cast<uint32_t>(kUnitVisible | UNIT_MENU_OWNER_DRAWN));
}

SCENARIO(Requests, TheWindowGoingBringsItsTemplateBack) {
  LoadOneWindow();
  WindowRecord* window = nullptr;
  ASSERT_TRUE(theApp.m_windows.Find(WindowId(5), &window, nullptr));
  // While a window exists, the saved list holds the template and the live one its state.
  window->savedUnits.CopyFrom(window->units);
  UnitRecordView unit(window->units.Find(UnitId(7)));
  // Just a nonzero mark to be seen cleared; no real object stands behind it.
  unit.block.SetObject(0x1234);
  unit.block.SetCursor(0);
  Req(REQ_UNIT_DESTROYED, WindowId(5), UnitId(7));
  EXPECT_EQ(UnitRecordView(window->units.Find(UnitId(7))).block.Object(), 0u) << "the unit's object slot is cleared";

  // Changed only in the live list. The saved copy still has 0, so reading 0 afterwards shows that
  // the template was put back.
  UnitRecordView(window->units.Find(UnitId(7))).block.SetPlacement(PLACE_LEFT, 999);  // a live change
  theApp.m_modalWindowId = WindowId(5);
  // The second parameter decides what went: a unit's id clears that unit's object, the window's
  // own record id ends the window.
  Req(REQ_UNIT_DESTROYED, WindowId(5), WindowRecordId(6));  // the window's own record id
  EXPECT_EQ(theApp.m_modalWindowId, 0u) << "the modal loop of that window ends";
  EXPECT_EQ(UnitRecordView(window->units.Find(UnitId(7))).block.Placement(PLACE_LEFT), 0) << "the template is live again";
  EXPECT_EQ(window->savedUnits.GetCount(), 0);

  // With this set, the report of a destroyed window must leave the saved list with its four
  // records: the window, the unit and two menu items.
  theApp.m_ignoreUnitDestroyed = 1;
  window->savedUnits.CopyFrom(window->units);
  Req(REQ_UNIT_DESTROYED, WindowId(5), 0);
  EXPECT_EQ(window->savedUnits.GetCount(), 4) << "ignored while a unit is re-created";
}

FATAL_SCENARIO(Requests, GetUnitOfAnAbsentUnitIsFatal, true, [](const kotest::FatalRun& run) {
  // This block checks the finished child process from outside; the body below it runs in the
  // child. The code is -1 seen as unsigned.
  EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu);
  EXPECT_NE(run.box.text.find("指定窗口或窗口组件不存在或尚未载入"), std::string::npos) << run.box.text;
  EXPECT_NE(run.box.text.find("\"窗口标记\""), std::string::npos) << run.box.text;
}) {
  // The unit is in the template but has no object yet. REQ_FIND_UNIT answers 0 in this state,
  // while REQ_GET_UNIT ends the program.
  LoadOneWindow();
  Req(REQ_GET_UNIT, WindowId(5), UnitId(7));
}

TEST(Requests, PlainWindowObjectsAroundAHandle) {
  // STATIC is a system class, so no window class has to be registered first.
  HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  int object = Req(REQ_WRAP_HWND, P(window));
  ASSERT_NE(object, 0);
  EXPECT_EQ(Req(REQ_GET_HWND, object), P(window));
  EXPECT_EQ(Req(REQ_ATTACH_HWND, P(window), object), 0) << "the handle has an object already";
  // Detaching returns the handle and leaves the object empty but alive, which is why it can be
  // attached again below.
  EXPECT_EQ(Req(REQ_DETACH_HWND, object), P(window));
  EXPECT_EQ(Req(REQ_GET_HWND, object), 0);
  EXPECT_EQ(Req(REQ_ATTACH_HWND, P(window), object), 1);
  // Detached before the object is deleted, so that the deletion has no window to act on.
  EXPECT_EQ(Req(REQ_DETACH_HWND, object), P(window));
  Req(REQ_DELETE_WND_OBJECT, object);
  EXPECT_TRUE(IsWindow(window)) << "a detached handle outlives its wrapper";
  EXPECT_EQ(Req(REQ_GET_HWND, object), 0) << "a deleted object is no object";
  // The address of a plain int: the requests must recognise that it is not one of their objects
  // and answer 0.
  int stranger = 0x1234;
  EXPECT_EQ(Req(REQ_GET_HWND, P(&stranger)), 0) << "an address that is no window object of ours";
  EXPECT_EQ(Req(REQ_DELETE_WND_OBJECT, P(&stranger)), 0);
  DestroyWindow(window);
}

FATAL_SCENARIO(Requests, EndProgramThroughTheHiddenOwnerWindow, false, [](const kotest::FatalRun& run) {
  EXPECT_EQ(run.result.exitCode, 23u);
  EXPECT_EQ(run.box.window, nullptr);
}) {
  ImageBuilder b;
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  // The first message parameter, 23, becomes the exit code. The message is only posted, so nothing
  // happens until the loop below dispatches it.
  PostMessageA(theApp.m_hideOwner.m_hWnd, 0x83E7, 23, 0);  // the end of the program, handed over
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}
