// The password dialog as the commands show it: ko_IptDBPwd on the program's
// request, and ko_Use with the password "?" on an enciphered database. A
// second thread finds the real dialog, reads it, types and answers it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "db_command_fixture.h"
#include "db_resource_ids.h"
#include "thread_dialog.h"

using namespace kotest::db;

namespace {
// Runs commands that may show the password dialog while a second thread works through a list of
// answers. CallAnswering starts that thread, makes the call on the test's own thread and joins
// before returning, so the record of dialogs is complete when a test reads it. The tests then
// compare the dialogs seen with the command's result, the last error and the stored text.
struct Answer {
  std::string typed;
  bool ok;
};

// What the user saw and did, one entry per dialog shown.
struct Driven {
  std::vector<std::wstring> tries;  // the tries line of each showing
  std::vector<int> typedLengths;
};

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// Answers the dialogs the thread shows, one answer each; a dialog that
// does not come within waitMs ends the driving.
void Drive(DWORD threadId, std::vector<Answer> answers, Driven* seen, DWORD waitMs) {
  for (const Answer& a : answers) {
    HWND dialog = kotest::WaitForThreadDialog(threadId, waitMs);
    // The remaining answers are dropped, so the size of tries tells how many dialogs were
    // answered.
    if (!dialog) return;
    seen->tries.push_back(TextOf(GetDlgItem(dialog, IDC_DB_PASSWORD_TRIES)));
    HWND edit = GetDlgItem(dialog, IDC_DB_PASSWORD_EDIT);
    for (char ch : a.typed) PostMessageA(edit, WM_CHAR, WPARAM(uint8_t(ch)), 1);
    // The characters are posted and arrive later; this waits up to about 2 seconds for all of them
    // before the length is noted.
    for (int n = 0; n < 100 && GetWindowTextLengthA(edit) != int(a.typed.size()); ++n) Sleep(20);
    seen->typedLengths.push_back(GetWindowTextLengthA(edit));
    // Posting lets the driver go on at once, while the dialog's thread handles the click and
    // closes the window.
    PostMessageA(GetDlgItem(dialog, a.ok ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
    // Waits up to 250 times 20 ms, 5 seconds, for the window to go. Without this the next round
    // could find the same dialog again and give it the following answer.
    for (int n = 0; n < 250 && IsWindow(dialog); ++n) Sleep(20);
  }
}

// Runs the command on this thread while a driver answers its dialogs.
ValueSlot CallAnswering(int command, std::vector<ValueSlot> args, std::vector<Answer> answers, Driven* seen,
                        DWORD waitMs = 10000) {
  // The id of the calling thread is passed on, since the command shows its dialogs there.
  std::thread driver(Drive, GetCurrentThreadId(), std::move(answers), seen, waitMs);
  ValueSlot result = Call(command, std::move(args));
  // With more answers than dialogs, this takes until the driver's wait runs out, at most waitMs.
  driver.join();
  return result;
}

const std::wstring kTwoLeft = L"密码错误，您还有 2 次重新输入的机会。";
const std::wstring kOneLeft = L"密码错误，您还有 1 次重新输入的机会。";

class DbPasswordPrompt : public DbCommandFixture {};

TEST_F(DbPasswordPrompt, InputStoresTheConfirmedTextInTheVariable) {
  // Asks for the current database while none is open, to leave a known error that the prompt must
  // not change.
  Call(kDbf, {});
  ASSERT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
  struct Case {
    const char* what;
    // Empty when the argument is left out, which gives the same blank tries line as a first
    // showing.
    std::vector<ValueSlot> tries;
    Answer answer;
    std::wstring triesLine;
    bool result;
    const char* stored;  // null: the variable's old text stays
  } cases[] = {
      {"typed and confirmed", {}, {"typed pw", true}, L"", true, "typed pw"},
      {"one wrong try so far", {Int(1)}, {"x", true}, kTwoLeft, true, "x"},
      {"two wrong tries so far", {Int(2)}, {"y", true}, kOneLeft, true, "y"},
      {"cancelled", {}, {"not this", false}, L"", false, nullptr},
      {"confirmed empty", {}, {"", true}, L"", true, ""},
  };
  for (const Case& c : cases) {
    char* variable = AllocText("old");
    // Keeps the original pointer, so a variable left alone can be told from one given a new copy
    // of the same text.
    char* const old = variable;
    // The argument carries the variable's address, which lets the command replace the text pointer
    // itself.
    std::vector<ValueSlot> args = {Of(TYPE_TEXT, &variable)};
    args.insert(args.end(), c.tries.begin(), c.tries.end());
    Driven seen;
    const ValueSlot r = CallAnswering(kIptDBPwd, args, {c.answer}, &seen);
    // Fatal, because the next checks index the first entry.
    ASSERT_EQ(seen.tries.size(), 1u) << c.what;
    EXPECT_EQ(seen.tries[0], c.triesLine) << c.what;
    EXPECT_EQ(seen.typedLengths[0], int(c.answer.typed.size())) << c.what;
    EXPECT_EQ(Ok(r), c.result) << c.what;
    if (c.stored == nullptr) {
      EXPECT_EQ(variable, old) << c.what;
      EXPECT_STREQ(variable, "old") << c.what;
    } else if (c.stored[0] == 0) {
      EXPECT_EQ(variable, nullptr) << "an empty entry is the null text";
    } else {
      EXPECT_STREQ(variable, c.stored) << c.what;
    }
    EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB) << "the last error is not touched";
  }
}

TEST_F(DbPasswordPrompt, UseWithAQuestionMarkAsksUpToThreeTimes) {
  // The file is opened plain, given a password and closed, so that each open below has to ask for
  // it.
  ASSERT_TRUE(Use(path_));
  ASSERT_TRUE(Ok(Call(kSetPassword, {Text("pw")})));
  Call(kCloseAll, {});

  Driven right;
  // The password is the sixth argument, so the four between it and the path are passed as omitted.
  // The wrong first entry leads to a second dialog, and the right one opens the file.
  EXPECT_TRUE(Ok(CallAnswering(kUse, {HeapText(path_), Omitted(), Omitted(), Omitted(), Omitted(), Text("?")},
                               {{"wrong", true}, {"pw", true}}, &right)))
      << ErrCode();
  EXPECT_EQ(right.tries, (std::vector<std::wstring>{L"", kTwoLeft}));
  EXPECT_EQ(AsText(Call(kDbf, {})), "t");
  Call(kCloseAll, {});

  // An empty entry that is confirmed counts as a wrong try like the others, so it uses up the
  // second of the three.
  Driven wrong;
  EXPECT_FALSE(Ok(CallAnswering(kUse, {HeapText(path_), Omitted(), Omitted(), Omitted(), Omitted(), Text("?")},
                                {{"a", true}, {"", true}, {"b", true}}, &wrong)));
  EXPECT_EQ(ErrCode(), DBERR_PASSWORD);
  EXPECT_EQ(wrong.tries, (std::vector<std::wstring>{L"", kTwoLeft, kOneLeft}));

  // The text typed is the right password, yet cancelling refuses the open with the same error as
  // three wrong tries.
  Driven cancelled;
  EXPECT_FALSE(Ok(CallAnswering(kUse, {HeapText(path_), Omitted(), Omitted(), Omitted(), Omitted(), Text("?")},
                                {{"pw", false}}, &cancelled)));
  EXPECT_EQ(ErrCode(), DBERR_PASSWORD);
  EXPECT_EQ(cancelled.tries.size(), 1u);
  // None of the refused opens left a database in the list.
  EXPECT_EQ(AppDatabases().GetCount(), 0);
}

TEST_F(DbPasswordPrompt, UseWithAQuestionMarkOfAPlainDatabaseAsksNothing) {
  // The answer is there only to cancel a dialog that should not come. The shorter wait keeps the
  // join from taking the default 10 seconds.
  Driven seen;
  EXPECT_TRUE(Ok(CallAnswering(kUse, {HeapText(path_), Omitted(), Omitted(), Omitted(), Omitted(), Text("?")},
                               {{"", false}}, &seen, 1500)));
  EXPECT_TRUE(seen.tries.empty());
}
}  // namespace
