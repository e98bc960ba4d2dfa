// Path splitting and the current directory for the file-system units.
#include "folder_paths.h"

#include <windows.h>

#include <cstdint>

#include "text_walk.h"

namespace {
// Cuts paths and lists at an ASCII separator while stepping over double-byte characters whole, and
// fetches the current directory. SplitAt does the byte walk and keeps empty parts. SplitList and
// SplitPatterns drop those, while WithSeparator depends on them to tell whether a path already
// ends in a separator.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) {
      parts.back() += text.substr(i, 2);
      ++i;
    } else if (text[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

// Blanks at either end: ASCII blanks and tabs, and the full-width blank A1A1.
std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  // One blank goes per round, so ASCII and full-width blanks may be mixed in any order.
  for (;;) {
    if (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
      ++begin;
    } else if (begin + 1 < end && text.compare(begin, 2, "\xA1\xA1") == 0) {
      begin += 2;
    } else {
      break;
    }
  }
  for (;;) {
    if (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
      --end;
    } else if (end >= begin + 2 && text.compare(end - 2, 2, "\xA1\xA1") == 0) {
      end -= 2;
    } else {
      break;
    }
  }
  return text.substr(begin, end - begin);
}
}  // namespace

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  // "a;;b;" is cut into "a", "", "b" and "", of which "a" and "b" remain.
  for (std::string& part : SplitAt(text, separator))
    if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool CurrentFolder(std::string* directory) {
  // Without a buffer the call returns the size with the ending zero, 4 for "C:\"; the second call
  // returns 3, without it.
  DWORD length = ::GetCurrentDirectoryA(0, nullptr);
  if (length == 0) return false;
  std::string text(length, '\0');
  DWORD written = ::GetCurrentDirectoryA(length, text.data());
  // A result not below the buffer size means the directory grew longer between the two calls. The
  // caller's string is then left untouched.
  if (written == 0 || written >= length) return false;
  text.resize(written);
  *directory = text;
  return true;
}

std::vector<std::string> PathComponents(const std::string& path) {
  return SplitList(path, '\\');
}

std::string WithSeparator(const std::string& path) {
  // The last part is empty only when a real separator (no trail byte) ends the path.
  if (!path.empty() && SplitAt(path, '\\').back().empty()) return path;
  // An empty path also arrives here and becomes "\".
  return path + "\\";
}

std::vector<std::string> SplitPatterns(const std::string& list) {
  std::vector<std::string> patterns;
  for (const std::string& part : SplitAt(list, ';')) {
    std::string pattern = Trimmed(part);
    if (!pattern.empty()) patterns.push_back(std::move(pattern));
  }
  if (patterns.empty()) patterns.emplace_back("*.*");
  return patterns;
}
