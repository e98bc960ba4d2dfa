// Connection texts for Access and SQL Server sources (see the header).
#include "odbc_connection_texts.h"

#include "text_walk.h"

namespace odbctexts {
// A semicolon would end the value early, so such a value is wrapped in braces and each closing
// brace inside is doubled: a;b}c becomes {a;b}}c}. An opening brace is not doubled.
std::string BracedValue(const std::string& value) {
  bool plain = value.find_first_of(";{}") == std::string::npos && (value.empty() || value[0] != ' ');
  if (plain) return value;
  std::string braced = "{";
  for (char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return braced + "}";
}

// A file data source holds one entry per line, so a line break in a value would begin another
// entry; braces do not prevent that.
bool FitsOneLine(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

std::string AccessConnection(const std::string& file, const std::string& user, const std::string& password) {
  std::string text = "ODBC;DBQ=" + BracedValue(file);
  // For C:\data\shop.mdb the last backslash is at 7, giving DefaultDir=C:\data; a bare file name
  // gets no DefaultDir.
  int slash = FindLastCharInText(file.c_str(), '\\');
  if (slash >= 0) text += ";DefaultDir=" + BracedValue(file.substr(0, slash));
  text += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access";
  if (!user.empty()) text += ";UID=" + BracedValue(user);
  if (!password.empty()) text += ";PWD=" + BracedValue(password);
  return text + ";";
}

SqlServerTexts SqlServerConnection(const std::string& server, const std::string& user, const std::string& password,
                                   const std::string& database, const std::string& workstation) {
  SqlServerTexts t;
  // Starts with a semicolon because the caller appends it directly to the FILEDSN value.
  t.attributes = ";DRIVER=SQL Server;SERVER=" + BracedValue(server);
  t.fileDsn = "[ODBC]\r\nDRIVER=SQL Server\r\nSERVER=" + BracedValue(server);
  if (!user.empty()) {
    t.attributes += ";UID=" + BracedValue(user);
    t.fileDsn += "\r\nUID=" + BracedValue(user);
  }
  // Has no counterpart in fileDsn, which the caller writes to disk.
  if (!password.empty()) t.attributes += ";PWD=" + BracedValue(password);
  if (!database.empty()) {
    t.attributes += ";DATABASE=" + BracedValue(database);
    t.fileDsn += "\r\nDATABASE=" + BracedValue(database);
  }
  if (!workstation.empty()) {
    t.attributes += ";WSID=" + BracedValue(workstation);
    t.fileDsn += "\r\nWSID=" + BracedValue(workstation);
  }
  t.fileDsn += "\r\n";
  return t;
}
}  // namespace odbctexts
