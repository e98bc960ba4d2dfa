// The exports of the ODBC module (odbcdb.run), standard call, undecorated
// (odbcdb.def). Connection and updatable-table handles are numbers of ours,
// so a stale or made-up handle finds nothing and answers the caller's
// default. Answered texts stay valid until the next call on the same
// connection. No exception leaves the module: the caller's frames cannot be
// unwound.
//
// Not done: the second text of "OpenDatabase"/"NewOpenDatabase" and the flag
// of "NewOpenDatabase" are accepted and not used.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "column_types.h"
#include "connection.h"
#include "connection_dialog.h"

using namespace odbcdb;

namespace {
// Set when the module is attached and handed to the connection dialog.
HINSTANCE g_module = nullptr;

// The open connections by handle. Never destroyed: the runtime may close
// its connections while it is detached at the end of the process.
struct Connections {
  // One lock serves all connections, so guarded calls run one at a time. It is recursive, so a
  // thread that already holds it can enter again instead of blocking itself.
  std::recursive_mutex lock;
  std::map<uint32_t, std::unique_ptr<Connection>> byHandle;
  uint32_t last = 0;
};
Connections& g_connections = *new Connections;

// Runs fn under the lock and turns an exception into the fallback. The lock is taken inside the
// try block, so a failure to take it also ends in the fallback.
template <class Result, class Fn>
Result Guarded(Result fallback, Fn fn) {
  try {
    std::lock_guard<std::recursive_mutex> hold(g_connections.lock);
    return fn();
  } catch (...) {
    return fallback;
  }
}

// The pointer is not owned. Use it only while the lock is held, because CloseDatabase destroys the
// connection under the same lock.
Connection* Find(uint32_t handle) {
  auto found = g_connections.byHandle.find(handle);
  return found == g_connections.byHandle.end() ? nullptr : found->second.get();
}

// The query text is the key under which OpenTable stored the set, so callers name a set by
// repeating its query.
RecordSet* FindRecordSet(uint32_t connection, const char* query) {
  Connection* c = Find(connection);
  if (!c || !query) return nullptr;
  auto found = c->recordSets.find(query);
  return found == c->recordSets.end() ? nullptr : &found->second;
}

// Table handles are counted per connection, so the same number can stand for different tables on
// two connections.
EditableTable* FindTable(uint32_t connection, uint32_t table) {
  Connection* c = Find(connection);
  if (!c) return nullptr;
  auto found = c->tables.find(table);
  return found == c->tables.end() ? nullptr : found->second.get();
}

// When there is no such set fn does not run, so the column reads leave the caller's record as it
// was.
template <class Fn>
void WithRecordSet(uint32_t connection, const char* query, Fn fn) {
  Guarded(0, [&] {
    if (RecordSet* r = FindRecordSet(connection, query)) fn(*r);
    return 0;
  });
}

// The fallback answers for an unknown connection, an unknown table and an exception alike. The
// lambda's return type is spelled out so that both branches convert to Result.
template <class Result, class Fn>
Result WithTable(uint32_t connection, uint32_t table, Result fallback, Fn fn) {
  return Guarded(fallback, [&]() -> Result {
    EditableTable* t = FindTable(connection, table);
    return t ? fn(*t) : fallback;
  });
}

// A null text asks the user, and no choice gives 0. The dialog runs before the lock is taken, so
// other threads can go on using their connections while it is open.
uint32_t Connect(const char* text) {
  std::string chosen;
  if (text) {
    chosen = text;
  } else {
    std::optional<std::string> asked = AskForConnection(g_module);
    if (!asked) return 0;
    chosen = *asked;
  }
  return Guarded(0u, [&]() -> uint32_t {
    std::unique_ptr<Connection> c = Connection::Open(chosen);
    if (!c) return 0;
    // Advances at least once, then past 0, which means failure to the caller, and past handles
    // still in use. After 4294967295 the counter wraps to 0, which is skipped, and 1 is tried
    // next.
    do ++g_connections.last; while (g_connections.last == 0 || g_connections.byHandle.count(g_connections.last));
    g_connections.byHandle[g_connections.last] = std::move(c);
    return g_connections.last;
  });
}

// The list cut to fit size bytes with its NUL, never inside a character.
void CopyCut(const std::string& list, char* buffer, int size) {
  // Needs size of at least 1, which GetTabList checks; 0 would wrap to a huge room.
  size_t room = static_cast<size_t>(size) - 1, end = 0;
  for (size_t i = 0; i < list.size();) {
    // A lead byte and its trail byte count as one step of two. With size 4 the room is 3, so two
    // single bytes followed by a double-byte character are cut to the first two. A lead byte at
    // the very end counts as one.
    size_t next = i + (IsDBCSLeadByte(static_cast<BYTE>(list[i])) && i + 1 < list.size() ? 2 : 1);
    if (next > room) break;
    end = i = next;
  }
  list.copy(buffer, end);
  buffer[end] = 0;
}
}  // namespace

