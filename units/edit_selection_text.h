// The selected part of an edit field's text, and the text with its selection
// replaced. The system's edit fields (also the one inside a combo box) count
// positions in characters, a double-byte character as one, while their
// window text is bytes: positions are walked over the text, so that no
// character is ever cut in two.
#pragma once
#include <cstddef>
#include <string>

// Characters in the text (a lead byte with its trail byte is one).
int TextCharacterCount(const char* text);
// The byte offset of character `position`; the end of the text for a
// position beyond it, 0 for a negative one.
size_t ByteOffsetOfCharacter(const char* text, int position);
// The characters from start up to end.
std::string SelectedTextPart(const char* text, int start, int end);
// The text before start, then insert, then the text from end on.
std::string WithSelectionReplaced(const char* text, int start, int end, const char* insert);
