// The message box, the input box and the many-file open dialog, shown by the
// commands on the test's main thread and answered by a second thread as the
// user would: it reads the dialog, types, pastes and presses its buttons.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "command_slots.h"
#include "core_data_types.h"
#include "form_windows.h"
#include "helper_table.h"
#include "message_box.h"
#include "raw_files.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "thread_dialog.h"
#include "wnd.h"

using namespace kotest::slots;

namespace {
enum : int { kInputBox = 191, kMsgBox = 192, kOpenManyFileDialog = 647 };

constexpr uint32_t kFormId = 0x10000001;  // the window value the fake runtime knows
constexpr uint32_t kUnloadedId = 0x10000002;

// A window value is eight bytes, the window's number and then a zero, copied into the slot under
// the CORE_WINDOW type.
ValueSlot WindowValue(uint32_t windowId) {
  uint32_t ref[2] = {windowId, 0};
  ValueSlot s{};
  std::memcpy(s.value, ref, sizeof ref);
  s.type = CORE_WINDOW;
  return s;
}

// A top-level window of the main thread: the owner in some cases, and the
// window a task-modal box disables.
class ProbeWindow {
public:
  ProbeWindow() {
    window_ = CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
    object_.Attach(window_);
  }
  ~ProbeWindow() {
    // Detached before the window is destroyed, so that the CWnd is not left holding a dead handle.
    object_.Detach();
    DestroyWindow(window_);
  }
  HWND Handle() const { return window_; }
  CWnd* Object() { return &object_; }

private:
  HWND window_;
  CWnd object_;
};

CWnd* g_form = nullptr;
// Answers the lookup with the form's address for kFormId and with 0 for everything else, which is
// how kUnloadedId comes to be a window that is not loaded. The address travels as an int, so
// pointers must fit in 32 bits.
int __stdcall FindFormOnly(int code, int p1, int) {
  if (code == REQ_FIND_UNIT && static_cast<uint32_t>(p1) == kFormId) return static_cast<int>(reinterpret_cast<uintptr_t>(g_form));
  return 0;
}

// Runs the command on this thread while drive answers its dialog from another.
template <class Drive>
ValueSlot CallAnswered(int command, std::vector<ValueSlot> args, Drive drive) {
  // The driver has to start first, because Call does not return until the dialog is closed. The
  // thread id is taken here, on the thread that will own the dialog, and tells the driver where to
  // look.
  std::thread driver(drive, GetCurrentThreadId());
  ValueSlot result = Call(command, std::move(args));
  // After the join, what the driver wrote into the caller's locals can be read without a race.
  driver.join();
  return result;
}

// ---- message box ----

struct BoxSeen {
  bool found = false;
  std::string caption, text;
  bool topmost = false;
  bool probeEnabled = true;
  HWND owner = nullptr;
};

TEST(MsgBox, TextsButtonsOwnersAndModality) {
  ProbeWindow probe;
  g_form = probe.Object();
  RequestFunction = FindFormOnly;
  struct Case {
    const char* name;
    std::vector<ValueSlot> args;
    // The button's Windows id; the driver finds the control by it and clicks it.
    int button;
    const char* text;
    const char* caption;
    // The command answers one less than the Windows id of the button: IDOK 1 gives 0, IDCANCEL 2
    // gives 1, IDRETRY 4 gives 3, IDYES 6 gives 5 and IDNO 7 gives 6.
    int answer;
    bool systemModal;
    HWND owner;
  } cases[] = {
      {"number, default caption", {Double(3.5)}, IDOK, "3.5", "信息：", 0, false, nullptr},
      {"true, Yes", {Bool(true), Int(MB_YESNO), Text("问")}, IDYES, "真", "问", 5, false, nullptr},
      {"text, No", {Text("文字"), Int(MB_YESNO), Text("问")}, IDNO, "文字", "问", 6, false, nullptr},
      {"system-modal, Cancel", {Int(-7), Int(MB_SYSTEMMODAL | MB_OKCANCEL)}, IDCANCEL, "-7", "信息：", 1, true, nullptr},
      {"retry", {Text("x"), Int(MB_ABORTRETRYIGNORE), Omitted()}, IDRETRY, "x", "信息：", 3, false, nullptr},
      {"owner by handle", {Text("h"), Omitted(), Omitted(), Int(static_cast<int32_t>(reinterpret_cast<intptr_t>(probe.Handle())))},
       IDOK, "h", "信息：", 0, false, probe.Handle()},
      {"owner by window value", {Text("w"), Omitted(), Omitted(), WindowValue(kFormId)}, IDOK, "w", "信息：", 0, false,
       probe.Handle()},
      {"unloaded window: no owner", {Text("u"), Omitted(), Omitted(), WindowValue(kUnloadedId)}, IDOK, "u", "信息：", 0,
       false, nullptr},
      {"a byte set shows the empty text", {Of<const void*>(TYPE_BYTES, nullptr)}, IDOK, "", "信息：", 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxSeen seen;
    ValueSlot result = CallAnswered(kMsgBox, c.args, [&](DWORD thread) {
      HWND box = kotest::WaitForThreadDialog(thread);
      if (!box) return;
      seen.found = true;
      seen.caption = kotest::TextOf(box);
      EnumChildWindows(box, kotest::detail::LongestStatic, reinterpret_cast<LPARAM>(&seen.text));
      seen.topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      // Read while the box is still up, because its modality shows in whether the probe is
      // disabled at that moment.
      seen.probeEnabled = IsWindowEnabled(probe.Handle()) != 0;
      seen.owner = GetWindow(box, GW_OWNER);
      // Posted, not sent, so that the driver need not wait for the click to be handled. It comes
      // last because the box may be gone right after it.
      PostMessageA(GetDlgItem(box, c.button), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.owner, c.owner);
    EXPECT_EQ(AsInt(result), c.answer);
    // Task-modal (or owned) boxes hold up the thread's windows; a system-modal
    // one stays on top of everything instead.
    EXPECT_EQ(seen.topmost, c.systemModal);
    // The same flag serves both checks: a system-modal box is topmost and leaves the probe
    // enabled, while the other boxes are not topmost and disable it.
    EXPECT_EQ(seen.probeEnabled, c.systemModal);
    // Once the box has closed, the probe must accept input again in either case.
    EXPECT_TRUE(IsWindowEnabled(probe.Handle()));
  }
  RequestFunction = nullptr;
  // The probe dies when the test returns, so neither the form pointer nor the lookup may outlive
  // it.
  g_form = nullptr;
}

// ---- input box ----

enum class Finish { kOk, kCancel };

struct InputSeen {
  bool found = false;
  std::string caption;
  bool hasPrompt = false;
  std::string prompt;
  int activeId = 0;      // the one visible edit; 0 when both or neither show
  bool masked = false;
  bool wholeSelected = false;
  std::string edited;    // the edit's text after typing and pasting
};

// Puts the text on the clipboard with its terminator. Once SetClipboardData has taken the block,
// the system owns it, so it is not freed here.
void PutOnClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// Reads the input box, types each character as a key press would, pastes,
// and ends it with a button.
void AnswerInput(DWORD thread, const std::string& typed, const std::string& pasted, Finish finish,
                 const char* screenshot, InputSeen* seen) {
  HWND box = kotest::WaitForThreadDialog(thread);
  if (!box) return;
  seen->found = true;
  seen->caption = kotest::TextOf(box);
  HWND prompt = GetDlgItem(box, 1128);
  // The small template has no prompt control, so its absence shows which template was used.
  seen->hasPrompt = prompt != nullptr;
  if (prompt) seen->prompt = kotest::TextOf(prompt);
  HWND line = GetDlgItem(box, 1001), password = GetDlgItem(box, 1002);
  bool lineShown = IsWindowVisible(line), passwordShown = IsWindowVisible(password);
  HWND edit = passwordShown ? password : line;
  // Exactly one edit should be visible. If both or neither are, activeId stays 0 and matches no
  // case.
  if (lineShown != passwordShown) seen->activeId = lineShown ? 1001 : 1002;
  // A nonzero password character means that the edit hides what is typed.
  seen->masked = SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0) != 0;
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  wchar_t wide[256] = {};  // the selection counts characters, not bytes
  GetWindowTextW(edit, wide, 256);
  // An empty edit passes too, since its selection runs from 0 to 0 and its length is 0.
  seen->wholeSelected = start == 0 && end == wcslen(wide);
  // Each byte goes through WM_CHAR, where the box can refuse it. The cast to uint8_t stops bytes
  // above 0x7F from being sign-extended into a different character code.
  for (char ch : typed) SendMessageA(edit, WM_CHAR, static_cast<uint8_t>(ch), 1);
  if (!pasted.empty()) {
    PutOnClipboard(pasted);
    // A paste does not pass through the per-character filter: with the integer type the typed "x"
    // is refused, yet the pasted "ab3" stays whole.
    SendMessageA(edit, WM_PASTE, 0, 0);
  }
  // Must be read before the button is pressed, while the edit still exists.
  seen->edited = kotest::TextOf(edit);
  if (screenshot) {
    // Forces a full repaint, and the pause gives it time to reach the screen before the picture is
    // taken.
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    kotest::SaveScreenshot(box, screenshot);
  }
  PostMessageA(GetDlgItem(box, finish == Finish::kOk ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
}

// The receiving variable: eight bytes for any number, or a text pointer.
struct Variable {
  TypeCode type;
  alignas(8) uint8_t bytes[8] = {};
  // The slot holds the address of bytes, so the command writes straight into this object. It must
  // stay in place until the command has returned.
  ValueSlot Slot() { return Of<void*>(type, bytes); }
  std::string Text() const {
    char out[64] = {};
    // The argument serves as a type tag: its value is overwritten with as many bytes as its type
    // has, so int16_t{} reads two bytes and double{} reads eight.
    auto get = [&](auto v) { std::memcpy(&v, bytes, sizeof v); return v; };
    switch (type) {
      case TYPE_TEXT: { const char* t = get(static_cast<const char*>(nullptr)); return t ? t : "<null>"; }
      case TYPE_BYTE: std::snprintf(out, sizeof out, "%u", get(uint8_t{})); break;
      case TYPE_SHORT: std::snprintf(out, sizeof out, "%d", get(int16_t{})); break;
      case TYPE_INT: case TYPE_BOOL: std::snprintf(out, sizeof out, "%d", get(int32_t{})); break;
      case TYPE_INT64: std::snprintf(out, sizeof out, "%lld", static_cast<long long>(get(int64_t{}))); break;
      case TYPE_FLOAT: std::snprintf(out, sizeof out, "%g", get(float{})); break;
      case TYPE_DOUBLE: std::snprintf(out, sizeof out, "%g", get(double{})); break;
    }
    return out;
  }
};

Variable NumberVariable(TypeCode type, int32_t value) {
  Variable v{type};
  // Copies four bytes whatever the type. As the low byte comes first, a byte or short variable
  // reads the low part of the value, and the remaining bytes stay zero.
  std::memcpy(v.bytes, &value, sizeof value);
  return v;
}
Variable TextVariable(const char* text) {
  Variable v{TYPE_TEXT};
  // The old text is a copy made by AllocText, not the literal itself, because the command replaces
  // the pointer when it stores a new text.
  char* heap = AllocText(text);
  std::memcpy(v.bytes, &heap, sizeof heap);
  return v;
}

// Keeps a null apart from "": null leaves the argument out, while "" passes an empty text.
ValueSlot TextOrOmitted(const char* text) { return text ? Text(text) : Omitted(); }

TEST(InputBox, FiltersMasksAndStoresByType) {
  struct Case {
    const char* name;
    const char* prompt;  // null: omitted, as are title and initial text
    const char* title;
    const char* initial;
    ValueSlot type;
    Variable variable;
    const char* typed;
    const char* pasted;
    Finish finish;
    const char* screenshot;
    // what the user saw
    const char* caption;
    bool hasPrompt;
    int activeId;
    bool masked;
    // The edit's text after filtering. The integer type turns "12abc" into "12" and the decimal
    // type turns "-1.5e" into "-1.5", while type -1 lets "12abc" through.
    const char* edited;
    // what the program got
    int answer;
    // The variable read back through Text(). Numbers are cut to the variable's width: 300 leaves
    // 300 - 256 = 44 in a byte, and 70000 leaves 70000 - 65536 = 4464 in a short. An empty text is
    // stored as a null pointer, shown as "<null>".
    const char* stored;
  } cases[] = {
      {"integer swallows letters", "请输入数量：", "数量", nullptr, Int(2), NumberVariable(TYPE_INT, 99), "12abc", "",
       Finish::kOk, "input_box_prompt.bmp", "数量", true, 1001, false, "12", 1, "12"},
      {"integer accepts a paste, small template", nullptr, nullptr, nullptr, Int(2), TextVariable(nullptr), "x", "ab3",
       Finish::kOk, "input_box_small.bmp", "请输入：", false, 1001, false, "ab3", 1, "ab3"},
      {"empty prompt: small template", "", "", nullptr, Omitted(), TextVariable("old"), "z", "", Finish::kOk, nullptr,
       "请输入：", false, 1001, false, "z", 1, "z"},
      {"password masks", "密码", nullptr, nullptr, Int(4), TextVariable(nullptr), "pw1", "", Finish::kOk, nullptr,
       "请输入：", true, 1002, true, "pw1", 1, "pw1"},
      {"9 counts as 4", "密码", nullptr, nullptr, Int(9), TextVariable(nullptr), "k", "", Finish::kOk, nullptr,
       "请输入：", true, 1002, true, "k", 1, "k"},
      {"-1 counts as 1; atoi of 12abc", "数", nullptr, nullptr, Int(-1), NumberVariable(TYPE_INT, 0), "12abc", "",
       Finish::kOk, nullptr, "请输入：", true, 1001, false, "12abc", 1, "12"},
      {"decimal", "数", nullptr, nullptr, Int(3), Variable{TYPE_DOUBLE}, "-1.5e", "", Finish::kOk, nullptr,
       "请输入：", true, 1001, false, "-1.5", 1, "-1.5"},
      {"typing replaces the selected initial text", "改", nullptr, "旧文字", Omitted(), TextVariable("旧"), "new", "",
       Finish::kOk, nullptr, "请输入：", true, 1001, false, "new", 1, "new"},
      {"an empty text is the empty text", "改", nullptr, "", Omitted(), TextVariable("旧"), "", "", Finish::kOk,
       nullptr, "请输入：", true, 1001, false, "", 1, "<null>"},
      {"cancel leaves the variable", "数", nullptr, nullptr, Int(2), NumberVariable(TYPE_INT, 99), "5", "",
       Finish::kCancel, nullptr, "请输入：", true, 1001, false, "5", 0, "99"},
      {"a bool variable stays", "真假", nullptr, nullptr, Omitted(), NumberVariable(TYPE_BOOL, 0), "1", "",
       Finish::kOk, nullptr, "请输入：", true, 1001, false, "1", 1, "0"},
      {"byte cut to its width", "数", nullptr, nullptr, Int(2), NumberVariable(TYPE_BYTE, 0), "300", "", Finish::kOk,
       nullptr, "请输入：", true, 1001, false, "300", 1, "44"},
      {"short cut to its width", "数", nullptr, nullptr, Int(2), NumberVariable(TYPE_SHORT, 0), "70000", "",
       Finish::kOk, nullptr, "请输入：", true, 1001, false, "70000", 1, "4464"},
      {"int64", "数", nullptr, nullptr, Int(2), Variable{TYPE_INT64}, "-12345678901", "", Finish::kOk, nullptr,
       "请输入：", true, 1001, false, "-12345678901", 1, "-12345678901"},
      {"float", "数", nullptr, nullptr, Int(3), Variable{TYPE_FLOAT}, "2.5", "", Finish::kOk, nullptr, "请输入：", true,
       1001, false, "2.5", 1, "2.5"},
  };
  // Taken by non-const reference, because the command writes into the case's own variable and the
  // last check reads it there.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputSeen seen;
    std::vector<ValueSlot> args = {TextOrOmitted(c.prompt), TextOrOmitted(c.title), TextOrOmitted(c.initial),
                                   c.variable.Slot(), c.type};
    ValueSlot result = CallAnswered(kInputBox, args, [&](DWORD thread) {
      AnswerInput(thread, c.typed, c.pasted, c.finish, c.screenshot, &seen);
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.hasPrompt, c.hasPrompt);
    if (c.hasPrompt) EXPECT_EQ(seen.prompt, c.prompt);
    EXPECT_EQ(seen.activeId, c.activeId);
    EXPECT_EQ(seen.masked, c.masked);
    // The initial text is selected when the box opens, so the first typed character replaces it:
    // "旧文字" followed by "new" leaves "new".
    EXPECT_TRUE(seen.wholeSelected);
    EXPECT_EQ(seen.edited, c.edited);
    EXPECT_EQ(AsInt(result), c.answer);
    EXPECT_EQ(c.variable.Text(), c.stored);
  }
}

// The type says integer but the address is null. The box still opens, and OK still answers 1.
TEST(InputBox, NoVariableAddressStoresNothing) {
  InputSeen seen;
  ValueSlot result = CallAnswered(kInputBox, {Text("p"), Omitted(), Omitted(), Of<void*>(TYPE_INT, nullptr)},
                                  [&](DWORD thread) { AnswerInput(thread, "7", "", Finish::kOk, nullptr, &seen); });
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(AsInt(result), 1);
}

// The parent is passed as a window handle in an int. The box is cancelled, as only its owner
// matters here.
TEST(InputBox, ParentWindowIsTheOwner) {
  ProbeWindow probe;
  HWND owner = nullptr;
  Variable v = TextVariable(nullptr);
  CallAnswered(kInputBox,
               {Text("p"), Omitted(), Omitted(), v.Slot(), Omitted(),
                Int(static_cast<int32_t>(reinterpret_cast<intptr_t>(probe.Handle())))},
               [&](DWORD thread) {
                 HWND box = kotest::WaitForThreadDialog(thread);
                 if (!box) return;
                 owner = GetWindow(box, GW_OWNER);
                 PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
               });
  EXPECT_EQ(owner, probe.Handle());
}

// ---- the many-file open dialog ----

struct FileSeen {
  bool found = false;
  std::string caption;
  std::string kind;  // the filter shown
};

// Types the names into the dialog's name field and presses Open, or cancels
// when names is null.
void AnswerFileDialog(DWORD thread, const char* names, FileSeen* seen) {
  HWND box = kotest::WaitForThreadDialog(thread, 20000);
  if (!box) return;
  seen->found = true;
  seen->caption = kotest::TextOf(box);
  // The combo box of file kinds shows the chosen filter. kind stays empty if there is no such
  // control or it shows nothing, as the cancel case expects.
  if (HWND kinds = GetDlgItem(box, cmb1)) seen->kind = kotest::TextOf(kinds);
  if (!names) {
    PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  // Depending on the dialog's style, the name field is a combo box (cmb13) or a plain edit (edt1),
  // so the second is tried when the first is missing.
  HWND field = GetDlgItem(box, cmb13);
  if (!field) field = GetDlgItem(box, edt1);
  SetWindowTextA(field, names);
  PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// Unpacks the returned array: the number of dimensions, the number of elements, then one text
// pointer for each. Two files come as 1, 2, pointer, pointer.
std::vector<std::string> TextsOf(const ValueSlot& result) {
  auto* array = ValueOf<const int32_t*>(result);
  std::vector<std::string> texts;
  // A null or differently shaped result gives a marker that equals no expected list. A cancelled
  // dialog must therefore still return a one-dimensional array, with no elements.
  if (!array || array[0] != 1) return {"<not one dimension>"};
  for (int i = 0; i < array[1]; ++i) {
    const char* text;
    // Each element takes one int32_t, so this reading relies on four-byte pointers.
    std::memcpy(&text, &array[2 + i], sizeof text);
    texts.push_back(text ? text : "");
  }
  return texts;
}

TEST(OpenManyFileDialog, TwoFilesOneFileAndCancel) {
  kotest::TempDir dir;
  for (const char* leaf : {"a.txt", "b.txt", "c.dat"}) ASSERT_TRUE(WriteRawFile(dir.Path(leaf), {'x'}));
  char folder[MAX_PATH];
  // The temporary folder may be given in its short 8.3 form, which would not match the long paths
  // expected from the dialog.
  ASSERT_TRUE(GetLongPathNameA(dir.Path().c_str(), folder, MAX_PATH));
  std::string in = std::string(folder) + "\\";
  char before[MAX_PATH];  // the keep-directory flag (1 in the first case) leaves it
  GetCurrentDirectoryA(MAX_PATH, before);
  struct Case {
    const char* name;
    std::vector<ValueSlot> args;
    // Several names are each put in quotes and separated by a space; a single name needs no
    // quotes.
    const char* typed;  // null: cancel
    const char* caption;
    // The filter argument counts from zero: 1 shows the second filter, and -3 falls back to the
    // first.
    const char* kind;
    std::vector<std::string> chosen;
    // With the last argument at 1 the directory stays as it was; without that argument, choosing a
    // file leaves the program in the file's folder.
    const char* directoryAfter;  // the current directory after a choice; null: not looked at
  } cases[] = {
      {"two files, second filter", {Text("选两个"), Text("所有文件(*.*)|*.*|文本文件(*.txt)|*.txt \r\n"), Int(1),
        Text(folder), Int(1)}, "\"a.txt\" \"b.txt\"", "选两个", "文本文件(*.txt)", {in + "a.txt", in + "b.txt"},
       before},
      // The filter's name ends in a character whose second byte is "|".
      {"one file, default title", {Omitted(), Text("数据\x81\x7C(*.dat)|*.dat||"), Int(-3), Text(folder)}, "c.dat",
       "请输入欲打开的文件：", "数据\x81\x7C(*.dat)", {in + "c.dat"}, folder},
      {"cancel", {Omitted(), Omitted(), Omitted(), Text(folder)}, nullptr, "请输入欲打开的文件：", "", {}, nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSeen seen;
    ValueSlot result = CallAnswered(kOpenManyFileDialog, c.args,
                                    [&](DWORD thread) { AnswerFileDialog(thread, c.typed, &seen); });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.kind, c.kind);
    EXPECT_EQ(TextsOf(result), c.chosen);
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    if (c.directoryAfter) EXPECT_EQ(std::string(cwd), c.directoryAfter);
    // Gives the next case the same starting point, and leaves the temporary folder, which Windows
    // will not remove while it is a process's current directory.
    SetCurrentDirectoryA(before);
  }
}
}  // namespace
