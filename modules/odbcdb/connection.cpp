// Opening and closing connections, transactions, identifier quoting and the
// table list (see the header).
#include "connection.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "connection_text.h"

namespace odbcdb {
namespace {
// Kernel32's own converter, present only under Wine: looked up at run time.
std::string HostPath(const std::string& windowsPath) {
  using Converter = char*(CDECL*)(LPCWSTR);
  // Null on real Windows, where kernel32 has no such export; the empty answer then makes
  // ConvertFilePaths keep the path as written.
  auto convert = reinterpret_cast<Converter>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return "";
  // The length of -1 makes the count include the terminating null: a four-character path gives 5.
  int length = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  if (length <= 0) return "";
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), length);
  char* unix = convert(wide.c_str());
  if (!unix) return "";
  // Copied first, because the converter's result is a process heap block that the caller must
  // free.
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// The test log: each connection text asked for (and a file DSN's lines),
// passwords masked; nothing without KOVERT_ODBC_LOG.
void LogConnection(const std::string& text) {
  char logPath[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("KOVERT_ODBC_LOG", logPath, sizeof logPath);
  // The call answers 0 for an unset variable and the size needed for a value that does not fit, so
  // neither case goes on with an unusable path.
  if (n == 0 || n >= sizeof logPath) return;
  std::ofstream log(logPath, std::ios::app | std::ios::binary);
  if (!log) return;
  log << MaskPasswords(text) << "\n";
  // The text still has its Windows path here, since Open logs before it converts; this process
  // opens the file by that form.
  std::string fileDsn = AttributeValue(text, "FILEDSN");
  if (fileDsn.empty()) return;
  std::ifstream dsn(fileDsn, std::ios::binary);
  std::string line;
  while (std::getline(dsn, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    log << MaskPasswords(line) << "\n";
  }
}
}  // namespace

// The steps depend on each other: environment, ODBC version, connection handle, connect, then the
// quote character. A null return on the way destroys the half-built object, and its handles with
// it.
std::unique_ptr<Connection> Connection::Open(const std::string& connectionText) {
  std::string text = DropOdbcPrefix(connectionText);
  LogConnection(text);
  std::string driverText = ConvertFilePaths(text, HostPath);

  std::unique_ptr<Connection> c(new Connection);
  c->env_ = Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
  if (!c->env_) return nullptr;
  // The driver manager refuses to allocate a connection handle until the version is set.
  SQLSetEnvAttr(c->env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  c->dbc_ = Allocate(SQL_HANDLE_DBC, c->env_.get());
  if (!c->dbc_) return nullptr;
  SQLCHAR completed[2048] = {};
  SQLSMALLINT completedLength = 0;
  // With SQL_DRIVER_NOPROMPT an incomplete text fails here instead of bringing up the driver's own
  // dialog.
  SQLRETURN rc = SQLDriverConnect(c->dbc_.get(), nullptr, reinterpret_cast<SQLCHAR*>(driverText.data()),
                                  static_cast<SQLSMALLINT>(driverText.size()), completed, sizeof completed,
                                  &completedLength, SQL_DRIVER_NOPROMPT);
  if (!Succeeded(rc)) return nullptr;
  c->completed_ = reinterpret_cast<char*>(completed);
  char quote[8] = {};
  SQLSMALLINT quoteLength = 0;
  // When the driver does not answer, quote_ stays empty and Quoted returns names as they are.
  if (Succeeded(SQLGetInfo(c->dbc_.get(), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &quoteLength)))
    c->quote_ = quote;
  if (c->quote_ == " ") c->quote_.clear();  // the driver quotes nothing
  return c;
}

// Members are destroyed in reverse order of declaration, so dbc_ would be gone before the record
// sets and tables. They are cleared by hand first, while the connection is still open, and the
// disconnect comes before the handle is freed.
Connection::~Connection() {
  recordSets.clear();
  tables.clear();
  if (dbc_) SQLDisconnect(dbc_.get());
}

// With a double quote as the quote character, a"b becomes "a""b". The quote is compared as a
// string, so one of several characters works too.
std::string Connection::Quoted(const std::string& identifier) const {
  if (quote_.empty()) return identifier;
  std::string out = quote_;
  for (size_t i = 0; i < identifier.size();) {
    if (identifier.compare(i, quote_.size(), quote_) == 0) {
      out += quote_ + quote_;
      i += quote_.size();
    } else {
      out += identifier[i++];
    }
  }
  return out + quote_;
}

// ODBC has no begin call: with autocommit off, the next statement opens the transaction, and the
// connection stays in this mode until EndTransaction.
bool Connection::BeginTransaction() {
  return Succeeded(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

void Connection::EndTransaction(SQLSMALLINT completion) {
  // This must come before autocommit is turned on again, because that switch commits whatever is
  // still open and a rollback would come too late.
  SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), completion);
  SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

// The null catalog, schema and name arguments leave the search unrestricted. On failure the list
// is empty, which looks the same as a source without tables.
std::vector<std::string> TableNames(SQLHDBC dbc) {
  std::vector<std::string> names;
  Handle stmt = NewStatement(dbc);
  if (!stmt) return names;
  SQLCHAR types[] = "TABLE,VIEW";
  if (!Succeeded(SQLTables(stmt.get(), nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS))) return names;
  while (Succeeded(SQLFetch(stmt.get()))) {
    std::string name;
    // Column 3 of the SQLTables result is TABLE_NAME; a row whose name cannot be read is skipped.
    if (GetLongData(stmt.get(), 3, SQL_C_CHAR, name)) names.push_back(name);
  }
  return names;
}
}  // namespace odbcdb
