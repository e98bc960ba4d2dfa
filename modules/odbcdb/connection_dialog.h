// The dialog that lets the user build a connection when a program opens a
// database without a connection text: the data sources the driver manager
// knows, and the connection text to use (choosing a source writes
// "DSN=name" into it). OK answers that text; Cancel answers nothing.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace odbcdb {
std::optional<std::string> AskForConnection(HINSTANCE module);
}  // namespace odbcdb
