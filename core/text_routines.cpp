/*
 * Hands the variable arguments to FormatV, which fills the caller's string.
 */
#include "text_routines.h"

#include <cstdarg>

CString& FormatText(CString& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  return text;
}
