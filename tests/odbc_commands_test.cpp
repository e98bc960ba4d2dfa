// The ODBC commands through a loaded program's external database unit,
// against a SQLite file and the fixture's PostgreSQL cluster: connecting,
// record sets walked both ways, every column type read by name and number,
// SQL with text and byte-set parameters, transactions; the Access and SQL
// Server connection texts and the file data source as the module receives
// them (its log); and the defaults of a module that lacks functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "odbc_program.h"
#include "scenario.h"
#include "temp_dir.h"

using namespace kotest::odbc;

namespace {
// Sends ODBC commands through Command and checks the slots they answer. Each scenario loads the
// program first; from then on the commands share the state of Unit, whose m_connection holds the
// open database. Record sets have no handle of their own: the query text names them, so reading
// and moving must pass the very text that opened them. The first scenario watches results through
// the unit, the second through the log file the module writes, and the third through a call
// counter in a substitute module that must be set before the first command.
std::string ReadText(const ValueSlot& s) { return AsText(s); }

// Rows a statement changes are checked through a count query of the unit.
int CountOf(const std::string& table) {
  // The query text opens the record set, reads its first column and closes it again. Closing
  // matters because CountOf is called repeatedly with one table: the next call must run the count
  // anew.
  std::string q = "select count(*) from " + table;
  EXPECT_EQ(AsInt(Command(kODBCQuery, {NewText(q)})), 1);
  ValueSlot n = Command(kODBCRead, {NewText(q), Int(1)});
  Command(kODBCCloseRecordset, {NewText(q)});
  // The count's type depends on the driver. PostgreSQL counts in bigint, which the module hands
  // over as text, so "4" goes through atoi. Another type gives -1, which no expected count equals.
  return n.type == TYPE_INT ? AsInt(n) : n.type == TYPE_TEXT ? std::atoi(AsText(n).c_str()) : -1;
}

// A failed statement is reported with its SQL but does not stop the scenario, so later checks may
// fail as a consequence; read the first failure first.
void Execute(const std::string& sql) { EXPECT_EQ(AsInt(Command(kODBCExecuteSql, {NewText(sql)})), 1) << sql; }

// Binary mode keeps a carriage return at the end of a line, so one written by mistake makes a
// comparison fail. A file that does not exist gives an empty list, which the refused connection
// further down relies on.
std::vector<std::string> LogLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives the value expected after WSID=. The size goes in as the buffer's capacity, and a failed
// call gives "", which the caller rules out before comparing.
std::string ComputerName() {
  char name[24] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "";
}
}  // namespace

