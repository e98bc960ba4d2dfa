// The database password dialog, driven through the real dialog by keyboard
// messages from a second thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "db_password_dlg.h"
#include "db_resource_ids.h"
#include "thread_dialog.h"

namespace {
// Shows the modal dialog on the test's thread while a second thread reads and operates it, because
// DoModal does not return until the dialog ends. Show starts the driver first, then the dialog,
// and joins the driver before handing back what was seen. The tests compare those observations
// with the dialog's result and password.
enum class Finish { kEnter, kClickOk, kEscape };

struct Seen {
  // Stays false when no dialog appeared; the other members then hold only their initial values.
  bool found = false;
  std::wstring caption;
  std::vector<std::wstring> texts;  // every child's text, in z-order
  std::wstring tries;
  bool passwordStyle = false;
  bool hasIcon = false;
  int typedLength = -1;
};

// Reads up to 255 characters; the zeroed buffer makes a failed read an empty string.
std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// Looks at the dialog, types the text into the edit and ends it.
void Drive(DWORD threadId, const std::string typed, Finish finish, Seen* seen) {
  HWND dialog = kotest::WaitForThreadDialog(threadId);
  if (!dialog) return;
  seen->found = true;
  seen->caption = TextOf(dialog);
  // Starts at the top child and follows the sibling order, which fixes the indexes the first test
  // uses.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    seen->texts.push_back(TextOf(child));
  seen->tries = TextOf(GetDlgItem(dialog, IDC_DB_PASSWORD_TRIES));
  HWND edit = GetDlgItem(dialog, IDC_DB_PASSWORD_EDIT);
  // Needs both the style bit and a non-zero masking character.
  seen->passwordStyle = (GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0 && SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (SendMessageA(child, STM_GETICON, 0, 0)) seen->hasIcon = true;

  // The cast through uint8_t keeps a byte above 0x7F from being sign-extended in WPARAM.
  for (char ch : typed) PostMessageA(edit, WM_CHAR, WPARAM(uint8_t(ch)), 1);
  // Posted characters are handled later by the dialog's thread, so the length is polled for up to
  // 100 times 20 ms, about 2 seconds.
  for (int n = 0; n < 100 && GetWindowTextLengthA(edit) != int(typed.size()); ++n) Sleep(20);
  seen->typedLength = GetWindowTextLengthA(edit);
  switch (finish) {
    case Finish::kEnter:
      // Enter and Escape are posted as key messages to the edit, so they pass through the dialog's
      // own keyboard handling instead of pressing a button directly.
      PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
      PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
      break;
    // Posted, not sent, so the driver does not wait inside the click's handler.
    case Finish::kClickOk: PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); break;
    case Finish::kEscape:
      PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
  }
}

struct DialogRun {
  INT_PTR result;
  std::string password;
  Seen seen;
};

DialogRun Show(int wrongTries, const std::string& typed, Finish finish) {
  DialogRun run;
  CDbPasswordDlg dialog(static_cast<HWND>(nullptr));
  dialog.m_wrongTries = wrongTries;
  // The thread id is taken here, on the thread that will own the dialog. The driver has to be
  // running before DoModal blocks this thread.
  std::thread driver(Drive, GetCurrentThreadId(), typed, finish, &run.seen);
  run.result = dialog.DoModal();
  // The driver writes into run.seen, so run may not be read or returned before it has finished.
  driver.join();
  run.password = static_cast<const char*>(dialog.m_password);
  return run;
}

TEST(DbPasswordDlg, TextsOnScreenAndPasswordArrives) {
  DialogRun run = Show(0, "Secret1", Finish::kEnter);
  ASSERT_TRUE(run.seen.found);
  EXPECT_EQ(run.seen.caption, L"密码输入");
  ASSERT_EQ(run.seen.texts.size(), 6u);
  // Cleared so that the whole list can be compared at once. The texts were read before typing,
  // which is why the edit's is empty too.
  run.seen.texts[1].clear();  // the icon's text is its resource number
  EXPECT_EQ(run.seen.texts, (std::vector<std::wstring>{L"请输入数据库访问密码：", L"", L"", L"", L"确认(&O)",
                                                        L"取消(&C)"}));
  EXPECT_EQ(run.seen.tries, L"");  // first showing
  EXPECT_TRUE(run.seen.passwordStyle);
  EXPECT_TRUE(run.seen.hasIcon);
  EXPECT_EQ(run.seen.typedLength, 7);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.password, "Secret1");
}

TEST(DbPasswordDlg, TriesLeftAndOkButton) {
  // The wrong tries count against a total of three: 1 leaves two more, 2 leaves one.
  struct Case {
    int wrongTries;
    const wchar_t* tries;
  } cases[] = {{1, L"密码错误，您还有 2 次重新输入的机会。"}, {2, L"密码错误，您还有 1 次重新输入的机会。"}};
  for (const Case& c : cases) {
    DialogRun run = Show(c.wrongTries, "x y", Finish::kClickOk);
    ASSERT_TRUE(run.seen.found);
    EXPECT_EQ(run.seen.tries, c.tries);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.password, "x y");
  }
}

TEST(DbPasswordDlg, EmptyOkAndEscape) {
  // Confirming nothing still answers IDOK, so only the result tells an empty password from a
  // cancelled dialog.
  DialogRun empty = Show(0, "", Finish::kClickOk);
  EXPECT_EQ(empty.result, IDOK);
  EXPECT_EQ(empty.password, "");

  // The three characters did reach the edit, so the empty password below shows that cancelling
  // discards them.
  DialogRun cancelled = Show(0, "abc", Finish::kEscape);
  ASSERT_TRUE(cancelled.seen.found);
  EXPECT_EQ(cancelled.seen.typedLength, 3);
  EXPECT_EQ(cancelled.result, IDCANCEL);
  EXPECT_EQ(cancelled.password, "");
}
}  // namespace
