// The external provider: its record's bytes; in a loaded program on a
// SQLite file, the data source naming it shows and edits the source (checked
// from outside with the host's isql), the connection text waits for the
// table text, a table file is never loaded onto it, and the connection is
// closed with the unit; the table list and the connection picked in the
// module's dialog, written only for a send from the unit's own thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../modules/odbcdb/connection_dialog_ids.h"
#include "builder_names.h"
#include "core_data_types.h"
#include "data_src_unit.h"
#include "loaded_units.h"
#include "odbc_module.h"
#include "odbc_provider_unit.h"
#include "program_code.h"
#include "provider_unit_program.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "thread_dialog.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"

namespace {
using Bytes = std::vector<uint8_t>;
using kotest::Layout;

kobuild::Bytes ProviderBytes(const std::string& connection, const std::string& table) {
  CODBCProviderProps props;
  props.m_connection = connection.c_str();
  props.m_table = table.c_str();
  return kotest::SaveRecord(props);
}

// A unit made by the create entry on a window of the test.
CODBCProviderUnit* CreateProvider(HWND host, const std::string& connection, const std::string& table) {
  Bytes data = ProviderBytes(connection, table);
  auto create = UnitEntry<UnitCreateFn>(ODBCProviderGetInterface, UNIT_CREATE);
  return static_cast<CODBCProviderUnit*>(static_cast<CWnd*>(
      create(data.data(), static_cast<int>(data.size()), 0, host, 1, nullptr, 0, 0, 28, 28, 1, 1, nullptr, 0)));
}

HWND NewHost() {
  return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

std::string SqliteText(const std::string& file) { return "ODBC;Driver=SQLite3;Database=" + file; }

// A SQLite file holding one table, made through the module.
void MakeDatabase(const std::string& file, const std::string& table, const std::string& rows) {
  kotest::OdbcModule odbc;
  ASSERT_TRUE(odbc.Loaded());
  uint32_t db = odbc.Open(SqliteText(file));
  ASSERT_NE(db, 0u) << file;
  ASSERT_EQ(odbc.Execute(db, "create table " + table + " (id integer primary key, name varchar(20))"), 1);
  ASSERT_EQ(odbc.Execute(db, "insert into " + table + " (name) values " + rows), 1);
  odbc.Call<void>("CloseDatabase", db);
}

}  // namespace

TEST(ODBCProviderRecords, GoldenBytesNewerVersionRefusedAndServices) {
  CODBCProviderProps props;
  EXPECT_EQ(kotest::SaveRecord(props), Layout().Word(1).Run("").Run("").bytes);
  props.m_connection = "DSN=源1";
  props.m_table = "select * from 表1";
  Bytes saved = kotest::SaveRecord(props);
  EXPECT_EQ(saved, Layout().Word(1).Run("DSN=源1").Run("select * from 表1").bytes);
  CODBCProviderProps back;
  ASSERT_EQ(LoadUnitProps(&back, saved.data(), static_cast<int>(saved.size())), 1);
  EXPECT_EQ(back.m_connection, CString("DSN=源1"));
  EXPECT_EQ(back.m_table, CString("select * from 表1"));

  kotest::providers::ExpectRecordRefused(ODBCProviderGetInterface, back, Layout().Word(2).Run("DSN=x").Run("t").bytes);

  // The connection, then the table.
  kotest::providers::ExpectProviderServices(ODBCProviderGetInterface, IDB_ODBC_PROVIDER_DESIGN, saved,
                                            {"DSN=源1", "select * from 表1"});
}

namespace loaded {
using namespace kotest::providers;
constexpr uint32_t kBroken = kSecond;  // names a table that is not there

void LoadProgram(const std::string& connection) {
  LoadProviderProgram("外部提供者", {CORE_ODBC_PROVIDER, "外部1", ProviderBytes(connection, "people")},
                      {CORE_ODBC_PROVIDER, "外部2", ProviderBytes(connection, "nowhere")});
}
void SetText(uint32_t unit, int own, const std::string& text) { SetOwnText(unit, own, text); }
std::string GetText(uint32_t unit, int own) { return GetOwnText(unit, own); }
}  // namespace loaded

// The data source shows the table the provider opened at creation and an
// edit reaches the file; a table that does not open leaves an empty table
// and no box. A new connection waits for the table text; a damaged table
// file is refused without touching the source; the unit closes its
// connection when it goes.
SCENARIO(ODBCProviderUnit, ShowsEditsAndReopensTheSource) {
  using namespace loaded;
  kotest::TempDir temp;
  const std::string first = temp.Path("first.db"), second = temp.Path("second.db");
  MakeDatabase(first, "people", "('ann'), ('bob')");
  MakeDatabase(second, "pets", "('cat'), ('dog'), ('eel')");
  auto host = [&](const std::string& file, const std::string& sql) {
    return kotest::HostQuery(temp.Path(), "-k 'Driver=SQLite3;Database=" + kotest::UnixPathOf(file) + "'", sql);
  };
  LoadProgram(SqliteText(first));
  auto* provider = UnitAt<CODBCProviderUnit>(kProvider);
  auto* source = UnitAt<CDataSrcUnit>(kSource);
  auto* broken = UnitAt<CODBCProviderUnit>(kBroken);
  ASSERT_TRUE(provider && source && broken);
  EXPECT_EQ(kotest::WaitForThreadDialog(GetCurrentThreadId(), 300), nullptr) << "a failed open showed a box";
  EXPECT_EQ(broken->m_source.Connection(), 0u);
  EXPECT_EQ(broken->m_source.GetColCount(), 0);

  CTableModel& model = source->m_model;
  ASSERT_EQ(model.GetProvider(), provider->Provider());
  EXPECT_EQ(model.GetRowCount(), 2);
  ASSERT_EQ(model.GetColCount(), 2);
  CString text;
  model.GetColTitle(1, text);
  EXPECT_STREQ(text, "name");
  model.GetCellText(1, 1, text);
  EXPECT_STREQ(text, "bob");
  ASSERT_EQ(model.SetCellText(0, 1, "amy"), 1);
  EXPECT_EQ(host(first, "select name from people where id = 1"), "amy");

  ResetCounter counter;
  counter.Attach(&model);
  const odbcmodule::Handle opened = provider->m_source.Connection();
  SetText(kProvider, ODBCPROVIDER_CONNECTION, SqliteText(second));
  EXPECT_EQ(GetText(kProvider, ODBCPROVIDER_CONNECTION), SqliteText(second));
  EXPECT_EQ(provider->m_source.Connection(), opened) << "the connection text alone reopened";
  EXPECT_EQ(model.GetRowCount(), 2);
  EXPECT_EQ(counter.resets, 0);
  SetText(kProvider, ODBCPROVIDER_TABLE, "pets");
  EXPECT_EQ(GetText(kProvider, ODBCPROVIDER_TABLE), "pets");
  EXPECT_EQ(counter.resets, 1);
  EXPECT_EQ(model.GetRowCount(), 3);
  model.GetCellText(2, 1, text);
  EXPECT_STREQ(text, "eel");

  // "SDTK" and a table store cut short.
  const std::string damaged = temp.Path("damaged.tab");
  std::ofstream(damaged, std::ios::binary) << "SDTK\x01\x00\x00\x00\x05";
  EXPECT_EQ(model.LoadFromFile(damaged.c_str()), 0);
  const char bytes[] = "SDTK\x02\x00";
  EXPECT_EQ(model.LoadFromMemory(bytes, sizeof bytes - 1), 0);
  EXPECT_EQ(host(second, "select count(*) from pets"), "3");
  EXPECT_EQ(model.GetRowCount(), 3);
  EXPECT_EQ(counter.resets, 1);
  counter.Attach(nullptr);

  kotest::OdbcModule odbc;  // the module the runtime loaded, as it is loaded once
  const odbcmodule::Handle reopened = provider->m_source.Connection();
  ASSERT_NE(reopened, 0u);
  EXPECT_STRNE(odbc.Call<const char*>("GetConnectString", reopened), "");
  DestroyWindow(kotest::UnitWindowOf(kWindow, kProvider));
  EXPECT_EQ(model.GetProvider(), nullptr);
  EXPECT_STREQ(odbc.Call<const char*>("GetConnectString", reopened), "") << "the connection outlived the unit";
}

namespace buffers {
struct Buffer {
  Buffer() { bytes.fill(0xCC); }
  bool Untouched() const {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xCC; });
  }
  WPARAM Address() { return reinterpret_cast<WPARAM>(bytes.data()); }
  std::string Text() const { return reinterpret_cast<const char*>(bytes.data()); }
  std::array<uint8_t, 400> bytes;
};

