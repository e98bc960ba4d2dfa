// The runtime's character-level services on multibyte text, in one include:
// trail-byte-safe walks, path editing, full-width forms, the name rule and
// code-page conversions, plus printf-style formatting into a CString.
#pragma once
#include "code_page.h"
#include "cstring.h"
#include "fullwidth.h"
#include "name_rule.h"
#include "path_edit.h"
#include "text_walk.h"

// Formats like CString::Format, stores the result in the text and answers it.
CString& FormatText(CString& text, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
