/*
 * Works on lists of character starts: SnapToCharacter looks a byte up in such a list, and both
 * conversions build on it. For a control that counts characters a position is simply an index into
 * the list; for one that counts bytes only the snapping and clamping are left. The list is built
 * anew from the whole text at each use.
 */
#include "edit_positions.h"

#include <algorithm>

namespace {
// The byte offset where each character starts, and the length last.
std::vector<int> CharacterStarts(const std::string& text) {
  std::vector<int> starts;
  int n = static_cast<int>(text.size());
  for (int i = 0; i < n;) {
    starts.push_back(i);
    // A lead byte that ends the text counts as one character by itself, so i does not pass n.
    i += ::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < n ? 2 : 1;
  }
  starts.push_back(n);
  return starts;
}

bool ProbeCountsCharacters() {
  const char sample[] = "中";  // one character of two bytes in a double-byte code page
  if (!::IsDBCSLeadByte(static_cast<BYTE>(sample[0]))) return false;
  HWND edit = ::CreateWindowExA(0, "EDIT", sample, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!edit) return false;
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  DWORD start = 0, end = 0;
  ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  ::DestroyWindow(edit);
  return end == 1;
}
}  // namespace

bool EditCountsCharacters() {
  static const bool counts = ProbeCountsCharacters();
  return counts;
}

int SnapToCharacter(const std::string& text, int byte, bool forward) {
  std::vector<int> starts = CharacterStarts(text);
  byte = std::clamp(byte, 0, static_cast<int>(text.size()));
  // The list ends with the text's length, so the clamped byte finds an entry; 0 is in the list
  // too, so a byte inside a character has a start before it.
  auto at = std::lower_bound(starts.begin(), starts.end(), byte);
  if (*at == byte || forward) return *at;
  return *(at - 1);
}

int ControlPosition(const std::string& text, int byte) {
  byte = SnapToCharacter(text, byte, false);
  if (!EditCountsCharacters()) return byte;
  std::vector<int> starts = CharacterStarts(text);
  return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
}

int BytePosition(const std::string& text, int position) {
  if (!EditCountsCharacters()) return SnapToCharacter(text, position, false);
  std::vector<int> starts = CharacterStarts(text);
  position = std::clamp(position, 0, static_cast<int>(starts.size()) - 1);
  return starts[position];
}

std::string EditText(HWND edit) {
  int length = ::GetWindowTextLengthA(edit);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = ::GetWindowTextA(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}
