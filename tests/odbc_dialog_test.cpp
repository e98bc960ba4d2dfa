// The ODBC module's connection dialog, shown when a program opens a database
// without a connection text, driven from a second thread: the list shows the
// driver manager's data sources, Cancel answers no connection, OK connects
// with the edited text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../modules/odbcdb/connection_dialog_ids.h"
#include "odbc_module.h"
#include "temp_dir.h"
#include "thread_dialog.h"

namespace {
struct Seen {
  bool found = false;
  std::vector<std::string> sources;
  std::string textAfterChoosing;
};

// Reads the list, chooses its first source, then either cancels or types
// the text and presses OK.
void Drive(DWORD threadId, const std::string* typed, Seen* seen) {
  HWND dialog = kotest::WaitForThreadDialog(threadId);
  if (!dialog) return;
  seen->found = true;
  HWND list = GetDlgItem(dialog, IDC_ODBC_SOURCES);
  for (LRESULT n = 0, count = SendMessageA(list, LB_GETCOUNT, 0, 0); n < count; ++n) {
    char name[256] = {};
    SendMessageA(list, LB_GETTEXT, n, reinterpret_cast<LPARAM>(name));
    seen->sources.push_back(name);
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ODBC_SOURCES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  char text[256] = {};
  GetDlgItemTextA(dialog, IDC_ODBC_TEXT, text, sizeof text);
  seen->textAfterChoosing = text;
  if (!typed) {
    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  SetDlgItemTextA(dialog, IDC_ODBC_TEXT, typed->c_str());
  PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

TEST(OdbcDialogTest, ListsTheSourcesAndCancelAnswersNoConnection) {
  kotest::OdbcModule odbc;
  ASSERT_TRUE(odbc.Loaded());
  Seen seen;
  std::thread driver(Drive, GetCurrentThreadId(), nullptr, &seen);
  uint32_t db = odbc.Call<uint32_t>("OpenDatabase", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
  driver.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(db, 0u);
  EXPECT_EQ(seen.sources, (std::vector<std::string>{"kovert_pg", "kovert_sqlite"}));
  EXPECT_EQ(seen.textAfterChoosing, "DSN=kovert_pg");
}

TEST(OdbcDialogTest, OkConnectsWithTheEditedText) {
  kotest::TempDir temp;
  kotest::OdbcModule odbc;
  ASSERT_TRUE(odbc.Loaded());
  Seen seen;
  std::string typed = "Driver=SQLite3;Database=" + temp.Path("picked.db");
  std::thread driver(Drive, GetCurrentThreadId(), &typed, &seen);
  uint32_t db = odbc.Call<uint32_t>("NewOpenDatabase", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr), 0);
  driver.join();
  ASSERT_TRUE(seen.found);
  ASSERT_NE(db, 0u);
  EXPECT_EQ(odbc.Execute(db, "create table picked (n integer)"), 1);
  odbc.Call<void>("CloseDatabase", db);
  EXPECT_NE(GetFileAttributesA(temp.Path("picked.db").c_str()), INVALID_FILE_ATTRIBUTES);
}
}  // namespace
