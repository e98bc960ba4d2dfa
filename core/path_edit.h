// Editing file paths in place. The separator is '\' only; the last backslash
// and the last point are found with the trail-byte-safe walk, so a Chinese
// name whose second byte is 0x5C is not split.
#pragma once
#include "cstring.h"

// Replaces the extension of the file name (or adds one when it has none).
void SetExtension(CString& path, const char* extension);
// Keeps what follows the last backslash.
void StripDirectory(CString& path);
// Cuts the file name's extension, point included.
void StripExtension(CString& path);
// Adds the extension only when the file name has none; a trailing point
// counts as an empty extension that is filled in.
void AddDefaultExtension(CString& path, const char* extension);
// True when the last character is a backslash (not the trail byte of a
// two-byte character).
bool EndsWithBackslash(const char* path);