SCENARIO(OdbcCommands, QueriesWalkReadEveryTypeAndRunSql) {
  kotest::TempDir temp;
  LoadOdbcProgram();
  for (const Source& source : kSources) {
    SCOPED_TRACE(source.name);
    ASSERT_EQ(AsInt(Command(kODBCOpenDB, {NewText(ConnectionOf(source, temp.Path()))})), 1);
    EXPECT_NE(ReadText(Command(kODBCGetConnect)), "");
    bool sqlite = source.sqlite;
    // The create below fails if the table is still there from an earlier run, so it is dropped
    // first; "if exists" lets the first run succeed too.
    Execute("drop table if exists cmd_kinds");
    // The order of the columns is part of the test: id is number 1, small number 2, and the cases
    // below derive their column numbers from it.
    Execute(std::string("create table cmd_kinds (id ") + (sqlite ? "integer primary key" : "serial primary key") +
            ", small smallint, whole integer, single real, dbl double precision, flag " +
            (sqlite ? "bit" : "boolean") + ", day date, label varchar(20), raw " + (sqlite ? "blob" : "bytea") + ")");
    // The number between the text and the byte set is no parameter.
    const std::string raw("\x00\xFF\x5C", 3);
    std::string insert = std::string("insert into cmd_kinds (small, whole, single, dbl, flag, day, label, raw) values "
                                     "(-2, 70000, 1.5, 2.25, ") + (sqlite ? "1" : "true") + ", '2024-02-29', ?, ?)";
    // The statement has two markers and three values follow it. Were the 5 bound, it would take
    // the second marker and the bytes would never reach raw.
    EXPECT_EQ(AsInt(Command(kODBCExecuteSql, {NewText(insert), NewText("abc"), Int(5), NewBytes(raw)})), 1);
    Execute("insert into cmd_kinds (whole) values (2)");
    Execute("insert into cmd_kinds (whole) values (3)");
    EXPECT_EQ(AsInt(Command(kODBCExecuteSql, {NewText("")})), 0);

    ValueSlot q = NewText("select * from cmd_kinds order by id");
    ASSERT_EQ(AsInt(Command(kODBCQuery, {q})), 1);
    EXPECT_EQ(AsInt(Command(kODBCBof, {q})), 0);
    EXPECT_EQ(AsInt(Command(kODBCEof, {q})), 0);
    // The number serves numeric, logical and date columns, the bytes serve texts and byte sets.
    // Dates count days from 1899-12-30, so 2024-02-29 is 45351.
    struct Case {
      const char* column;
      TypeCode type;
      double number;
      std::string bytes;
    } cases[] = {
        {"small", TYPE_SHORT, -2, ""},      {"whole", TYPE_INT, 70000, ""},
        {"single", sqlite ? TYPE_DOUBLE : TYPE_FLOAT, 1.5, ""},
        {"dbl", TYPE_DOUBLE, 2.25, ""},     {"flag", TYPE_BOOL, 1, ""},
        {"day", TYPE_DATETIME, 45351, ""},  {"label", TYPE_TEXT, 0, "abc"},
        {"raw", TYPE_BYTES, 0, raw},
    };
    // Case n sits in column n + 2, since id comes first and numbers start at 1. For n = 0 the
    // float is 2.7 and must still read small: cutting off gives 2, while rounding would give 3 and
    // read whole.
    for (size_t n = 0; n < std::size(cases); ++n) {
      const Case& c = cases[n];
      // By name, by 1-based number, and by a float number converted.
      for (ValueSlot column : {NewText(c.column), Int(static_cast<int>(n) + 2), Double(n + 2.7)}) {
        ValueSlot v = Command(kODBCRead, {q, column});
        // Stops on a wrong type, because the switch chooses how to read the slot from the expected
        // type, not from the one that came back.
        ASSERT_EQ(v.type, c.type) << c.column;
        switch (c.type) {
          case TYPE_SHORT: EXPECT_EQ(ValueOf<int16_t>(v), c.number); break;
          case TYPE_INT:
          case TYPE_BOOL: EXPECT_EQ(AsInt(v), c.number); break;
          case TYPE_FLOAT: EXPECT_EQ(ValueOf<float>(v), c.number); break;
          case TYPE_DOUBLE:
          case TYPE_DATETIME: EXPECT_DOUBLE_EQ(AsDouble(v), c.number); break;
          case TYPE_TEXT: EXPECT_EQ(AsText(v), c.bytes); break;
          case TYPE_BYTES: {
            const uint8_t* set = ValueOf<const uint8_t*>(v);
            // The length must come from the byte set: its first byte is 0, so reading it as a
            // terminated string would give nothing.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(ByteSetData(set)), ByteSetLength(set)), c.bytes);
            break;
          }
        }
      }
    }
    // A column of another type, and a name nobody has, read the empty text.
    for (ValueSlot column : {Bool(true), NewText("nosuch")}) {
      // Bool(true) is not converted to column number 1, though a float is converted. The empty
      // text is a null pointer here, not a pointer to "".
      ValueSlot v = Command(kODBCRead, {q, column});
      EXPECT_EQ(v.type, TYPE_TEXT);
      EXPECT_EQ(ValueOf<const char*>(v), nullptr);
    }

    // Reads the current row, so each move below is checked by where it lands. In id order the rows
    // hold 70000, 2 and 3.
    auto whole = [&] { return AsInt(Command(kODBCRead, {q, NewText("whole")})); };
    Command(kODBCGoNext, {q});
    EXPECT_EQ(whole(), 2);
    Command(kODBCGoBottom, {q});
    EXPECT_EQ(whole(), 3);
    // Steps past the last row, where the end test turns 1. One step back lands on the last row
    // again, not on the one before it.
    Command(kODBCGoNext, {q});
    EXPECT_EQ(AsInt(Command(kODBCEof, {q})), 1);
    Command(kODBCGoPrev, {q});
    EXPECT_EQ(AsInt(Command(kODBCEof, {q})), 0);
    EXPECT_EQ(whole(), 3);
    Command(kODBCGoTop, {q});
    EXPECT_EQ(whole(), 70000);
    Command(kODBCGoPrev, {q});
    EXPECT_EQ(AsInt(Command(kODBCBof, {q})), 1);
    Execute("insert into cmd_kinds (whole) values (1)");
    // This text has not been queried before in this pass, so the requery has to open it. Sorted by
    // whole, the first row is the 1 just inserted.
    EXPECT_EQ(AsInt(Command(kODBCRequery, {NewText("select * from cmd_kinds order by whole")})), 1);
    EXPECT_EQ(AsInt(Command(kODBCRead, {NewText("select * from cmd_kinds order by whole"), NewText("whole")})), 1);
    // Without a text the command closes all record sets. A closed one answers 1 to the start test,
    // which is how it is seen here.
    Command(kODBCCloseRecordset);
    EXPECT_EQ(AsInt(Command(kODBCBof, {q})), 1) << "every record set closed";

    EXPECT_EQ(AsInt(Command(kODBCBeginTrans)), 1);
    Execute("insert into cmd_kinds (whole) values (9)");
    Command(kODBCRollbackTrans);
    // Three rows plus the later 1 make four; the rolled back 9 adds none. The rollback also ended
    // the transaction, so the commit case begins a new one and reaches five.
    EXPECT_EQ(CountOf("cmd_kinds"), 4);
    EXPECT_EQ(AsInt(Command(kODBCBeginTrans)), 1);
    Execute("insert into cmd_kinds (whole) values (9)");
    Command(kODBCCommitTrans);
    EXPECT_EQ(CountOf("cmd_kinds"), 5);

    // A failed open keeps the connection; closing drops it.
    uint32_t connected = Unit()->m_connection;
    EXPECT_EQ(AsInt(Command(kODBCOpenDB, {NewText("Driver=NoSuchDriver")})), 0);
    EXPECT_EQ(Unit()->m_connection, connected);
    // An unchanged handle alone would not show that the old connection still works, so a query
    // runs on it.
    EXPECT_EQ(CountOf("cmd_kinds"), 5);
    Command(kODBCCloseDB);
    EXPECT_EQ(Unit()->m_connection, 0u);
    EXPECT_EQ(ReadText(Command(kODBCGetConnect)), "");
    EXPECT_EQ(AsInt(Command(kODBCQuery, {q})), 0);
  }
}

