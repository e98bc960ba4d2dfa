// Splitting a writable text into tokens in place.
#pragma once

// The next token of text: with a text, start there; with null, go on at
// *rest. The token runs to the next separator, which becomes a NUL, or to the
// end; *rest then points behind the separator (or at the final NUL). At the
// end of the text the token is empty, never null.
char* SplitToken(char* text, char separator, char** rest);
