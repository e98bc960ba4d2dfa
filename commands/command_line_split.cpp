// The command-line splitter behind GetCmdLine.
#include "command_line_split.h"

#include <cstdint>

namespace {

constexpr uint8_t kQuote = 0x22;

bool IsSeparator(uint8_t c) { return c >= 0x01 && c <= 0x20; }

// The byte after the character at p: a lead byte (0x80 or above) takes its
// trail byte with it, except the NUL, which ends the text.
const uint8_t* NextChar(const uint8_t* p) {
  if (*p >= 0x80 && p[1] != 0) return p + 2;
  return p + 1;
}

// Past the program name: a quoted name runs to its closing quote (and one
// blank after it), a plain one to the first blank, which is skipped too.
const uint8_t* SkipProgramName(const uint8_t* p) {
  if (*p == kQuote) {
    ++p;
    while (*p && *p != kQuote) p = NextChar(p);
    if (*p == kQuote) ++p;
    if (*p == ' ') ++p;
    return p;
  }
  while (*p && *p != ' ') p = NextChar(p);
  if (*p == ' ') ++p;
  return p;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> arguments;
  if (!line) return arguments;
  const uint8_t* p = SkipProgramName(reinterpret_cast<const uint8_t*>(line));
  while (*p) {
    if (IsSeparator(*p)) {
      ++p;
      continue;
    }
    const bool quoted = *p == kQuote;
    if (quoted) ++p;
    const uint8_t* start = p;
    while (*p && *p != kQuote && (quoted || !IsSeparator(*p))) p = NextChar(p);
    arguments.emplace_back(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    if (quoted && *p == kQuote) ++p;
  }
  return arguments;
}