// What the module is asked to connect with: the Access texts, and the SQL
// Server file data source with its lines, under a name of its own that is
// gone afterwards. Values that could add attributes go in braces.
SCENARIO(OdbcCommands, AccessAndSqlServerTextsReachTheModuleWithValuesBraced) {
  kotest::TempDir temp;
  LoadOdbcProgram();
  std::string log = temp.Path("odbc.log");
  ASSERT_TRUE(SetEnvironmentVariableA("KOVERT_ODBC_LOG", log.c_str()));
  const std::string driver = ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access";
  // Each case pairs the arguments with the line expected in the log. DefaultDir appears only when
  // the path has a folder, and an empty user or password leaves its attribute out. A semicolon or
  // a leading space puts a value in braces, and a closing brace inside is doubled: b{c}.mdb
  // becomes {b{c}}.mdb}.
  struct Access {
    std::vector<std::string> args;
    std::string logged;
  } access[] = {
      {{"C:\\db\\a.mdb"}, "DBQ=C:\\db\\a.mdb;DefaultDir=C:\\db" + driver + ";"},
      {{"a.mdb", "me", "pw"}, "DBQ=a.mdb" + driver + ";UID=me;PWD=***;"},
      {{"a.mdb", "", ""}, "DBQ=a.mdb" + driver + ";"},
      {{"C:\\d;x\\a.mdb", "u;DSN=other", "p}w"},
       "DBQ={C:\\d;x\\a.mdb};DefaultDir={C:\\d;x}" + driver + ";UID={u;DSN=other};PWD=***;"},
      {{"b{c}.mdb", " lead"}, "DBQ={b{c}}.mdb}" + driver + ";UID={ lead};"},
  };
  std::vector<std::string> expected;
  for (const Access& a : access) {
    std::vector<ValueSlot> args;
    for (const std::string& text : a.args) args.push_back(NewText(text));
    // The text is logged although connecting fails, so the test needs no Access driver.
    EXPECT_EQ(AsInt(Command(kOpenMDB, args)), 0) << "no Access driver here";
    expected.push_back(a.logged);
  }
  ASSERT_EQ(LogLines(log), expected);

  const std::string wsid = ComputerName();
  ASSERT_FALSE(wsid.empty());
  DeleteFileA(log.c_str());
  EXPECT_EQ(AsInt(Command(kOpenSqlServerDB, {NewText("srv;x"), NewText("sa"), NewText("secret"), NewText("db")})), 0);
  EXPECT_EQ(AsInt(Command(kOpenSqlServerDB, {NewText("plain")})), 0);
  std::vector<std::string> lines = LogLines(log);
  std::string all;
  for (const std::string& line : lines) all += line + "|";
  // The first call gives its text and six file lines, the second its text and four: 7 + 5 = 12.
  // The fixed indexes below depend on this, hence the stop.
  ASSERT_EQ(lines.size(), 12u) << all;
  std::vector<std::string> paths;
  for (size_t at : {0u, 7u}) {
    const std::string& line = lines[at];
    ASSERT_EQ(line.rfind("FILEDSN=", 0), 0u) << line;
    // The file's name is chosen at run time, so it is cut out of the log, from behind the eight
    // characters of "FILEDSN=" to the first semicolon, and put back into the expected line.
    paths.push_back(line.substr(8, line.find(';') - 8));
  }
  EXPECT_EQ(lines[0], "FILEDSN=" + paths[0] + ";DRIVER=SQL Server;SERVER={srv;x};UID=sa;PWD=***;DATABASE=db;WSID=" + wsid + ";");
  // The password is masked in the text and has no line at all in the file.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
            (std::vector<std::string>{"[ODBC]", "DRIVER=SQL Server", "SERVER={srv;x}", "UID=sa", "DATABASE=db",
                                      "WSID=" + wsid}));
  EXPECT_EQ(lines[7], "FILEDSN=" + paths[1] + ";DRIVER=SQL Server;SERVER=plain;WSID=" + wsid + ";");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
            (std::vector<std::string>{"[ODBC]", "DRIVER=SQL Server", "SERVER=plain", "WSID=" + wsid}));
  char tempFolder[MAX_PATH + 1];
  GetTempPathA(sizeof tempFolder, tempFolder);
  // Two calls must not share a file name, or one could overwrite or delete the other's file.
  EXPECT_NE(paths[0], paths[1]);
  for (const std::string& path : paths) {
    EXPECT_EQ(path.rfind(tempFolder, 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".dsn") << path;
    EXPECT_EQ(path.find("~sqlsrv"), std::string::npos) << path;
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path << " deleted";
    std::string reserved = path.substr(0, path.size() - 4) + ".tmp";
    EXPECT_EQ(GetFileAttributesA(reserved.c_str()), INVALID_FILE_ATTRIBUTES) << reserved << " deleted";
  }
  // A line break would start an entry of the file of its own: refused.
  DeleteFileA(log.c_str());
  EXPECT_EQ(AsInt(Command(kOpenSqlServerDB, {NewText("srv\r\nDRIVER=Other")})), 0);
  // The old log was deleted just before, so no lines means that no connection text reached the
  // module.
  EXPECT_TRUE(LogLines(log).empty());
  SetEnvironmentVariableA("KOVERT_ODBC_LOG", nullptr);
}

