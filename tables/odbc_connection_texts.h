// The connection texts the external database unit builds for Access files
// and SQL Server, and the file data source of the latter. A value is put in
// as it is unless it could end its attribute early or be trimmed by the
// driver manager: a value holding ';', '{' or '}' or starting with a blank
// goes in braces, every '}' in it doubled, so that no user, password,
// server, database or file name can add attributes of its own.
#pragma once
#include <string>

namespace odbctexts {
// The value as an attribute value (braced where it must be, see above).
std::string BracedValue(const std::string& value);
// Whether the value can be written at all: a line break would end a line of
// the file data source and start an entry of its own.
bool FitsOneLine(const std::string& value);

// "ODBC;DBQ=" file [";DefaultDir=" folder] ";Driver={Microsoft Access Driver
// (*.mdb)};FIL=MS Access" [";UID=" user] [";PWD=" password] ";": the folder
// is the file's path before its last backslash, when it has one; user and
// password only when not empty.
std::string AccessConnection(const std::string& file, const std::string& user, const std::string& password);

// SQL Server: the attributes that follow the file data source in the
// connection text (";DRIVER=SQL Server;SERVER=" ... with UID, PWD, DATABASE
// and WSID when not empty), and the file data source's own lines (the same
// without the password, "\r\n" after each line).
struct SqlServerTexts {
  std::string attributes;
  std::string fileDsn;
};
SqlServerTexts SqlServerConnection(const std::string& server, const std::string& user, const std::string& password,
                                   const std::string& database, const std::string& workstation);
}  // namespace odbctexts