// Chooses the named source in the module's dialog, then either cancels or
// puts `typed` after the chosen text and presses OK.
void Drive(DWORD threadId, const char* source, const std::string* typed, bool* found) {
  HWND dialog = kotest::WaitForThreadDialog(threadId);
  if (!dialog) return;
  *found = true;
  HWND list = GetDlgItem(dialog, IDC_ODBC_SOURCES);
  SendMessageA(list, LB_SETCURSEL, SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(source)), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ODBC_SOURCES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  if (!typed) {
    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  char chosen[256] = {};
  GetDlgItemTextA(dialog, IDC_ODBC_TEXT, chosen, sizeof chosen);
  SetDlgItemTextA(dialog, IDC_ODBC_TEXT, (chosen + *typed).c_str());
  PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}
}  // namespace buffers

// The table list cut between characters to the buffer, nothing for size 0
// or without a connection text; the picked connection cut to 255 bytes and
// a NUL, an empty buffer after Cancel; posted copies and sends from another
// thread write nothing.
SCENARIO(ODBCProviderUnit, TableListAndPickedConnection) {
  using namespace buffers;
  theApp.m_odbcModule.SetPath(RuntimeModule(), "odbcdb");  // as a loaded program has it
  kotest::TempDir temp;
  const std::string file = temp.Path("listed.db");
  MakeDatabase(file, "\xB1\xED\xBC\xD7\xD2\xD2", "('x')");  // 表甲乙
  HWND host = NewHost();
  CODBCProviderUnit* provider = CreateProvider(host, SqliteText(file), "\xB1\xED\xBC\xD7\xD2\xD2");
  ASSERT_NE(provider, nullptr);
  HWND window = provider->m_hWnd;
  EXPECT_EQ(provider->m_source.GetRowCount(), 1);

  Buffer whole, cut, none;
  SendMessageA(window, UWM_ODBC_GET_TABLES, whole.Address(), 64);
  EXPECT_EQ(whole.Text(), "\xB1\xED\xBC\xD7\xD2\xD2");
  SendMessageA(window, UWM_ODBC_GET_TABLES, cut.Address(), 5);
  EXPECT_EQ(cut.Text(), "\xB1\xED\xBC\xD7") << "two whole characters in five bytes";
  EXPECT_EQ(cut.bytes[5], 0xCC);
  SendMessageA(window, UWM_ODBC_GET_TABLES, none.Address(), 0);
  EXPECT_TRUE(none.Untouched());
  CODBCProviderUnit* unconnected = CreateProvider(host, "", "");
  ASSERT_NE(unconnected, nullptr);
  Buffer empty;
  SendMessageA(unconnected->m_hWnd, UWM_ODBC_GET_TABLES, empty.Address(), 64);
  EXPECT_EQ(empty.bytes[0], 0);
  EXPECT_EQ(empty.bytes[1], 0xCC);

  // A Database name long enough that the completed text passes 255 bytes.
  const std::string typed = ";Database=" + temp.Path(std::string(150, 'd') + ".db");
  kotest::OdbcModule odbc;
  const uint32_t db = odbc.Open("DSN=kovert_sqlite" + typed);
  ASSERT_NE(db, 0u);
  const std::string completed = odbc.Call<const char*>("GetConnectString", db);
  odbc.Call<void>("CloseDatabase", db);
  ASSERT_GT(completed.size(), 255u);

  Buffer picked;
  bool found = false;
  std::thread driver(Drive, GetCurrentThreadId(), "kovert_sqlite", &typed, &found);
  EXPECT_EQ(SendMessageA(window, UWM_ODBC_PICK_CONNECTION, picked.Address(), 256), 0);
  driver.join();
  ASSERT_TRUE(found);
  EXPECT_EQ(picked.Text(), completed.substr(0, 255));
  EXPECT_EQ(picked.bytes[256], 0xCC) << "past the buffer";

  Buffer cancelled;
  found = false;
  std::thread canceller(Drive, GetCurrentThreadId(), "kovert_sqlite", nullptr, &found);
  SendMessageA(window, UWM_ODBC_PICK_CONNECTION, cancelled.Address(), 256);
  canceller.join();
  ASSERT_TRUE(found);
  EXPECT_TRUE(std::all_of(cancelled.bytes.begin(), cancelled.bytes.begin() + 256, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(cancelled.bytes[256], 0xCC);

  for (UINT message : {UWM_ODBC_GET_TABLES, UWM_ODBC_PICK_CONNECTION}) {
    SCOPED_TRACE(message);
    Buffer posted, otherThread;
    ASSERT_TRUE(PostMessageA(window, message, posted.Address(), 256));
    kotest::PumpAppFor(100);
    EXPECT_TRUE(posted.Untouched()) << "a posted copy wrote";
    std::atomic<bool> sent{false};
    std::thread sender([&] {
      SendMessageA(window, message, otherThread.Address(), 256);
      sent = true;
    });
    while (!sent) theApp.PumpPendingMessages();
    sender.join();
    EXPECT_TRUE(otherThread.Untouched()) << "another thread's send wrote";
    EXPECT_EQ(kotest::WaitForThreadDialog(GetCurrentThreadId(), 200), nullptr);
  }
  DestroyWindow(host);
}
