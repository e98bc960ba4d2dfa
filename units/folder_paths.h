// Paths as the directory and file boxes handle them: the current directory
// without a fixed buffer, multibyte-aware splitting at "\" and ";", and the
// longest path the system's ANSI file calls take.
#pragma once
#include <string>
#include <vector>

// The system's ANSI file functions take paths shorter than this; a longer
// directory or search path is refused instead of being cut.
constexpr size_t kMaxFolderPath = 260;

// The process's current directory; false when the system gives none.
bool CurrentFolder(std::string* directory);
// The non-empty parts of a text split at an ASCII separator; both bytes of
// every GBK character are skipped, so a trail byte is never taken for one.
std::vector<std::string> SplitList(const std::string& text, char separator);
// The components of a path split at "\" (a GBK trail byte is never taken for
// one); empty components are dropped.
std::vector<std::string> PathComponents(const std::string& path);
// The path with one "\" at its end (none added when it has one).
std::string WithSeparator(const std::string& path);
// The patterns of a ";"-separated list, blanks (ASCII and full-width) around
// each trimmed, empty ones dropped; "*.*" when none is left.
std::vector<std::string> SplitPatterns(const std::string& list);
