// Updatable record sets (see the header).
#include "editable_table.h"

#include <algorithm>
#include <cctype>

#include "column_types.h"

namespace odbcdb {
namespace {
// Lowers byte by byte, so the length stays the same and a position found in the lowered copy also
// fits the original. The cast to unsigned char is needed because tolower is undefined for negative
// values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One name, unquoted: "a""b" is a"b, [x] and `x` are x.
std::string Unquoted(const std::string& part) {
  if (part.size() >= 2) {
    char open = part.front(), close = part.back();
    if ((open == '"' && close == '"') || (open == '`' && close == '`')) {
      std::string out;
      for (size_t i = 1; i + 1 < part.size(); ++i) {
        out += part[i];
        // Steps over the second quote of a doubled pair, which leaves one in the output.
        if (part[i] == open && part[i + 1] == open) ++i;
      }
      return out;
    }
    if (open == '[' && close == ']') return part.substr(1, part.size() - 2);
  }
  return part;
}

// The column names of a catalog result (column 'nameColumn').
std::vector<std::string> CatalogNames(SQLHSTMT stmt, SQLUSMALLINT nameColumn) {
  // Column numbers count from 1, as in ODBC. A row whose name is NULL adds nothing.
  std::vector<std::string> names;
  while (Succeeded(SQLFetch(stmt))) {
    std::string name;
    if (GetLongData(stmt, nameColumn, SQL_C_CHAR, name)) names.push_back(name);
  }
  return names;
}

// A null pointer tells the catalog functions that this argument sets no restriction, which differs
// from an empty name. The result points into s, so s must outlive the call.
SQLCHAR* Catalog(std::string& s) { return s.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(s.data()); }
}  // namespace

// Searches the lowered copy but cuts the parts from the original, so the name keeps its case.
// SELECT * FROM dbo.[My Table] WHERE x=1 gives the parts dbo and [My Table], then stops at the
// blank: schema dbo, name My Table.
TableName TableOfQuery(const std::string& query) {
  std::string lower = Lower(query);
  size_t at = 0;
  for (;; ++at) {
    at = lower.find("from", at);
    if (at == std::string::npos) return {};
    // The word needs white space on both sides or the start of the query before it, so a column
    // such as from_date is passed over and the search goes on one character later.
    bool before = at == 0 || std::isspace(static_cast<unsigned char>(lower[at - 1]));
    bool after = at + 4 < lower.size() && std::isspace(static_cast<unsigned char>(lower[at + 4]));
    if (before && after) break;
  }
  size_t i = at + 4;
  while (i < query.size() && std::isspace(static_cast<unsigned char>(query[i]))) ++i;
  // Parts separated by '.', each plain or quoted.
  std::vector<std::string> parts(1);
  while (i < query.size()) {
    char c = query[i];
    if (c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t end = i + 1;
      for (; end < query.size(); ++end) {
        if (query[end] != close) continue;
        // A doubled closing quote belongs to the name and does not end it. Brackets are left out
        // here, so the first ] ends a bracketed name.
        if (close != ']' && end + 1 < query.size() && query[end + 1] == close) {
          ++end;
          continue;
        }
        break;
      }
      // The quotes stay in the part so that Unquoted can recognise them. Dots and blanks inside
      // them never reach the separator tests below.
      parts.back() += query.substr(i, end + 1 - i);
      i = end + 1;
    } else if (c == '.') {
      parts.emplace_back();
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';' || c == ')') {
      break;
    } else {
      parts.back() += c;
      ++i;
    }
  }
  TableName t;
  t.name = Unquoted(parts.back());
  // Only the last two parts count: db.dbo.t gives schema dbo and name t.
  if (parts.size() > 1) t.schema = Unquoted(parts[parts.size() - 2]);
  return t;
}

// The rows are loaded first because the key search below looks in rows_.columns. A missing table
// name or key is still a success: the set can be read, and the empty keyColumns_ makes the writers
// refuse.
bool EditableTable::Open(SQLHDBC dbc, Quoter quoted, const std::string& query) {
  dbc_ = dbc;
  quoted_ = std::move(quoted);
  query_ = query;
  if (!Reload()) return false;

  TableName table = TableOfQuery(query);
  if (table.name.empty()) return true;
  table_ = (table.schema.empty() ? "" : quoted_(table.schema) + ".") + quoted_(table.name);
  std::vector<std::string> keys;
  if (Handle stmt = NewStatement(dbc_);
      stmt && Succeeded(SQLPrimaryKeys(stmt.get(), nullptr, 0, Catalog(table.schema), SQL_NTS, Catalog(table.name), SQL_NTS)))
    keys = CatalogNames(stmt.get(), 4);
  // The best row identifier is asked for only when no primary key was reported. It may include
  // nullable columns, which KeyCondition covers with IS NULL.
  if (keys.empty()) {
    if (Handle stmt = NewStatement(dbc_);
        stmt && Succeeded(SQLSpecialColumns(stmt.get(), SQL_BEST_ROWID, nullptr, 0, Catalog(table.schema), SQL_NTS,
                                            Catalog(table.name), SQL_NTS, SQL_SCOPE_CURROW, SQL_NULLABLE)))
      keys = CatalogNames(stmt.get(), 2);
  }
  // Every key column must be one of the query's columns.
  for (const std::string& key : keys) {
    auto found = std::find_if(rows_.columns.begin(), rows_.columns.end(),
                              [&](const Column& c) { return Lower(c.name) == Lower(key); });
    // Part of a key could match several rows, so one missing column discards those already found.
    if (found == rows_.columns.end()) {
      keyColumns_.clear();
      break;
    }
    keyColumns_.push_back(static_cast<int>(found - rows_.columns.begin()));
  }
  return true;
}

// Replaces rows_ but not keyColumns_, which therefore relies on the same query giving its columns
// in the same order.
bool EditableTable::Reload() {
  std::vector<Parameter> none;
  Handle stmt = Execute(dbc_, query_, none);
  return stmt && FetchAll(stmt.get(), true, rows_);
}

const Column* EditableTable::ColumnAt(int column) const {
  return column >= 0 && column < ColumnCount() ? &rows_.columns[column] : nullptr;
}

const char* EditableTable::Text(int row, int column) {
  // The text is copied into answered_, so the returned pointer does not depend on rows_ staying
  // unchanged.
  answered_.clear();
  if (row >= 0 && row < RowCount() && ColumnAt(column) && rows_.rows[row][column]) answered_ = *rows_.rows[row][column];
  return answered_.c_str();
}

// With the keys id = 7 and region NULL this gives WHERE id=? AND region IS NULL (names quoted) and
// adds one parameter. Parameters are appended, so those already in the list keep their place
// before the key values.
std::string EditableTable::KeyCondition(const Row& row, std::vector<Parameter>& parameters) const {
  std::string where;
  for (int key : keyColumns_) {
    where += where.empty() ? " WHERE " : " AND ";
    const Column& c = rows_.columns[key];
    // In SQL a comparison with NULL is never true, so =? would not find this row.
    if (!row[key]) {
      where += quoted_(c.name) + " IS NULL";
      continue;
    }
    where += quoted_(c.name) + "=?";
    parameters.push_back(TextParameter(*row[key], c.sqlType));
  }
  return where;
}

// A driver that cannot tell the count gives -1, which the callers' tests for at least one row
// treat as no change.
int EditableTable::ChangedRows(SQLHSTMT stmt) const {
  SQLLEN count = 0;
  return Succeeded(SQLRowCount(stmt, &count)) ? static_cast<int>(count) : 0;
}

bool EditableTable::SetText(int row, int column, const std::string& text) {
  const Column* c = ColumnAt(column);
  if (keyColumns_.empty() || !c || row < 0 || row >= RowCount()) return false;
  // An empty text is no number, date or bytes: such a column gets NULL.
  const bool null = text.empty() && (RuleFor(c->sqlType).value != kValueText || c->sqlType == SQL_BIGINT);
  // The new value goes in first because its placeholder in SET comes before those of the WHERE
  // clause.
  std::vector<Parameter> parameters{TextParameter(text, c->sqlType)};
  parameters[0].isNull = null;
  std::string sql = "UPDATE " + table_ + " SET " + quoted_(c->name) + "=?" + KeyCondition(rows_.rows[row], parameters);
  Handle stmt = Execute(dbc_, sql, parameters);
  if (!stmt || ChangedRows(stmt.get()) < 1) return false;
  // The copy in memory changes only after the source confirmed a row. If the column is part of the
  // key, later writes find the row by its new value.
  rows_.rows[row][column] = null ? Cell() : Cell(text);
  return true;
}

bool EditableTable::AppendBlank() {
  if (keyColumns_.empty()) return false;
  std::vector<Parameter> none;
  Handle stmt = Execute(dbc_, "INSERT INTO " + table_ + " DEFAULT VALUES", none);
  if (!stmt) return false;
  // Frees the statement before the next query, since some drivers allow only one active statement
  // on a connection.
  stmt.reset();
  // The new row's key comes from the source: read the rows again.
  return Reload();
}

// Leaves rows_ alone; Remove erases the rows afterwards.
bool EditableTable::DeleteRow(const Row& row) {
  std::vector<Parameter> parameters;
  std::string sql = "DELETE FROM " + table_ + KeyCondition(row, parameters);
  Handle stmt = Execute(dbc_, sql, parameters);
  return stmt && ChangedRows(stmt.get()) >= 1;
}

bool EditableTable::Remove(int first, int count) {
  // Subtracting first avoids an overflow of first + count. A first beyond the end makes the right
  // side negative, so even a count of 0 is refused.
  if (keyColumns_.empty() || first < 0 || count < 0 || count > RowCount() - first) return false;
  int removed = 0;
  while (removed < count && DeleteRow(rows_.rows[first + removed])) ++removed;
  // Erases just the rows the source deleted. If Remove(2, 3) fails at its third row, rows 2 and 3
  // are gone from both places and the answer is false.
  rows_.rows.erase(rows_.rows.begin() + first, rows_.rows.begin() + first + removed);
  return removed == count;
}

bool EditableTable::RemoveAll() { return Remove(0, RowCount()); }
}  // namespace odbcdb
