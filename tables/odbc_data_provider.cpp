// The ODBC data provider: opening, the record-source operations and the
// cells read and written through the module.
#include "odbc_data_provider.h"

#include <algorithm>
#include <string>

#include "odbc_sql_types.h"

using odbcmodule::Call;
using odbcmodule::Handle;
using odbcmodule::Has;

namespace {
// The module's width in characters is at least 3 of them.
constexpr int kFewestChars = 3;

// The comparison ignores case and covers seven characters including the blank, so "SELECT a from
// b" counts as a query while a table named "selected" does not. A query with a blank in front of
// it is taken as a table name.
bool StartsWithSelect(const char* table) { return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, table, 7, "select ", 7) == CSTR_EQUAL; }
}  // namespace

CODBCDataProvider::~CODBCDataProvider() { Close(); }

int CODBCDataProvider::Open(const char* connection, const char* table) {
  // The old source goes before the arguments are checked, so a call with an empty text also leaves
  // the provider closed.
  Close();
  if (!connection || !*connection || !table || !*table) return 0;
  m_connection = odbcmodule::Connect(connection, nullptr, 1);
  if (!m_connection) return 0;
  // A failure here can come after the record set or the column widths were already stored; Close
  // takes both back along with the connection.
  if (!OpenRecordSet(table)) {
    Close();
    return 0;
  }
  return 1;
}

bool CODBCDataProvider::OpenRecordSet(const char* table) {
  // The name is put in unquoted: "Orders" becomes "select * from Orders".
  std::string query = StartsWithSelect(table) ? std::string(table) : "select * from " + std::string(table);
  m_recordSet = Call<Handle>("OpenTableToModi", 0u, m_connection, query.c_str());
  if (!m_recordSet) return false;
  int columns = Call<int>("BDGetColCount", 0, m_connection, m_recordSet);
  if (columns <= 0 || !m_colWidths.SetSize(columns)) return false;
  const int charWidth = MeasureDefaultCellText().cx;
  for (int col = 0; col < columns; ++col) {
    // A missing function gives 3 and a smaller answer is raised to it: 1 becomes 3, 20 stays 20.
    int chars = Call<int>("BDGetColWidth", kFewestChars, m_connection, m_recordSet, col);
    m_colWidths[col] = ColumnWidthOf(charWidth, std::max(chars, kFewestChars));
  }
  return true;
}

void CODBCDataProvider::Close() {
  // Only the connection is closed through the module; the record set handle is just zeroed, which
  // makes the later operations answer as without a source.
  if (m_connection) odbcmodule::CallVoid("CloseDatabase", m_connection);
  m_connection = m_recordSet = 0;
  ClearLayout();
}

bool CODBCDataProvider::AppendBlanks(int count) {
  // This test makes a count of 0 fail too when the function is missing. Records appended before a
  // failure are not taken back.
  if (!Has("BDAppendBlank")) return false;
  for (int n = 0; n < count; ++n)
    if (!Call<int>("BDAppendBlank", 0, m_connection, m_recordSet)) return false;
  return true;
}

bool CODBCDataProvider::SqlType(int col, int& type) {
  // Testing for the function first keeps its absence apart from a type of 0; type is left
  // unchanged on false.
  if (!m_recordSet || !Has("BDGetColSQLType")) return false;
  type = Call<int>("BDGetColSQLType", 0, m_connection, m_recordSet, col);
  return true;
}

int CODBCDataProvider::Reset(int rows, int cols) {
  // The columns come from the query, so a reset can change the number of rows but not of columns.
  if (!m_recordSet || cols != GetColCount()) return 0;
  // The zap runs first, so when appending fails the answer is 0 with the zap already done and the
  // layout not reset.
  if (!Call<int>("BDZap", 0, m_connection, m_recordSet) || !AppendBlanks(rows)) return 0;
  ResetLayout();
  return 1;
}

int CODBCDataProvider::GetRowCount() {
  return m_recordSet ? Call<int>("BDGetRecCount", 0, m_connection, m_recordSet) : 0;
}

int CODBCDataProvider::GetCell(CTableCell& cell, int row, int col, int withData) {
  int sqlType = 0;
  if (!SqlType(col, sqlType)) return 0;
  // The result is built in a local cell, so the caller's cell stays untouched on a 0 answer.
  CTableCell read;
  read.AddFlags(odbcsql::InputTypeOf(sqlType));
  // The text is fetched for 1 alone; otherwise only the input type is set before the copy.
  if (withData == 1) {
    if (!Has("BDGetColText")) return 0;
    const char* text = Call<const char*>("BDGetColText", "", m_connection, m_recordSet, row, col);
    read.SetText(odbcsql::TextFromSource(sqlType, text));
  }
  cell.CopyFrom(read, withData);
  return 1;
}

int CODBCDataProvider::SetCell(int row, int col, const CTableCell& cell) {
  return cell.GetKind() == 0 ? SetCellText(row, col, cell.GetText()) : 0;
}

int CODBCDataProvider::SetCellText(int row, int col, const char* text) {
  int sqlType = 0;
  if (!SqlType(col, sqlType)) return 0;
  CString written = odbcsql::TextForSource(sqlType, text);
  // The cast is needed because Call takes the function's argument types from what it is passed;
  // without it a CString object would go to the module.
  return Call<int>("BDSetColText", 0, m_connection, m_recordSet, row, col, static_cast<const char*>(written));
}

void CODBCDataProvider::GetColTitle(int col, CString& title) {
  const char* name = m_recordSet ? Call<const char*>("BDGetColName", "", m_connection, m_recordSet, col) : "";
  title = name ? name : "";
}

int CODBCDataProvider::InsertRows(int first, int count) {
  // With 5 records, only a first of 5 is accepted.
  if (!m_recordSet || first != GetRowCount()) return 0;
  return AppendBlanks(count) ? 1 : 0;
}

int CODBCDataProvider::RemoveRows(int first, int count) {
  if (!m_recordSet) return 0;
  // Removing nothing succeeds without asking the module.
  if (count == 0) return 1;
  return Call<int>("BDRemove", 0, m_connection, m_recordSet, first, count) ? 1 : 0;
}
