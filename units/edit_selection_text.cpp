/*
 * Counts, cuts and replaces by character rather than by byte: a position becomes a byte offset by
 * walking the text from its start, and one past the end gives the text's length.
 */
#include "edit_selection_text.h"

#include "text_walk.h"

int TextCharacterCount(const char* text) {
  int count = 0;
  if (!text) return 0;
  for (const char* at = text; *at; ++count) NextTextChar(at);
  return count;
}

size_t ByteOffsetOfCharacter(const char* text, int position) {
  if (!text) return 0;
  const char* at = text;
  for (int i = 0; i < position && *at; ++i) NextTextChar(at);
  return static_cast<size_t>(at - text);
}

std::string SelectedTextPart(const char* text, int start, int end) {
  if (!text || end <= start) return {};
  size_t from = ByteOffsetOfCharacter(text, start);
  return std::string(text + from, ByteOffsetOfCharacter(text, end) - from);
}

std::string WithSelectionReplaced(const char* text, int start, int end, const char* insert) {
  if (!text) text = "";
  // A reversed range becomes an empty one at start: the insert goes in there and nothing is
  // removed.
  if (end < start) end = start;
  std::string result(text, ByteOffsetOfCharacter(text, start));
  result += insert ? insert : "";
  result += text + ByteOffsetOfCharacter(text, end);
  return result;
}