extern "C" {
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

// The dialog in Connect runs outside Guarded, so its exceptions have to be caught here.
uint32_t WINAPI OpenDatabase(const char* text, const char* second) {
  try {
    return Connect(text);
  } catch (...) {
    return 0;
  }
}

uint32_t WINAPI NewOpenDatabase(const char* text, const char* second, int flag) { return OpenDatabase(text, second); }

void WINAPI CloseDatabase(uint32_t connection) {
  // Erasing the entry destroys the connection together with its record sets and editable tables.
  // An unknown handle erases nothing.
  Guarded(0, [&] { return static_cast<int>(g_connections.byHandle.erase(connection)); });
}

const char* WINAPI GetConnectString(uint32_t connection) {
  return Guarded("", [&] {
    Connection* c = Find(connection);
    return c ? c->CompletedText().c_str() : "";
  });
}

int WINAPI BeginTrans(uint32_t connection) {
  return Guarded(0, [&] {
    Connection* c = Find(connection);
    return c && c->BeginTransaction() ? 1 : 0;
  });
}

void WINAPI RollbackTrans(uint32_t connection) {
  Guarded(0, [&] {
    if (Connection* c = Find(connection)) c->EndTransaction(SQL_ROLLBACK);
    return 0;
  });
}

void WINAPI CommitTrans(uint32_t connection) {
  Guarded(0, [&] {
    if (Connection* c = Find(connection)) c->EndTransaction(SQL_COMMIT);
    return 0;
  });
}

// One parameter of "ExecuteSql": length -1 is a NUL-terminated text.
struct SqlParameter {
  const void* data;
  int32_t length;
};
// The caller passes an array of these pairs, so pointer and length must lie together in eight
// bytes without padding.
static_assert(sizeof(SqlParameter) == 8);

// The parameters are all checked before the statement runs, so one bad entry answers 0 with
// nothing executed.
int WINAPI ExecuteSql(uint32_t connection, const char* sql, const SqlParameter* pairs, int count) {
  return Guarded(0, [&] {
    Connection* c = Find(connection);
    if (!c || !sql || count < 0 || (count > 0 && !pairs)) return 0;
    std::vector<Parameter> parameters;
    for (int n = 0; n < count; ++n) {
      const char* data = static_cast<const char*>(pairs[n].data);
      // A null pointer with length -1 counts as an empty text. As bytes it is accepted only with
      // length 0, and any other negative length is refused.
      if (pairs[n].length == -1)
        parameters.push_back(TextParameter(data ? data : ""));
      else if (pairs[n].length >= 0 && (data || pairs[n].length == 0))
        parameters.push_back(BytesParameter(std::string(data ? data : "", pairs[n].length)));
      else
        return 0;
    }
    // The statement is freed at once, so a result it produced is dropped. A statement that touches
    // no rows still answers 1, as Execute accepts SQL_NO_DATA.
    return Execute(c->Dbc(), sql, parameters) ? 1 : 0;
  });
}

void WINAPI GetTabList(const char* text, char* buffer, int size) {
  Guarded(0, [&] {
    if (!buffer || size <= 0) return 0;
    // Cleared before anything can fail, so the caller finds an empty text after a failed
    // connection.
    buffer[0] = 0;
    if (!text || !*text) return 0;
    // A connection of its own, without a handle, which closes when this call ends.
    std::unique_ptr<Connection> c = Connection::Open(text);
    if (!c) return 0;
    std::string list;
    // Names are separated by CR LF with none after the last.
    for (const std::string& name : TableNames(c->Dbc())) list += (list.empty() ? "" : "\r\n") + name;
    CopyCut(list, buffer, size);
    return 0;
  });
}

int WINAPI OpenTable(uint32_t connection, const char* query) {
  return Guarded(0, [&] {
    Connection* c = Find(connection);
    if (!c || !query) return 0;
    // Filled apart from the stored sets, so when the query fails an earlier set of the same name
    // keeps its rows and its position.
    RecordSet opened;
    if (!opened.Open(c->Dbc(), query)) return 0;
    c->recordSets[query] = std::move(opened);
    return 1;
  });
}

// Runs the query again and puts the set back on its first row.
int WINAPI Requery(uint32_t connection, const char* query) { return OpenTable(connection, query); }

// A null query drops all record sets of the connection; its editable tables stay open.
void WINAPI CloseTable(uint32_t connection, const char* query) {
  Guarded(0, [&] {
    if (Connection* c = Find(connection)) {
      if (query)
        c->recordSets.erase(query);
      else
        c->recordSets.clear();
    }
    return 0;
  });
}

int WINAPI IsBOF(uint32_t connection, const char* query) {
  return Guarded(1, [&] {
    RecordSet* r = FindRecordSet(connection, query);
    return !r || r->IsBOF() ? 1 : 0;
  });
}

int WINAPI IsEOF(uint32_t connection, const char* query) {
  // A missing set, like an exception, counts as being at its end, so a caller's loop until EOF
  // stops.
  return Guarded(1, [&] {
    RecordSet* r = FindRecordSet(connection, query);
    return !r || r->IsEOF() ? 1 : 0;
  });
}

void WINAPI MoveFirst(uint32_t connection, const char* query) { WithRecordSet(connection, query, [](RecordSet& r) { r.MoveFirst(); }); }
void WINAPI MoveLast(uint32_t connection, const char* query) { WithRecordSet(connection, query, [](RecordSet& r) { r.MoveLast(); }); }
void WINAPI MovePrev(uint32_t connection, const char* query) { WithRecordSet(connection, query, [](RecordSet& r) { r.MovePrev(); }); }
void WINAPI MoveNext(uint32_t connection, const char* query) { WithRecordSet(connection, query, [](RecordSet& r) { r.MoveNext(); }); }

void WINAPI ReadColByIndex(uint32_t connection, const char* query, int column, OdbcValue* value) {
  if (!value) return;
  WithRecordSet(connection, query, [&](RecordSet& r) { r.Read(column, *value); });
}

void WINAPI ReadColByName(uint32_t connection, const char* query, const char* name, OdbcValue* value) {
  if (!value || !name) return;
  WithRecordSet(connection, query, [&](RecordSet& r) { r.Read(std::string(name), *value); });
}

// Works on the caller's record alone, so it needs neither a connection nor the lock.
void WINAPI EmptyVar(OdbcValue* value) {
  if (value) EmptyValue(*value);
}

uint32_t WINAPI OpenTableToModi(uint32_t connection, const char* query) {
  return Guarded(0u, [&]() -> uint32_t {
    Connection* c = Find(connection);
    if (!c || !query) return 0;
    auto table = std::make_unique<EditableTable>();
    // The quoter keeps the plain pointer c. That holds because the table is stored in c itself and
    // the map owns connections through unique_ptr, so their addresses do not move.
    if (!table->Open(c->Dbc(), [c](const std::string& name) { return c->Quoted(name); }, query)) return 0;
    do ++c->lastTable; while (c->lastTable == 0 || c->tables.count(c->lastTable));
    c->tables[c->lastTable] = std::move(table);
    return c->lastTable;
  });
}

int WINAPI BDGetColCount(uint32_t connection, uint32_t table) {
  return WithTable(connection, table, 0, [](EditableTable& t) { return t.ColumnCount(); });
}

int WINAPI BDGetColWidth(uint32_t connection, uint32_t table, int column) {
  return WithTable(connection, table, 0, [&](EditableTable& t) {
    const Column* c = t.ColumnAt(column);
    if (!c) return 0;
    // The column size stands in when the driver gives no positive display size. The answer is
    // capped at 32767, so a long text column of 2147483647 reports 32767.
    SQLLEN width = c->displaySize > 0 ? c->displaySize : static_cast<SQLLEN>(c->size);
    return width > 0x7FFF ? 0x7FFF : static_cast<int>(width);
  });
}

// The pointer leads into the table's column list, which BDAppendBlank rebuilds when it reads the
// rows again.
const char* WINAPI BDGetColName(uint32_t connection, uint32_t table, int column) {
  return WithTable(connection, table, "", [&](EditableTable& t) {
    const Column* c = t.ColumnAt(column);
    return c ? c->name.c_str() : "";
  });
}

int WINAPI BDGetColSQLType(uint32_t connection, uint32_t table, int column) {
  return WithTable(connection, table, 0, [&](EditableTable& t) {
    const Column* c = t.ColumnAt(column);
    return c ? static_cast<int>(ReportedSqlType(c->sqlType)) : 0;
  });
}

int WINAPI BDGetRecCount(uint32_t connection, uint32_t table) {
  return WithTable(connection, table, 0, [](EditableTable& t) { return t.RowCount(); });
}

const char* WINAPI BDGetColText(uint32_t connection, uint32_t table, int row, int column) {
  return WithTable(connection, table, "", [&](EditableTable& t) { return t.Text(row, column); });
}

int WINAPI BDSetColText(uint32_t connection, uint32_t table, int row, int column, const char* text) {
  // A null text is treated as an empty one, which SetText stores as NULL in columns that are not
  // text.
  return WithTable(connection, table, 0, [&](EditableTable& t) { return t.SetText(row, column, text ? text : "") ? 1 : 0; });
}

int WINAPI BDAppendBlank(uint32_t connection, uint32_t table) {
  // A success reloads the whole set, so row numbers the caller noted earlier may now mean other
  // rows.
  return WithTable(connection, table, 0, [](EditableTable& t) { return t.AppendBlank() ? 1 : 0; });
}

int WINAPI BDZap(uint32_t connection, uint32_t table) {
  // Deletes the loaded rows one by one by key, so rows of the table that the query did not return
  // stay.
  return WithTable(connection, table, 0, [](EditableTable& t) { return t.RemoveAll() ? 1 : 0; });
}

// An answer of 0 can still mean that some of the first rows were deleted; BDGetRecCount shows how
// many remain.
int WINAPI BDRemove(uint32_t connection, uint32_t table, int first, int count) {
  return WithTable(connection, table, 0, [&](EditableTable& t) { return t.Remove(first, count) ? 1 : 0; });
}
}
