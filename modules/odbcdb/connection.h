// One open ODBC connection: its environment and connection handles, the
// connection text the driver completed, the driver's identifier quote, its
// named record sets and its updatable tables. Opening applies the project's
// rules for connection texts (connection_text.h) and writes the test log.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "odbc_handles.h"
#include "record_set.h"
#include "editable_table.h"

namespace odbcdb {
class Connection {
public:
  // Null when the text does not connect.
  static std::unique_ptr<Connection> Open(const std::string& connectionText);
  ~Connection();

  SQLHDBC Dbc() const { return dbc_.get(); }
  const std::string& CompletedText() const { return completed_; }
  // The identifier quoted with the driver's quote character, doubled inside.
  std::string Quoted(const std::string& identifier) const;

  bool BeginTransaction();
  void EndTransaction(SQLSMALLINT completion);

  std::map<std::string, RecordSet> recordSets;  // by query text
  std::map<uint32_t, std::unique_ptr<EditableTable>> tables;
  uint32_t lastTable = 0;

private:
  Connection() = default;
  Handle env_{nullptr, HandleFree{SQL_HANDLE_ENV}};
  Handle dbc_{nullptr, HandleFree{SQL_HANDLE_DBC}};
  std::string completed_;
  std::string quote_;
};

// The names of the source's tables and views.
std::vector<std::string> TableNames(SQLHDBC dbc);
}  // namespace odbcdb
