// Splitting a process command line into the program's arguments: the
// program name is skipped, blanks and control characters separate, double
// quotes group, and there is no escape character. GUI-free.
#pragma once
#include <string>
#include <vector>

// The arguments after the program name, in order; an empty quoted argument
// is an empty text. Two-byte characters are stepped over whole, so a trail
// byte that looks like a quote or a blank never ends an argument.
std::vector<std::string> SplitCommandLine(const char* line);
