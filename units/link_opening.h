// Opening a hyperlink's target: the shell's "open" verb, else the command
// registered for ".htm" files with the target appended as one argument.
#pragma once
#include <string>

// True when the target was opened; an empty target opens nothing.
bool OpenLinkTarget(const std::string& target, int show);

// The registered command line cut before its "%1" placeholder (before the
// quote of a quoted one), then a blank and the target as one quoted argument:
// a double quote inside the target becomes %22, so the target cannot end the
// argument and add others of its own.
std::string FallbackCommandLine(const std::string& registered, const std::string& target);
