// Database fields as table cells: the input type a field's cells get, the
// text of a field's value as the engine reads it, and the value a text
// becomes when written into the field. Values are in the engine's form:
// logical values 16-bit 0 or -1, dates 8-byte OLE dates, texts and memos
// with their NUL, byte sets as their bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "cstring.h"

struct DbFieldDesc;

// The CELL_INPUT_ type of the field's cells; 0 for texts, memos, byte sets
// and sub-program addresses.
uint32_t FieldCellInputType(int fieldType);

// The text of a value read from the field: numbers in their own form, a
// logical "真" or "假", a date its text (the empty date none). Texts and
// memos as they are; byte sets and sub-program addresses have no text.
CString FieldValueText(const DbFieldDesc& field, const uint8_t* value, int length);

// The value a text (null counts as empty) becomes in the field: integers
// by the C library's conversion keeping their low bytes, numbers by the
// floating conversion, truth words -1 and anything else 0, an unreadable
// date the empty date, texts and memos with their NUL, byte sets without
// it. False for a sub-program field, which takes no text.
bool FieldValueOfText(const DbFieldDesc& field, const char* text, std::vector<uint8_t>& value);
