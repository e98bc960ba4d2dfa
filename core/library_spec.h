// Reading a support library's LibrarySpec text: fields separated by
// carriage returns (file, GUID, major, minor, name, extra).
#pragma once
#include "cstring.h"

int NextSpecField(const char* text, char separator, CString* field);
int EndsWithNoCase(const CString* text, const char* suffix);
int ParseLibrarySpec(const char* text, CString* file, CString* guid, int* major, int* minor, CString* title,
                     CString* extra);
int CompareVersions(int major1, int minor1, int major2, int minor2);
