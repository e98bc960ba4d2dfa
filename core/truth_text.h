// Truth values written as text: which texts a cell, a bound unit or a data
// column takes as true, and the text a truth value is shown as. Data-aware
// units and the table layer both read them, so they sit in the core.
#pragma once

// 1 when the text is one of the truth words "1", "真", "true", "t", "zheng",
// "zhen", "zeng", "zen" or "z", letters compared ignoring case (a two-byte
// character compares exactly); 0 for any other text and for null.
int IsTrueText(const char* text);

// "真" for 1, "假" for anything else.
const char* FormatBool(int value);
