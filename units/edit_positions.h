// Text positions of an edit control and of the program's texts. A program
// counts positions in bytes of its (double-byte code page) text; an ANSI edit
// control counts bytes on some systems and characters on others. These
// routines convert between the two, and a byte position never falls inside
// a double-byte character.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// True when edit controls of this process count characters rather than
// bytes (learnt once from a hidden control).
bool EditCountsCharacters();

// The byte position moved to a character boundary of the text: back to the
// lead byte of a character it falls inside, or on past it with forward.
// Positions outside 0..length are clamped.
int SnapToCharacter(const std::string& text, int byte, bool forward);
// Between byte positions and the control's positions in the text.
int ControlPosition(const std::string& text, int byte);
int BytePosition(const std::string& text, int position);

// The control's whole text, as bytes.
std::string EditText(HWND edit);
