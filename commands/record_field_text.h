// The record editor's texts of field values: what a field's stored bytes
// show as in its edit box, what a typed text stores (numbers clamped to the
// field's range), and the text an edit box settles on when it loses the
// focus. No window here.
#pragma once
#include <cstdint>

#include "cstring.h"
#include "db_format.h"

namespace dbedit {

// The text of a field's bytes (FieldBytes of them): numbers as written by the
// runtime ("0" as the empty text), a date other than 0 as a date text, a text
// up to its NUL. Logical, memo and byte-set fields show nothing.
CString FieldValueText(const DbFieldDesc& field, const uint8_t* bytes);

// Stores the text into the field's bytes: a number parsed (an empty or
// unparsable text is 0) and clamped; a date only when the text parses (else
// the bytes stay); a text zeroed and copied, cut to the declared size.
void StoreFieldText(const DbFieldDesc& field, const char* text, uint8_t* bytes);

// The text an edit box of the field settles on: the number or date stored
// and shown again (a date that does not parse becomes empty); a text field's
// text as it is.
CString NormaliseFieldText(const DbFieldDesc& field, const char* text);

}  // namespace dbedit
