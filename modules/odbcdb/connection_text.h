// Connection texts as programs give them: the leading "ODBC;" they may carry,
// their attributes (key=value, a value in braces may hold ';' and "}}"),
// Windows paths of the file attributes turned into the host paths the Linux
// drivers open, and the masked form written to the test log.
// No ODBC calls here.
#pragma once
#include <functional>
#include <string>

namespace odbcdb {
// The text without a leading "ODBC;" (any letter case).
std::string DropOdbcPrefix(const std::string& text);

// The value of the first attribute named key (ignoring case), braces
// removed; empty when there is none.
std::string AttributeValue(const std::string& text, const std::string& key);

// Database=, DBQ= and FILEDSN= values that are Windows paths become what
// toHostPath answers for them (an empty answer keeps the value).
std::string ConvertFilePaths(const std::string& text, const std::function<std::string(const std::string&)>& toHostPath);

// Every PWD= value, braced or not, written as "***".
std::string MaskPasswords(const std::string& text);
}  // namespace odbcdb
