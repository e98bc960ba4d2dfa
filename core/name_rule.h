// The language's rule for names (variables, fields, aliases ...): ASCII
// letters, digits and '_', GBK Chinese characters, full-width letters, digits
// and low line, the ideographic zero form and kana, with options for points,
// a leading digit, and parts in square brackets or parentheses.
#pragma once

// The character at the position: 0 for a valid one-byte name character, 1 for
// a valid two-byte one, -1 for anything else. A point counts only when points
// are allowed and the previous character was not a point.
int ClassifyNameChar(const char* position, int pointAllowed, int previousWasPoint);

// 1 when the whole text is a name under the options, else 0. The stop position,
// when asked for, gets the first refused character, or the end of the text.
// Bracketed and parenthesised parts (nesting allowed) are skipped unexamined,
// with blanks before them.
int IsValidName(const char* text, const char** stop, int allowPoints, int allowBrackets,
                int allowLeadingDigitOrPoint, int allowParentheses);