// A module with only some functions: OpenDatabase stands in for
// NewOpenDatabase, the end tests answer 1, the others 0 or the empty text;
// an empty query or SQL text never reaches the module.
SCENARIO(OdbcCommands, AModuleWithoutSomeFunctionsGivesTheDefaults) {
  LoadOdbcProgram();
  theApp.m_odbcModule.SetPath(RuntimeModule(), "odbcpart");
  auto calls = [] {
    return reinterpret_cast<int(WINAPI*)()>(reinterpret_cast<void*>(theApp.m_odbcModule.GetProc("CallsMade")))();
  };
  // The lambda calls the function without checking it, so its presence is settled before the first
  // use.
  ASSERT_NE(theApp.m_odbcModule.GetProc("CallsMade"), nullptr);
  EXPECT_EQ(AsInt(Command(kODBCOpenDB, {NewText("partial"), NewText("second"), Bool(true)})), 1);
  EXPECT_EQ(Unit()->m_connection, 7u);
  int before = calls();
  EXPECT_EQ(AsInt(Command(kODBCQuery, {NewText("")})), 0);
  EXPECT_EQ(AsInt(Command(kODBCExecuteSql, {NewText(""), NewText("x")})), 0);
  EXPECT_EQ(calls(), before);
  EXPECT_EQ(AsInt(Command(kODBCQuery, {NewText("q")})), 1);
  EXPECT_EQ(AsInt(Command(kODBCExecuteSql, {NewText("sql")})), 1);
  // The counter is compared by difference: the two empty texts added nothing, the two real ones
  // added one call each.
  EXPECT_EQ(calls(), before + 2);

  // Answering 1 at both ends lets a program's loop over the rows finish even though the query
  // above succeeded.
  EXPECT_EQ(AsInt(Command(kODBCBof, {NewText("q")})), 1);
  EXPECT_EQ(AsInt(Command(kODBCEof, {NewText("q")})), 1);
  EXPECT_EQ(AsInt(Command(kODBCBeginTrans)), 0);
  EXPECT_EQ(AsInt(Command(kODBCRequery, {NewText("q")})), 0);
  EXPECT_EQ(ValueOf<const char*>(Command(kODBCGetConnect)), nullptr);
  ValueSlot v = Command(kODBCRead, {NewText("q"), Int(1)});
  EXPECT_EQ(v.type, TYPE_TEXT);
  EXPECT_EQ(ValueOf<const char*>(v), nullptr);
  // These commands have nothing to answer; the check is that they return when the module has no
  // function for them.
  for (int step : {kODBCGoTop, kODBCGoBottom, kODBCGoPrev, kODBCGoNext}) Command(step, {NewText("q")});
  Command(kODBCRollbackTrans);
  Command(kODBCCommitTrans);
  Command(kODBCCloseDB);
  EXPECT_EQ(Unit()->m_connection, 0u);
}
