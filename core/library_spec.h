// Reading a support library's LibrarySpec text: fields separated by
// carriage returns (file, GUID, major, minor, name, extra); and the checks a
// library's self-description must pass that depend only on its own fields.
#pragma once
#include "cstring.h"

int NextSpecField(const char* text, char separator, CString* field);
int EndsWithNoCase(const CString* text, const char* suffix);
int ParseLibrarySpec(const char* text, CString* file, CString* guid, int* major, int* minor, CString* title,
                     CString* extra);
int CompareVersions(int major1, int minor1, int major2, int minor2);

struct LibraryInfo;

// The name of a library language code ("未知语言" for codes the runtime does not know).
void LanguageName(int language, CString* name);
// 1 when the library's language can run here; otherwise 0 and, when wanted, the reason.
int CheckLibraryLanguage(const LibraryInfo* info, CString* message);
