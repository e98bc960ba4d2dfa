// Packages: further program images a running program loads by name, from a
// file or from bytes, and unloads again. A package is program code that runs
// with the program's rights; nothing checks where it came from. Its bytes are
// outside input, though: before anything is copied or registered every offset
// and count the loader walks is checked against them (korun's CheckImage), and
// damaged data answers 0 with nothing loaded.
//
// All five entries use the standard call convention; the commands 658-661
// and the implicit load behind HelperTable entry 13 call them.
#pragma once
#include <cstdint>

#include "cstring.h"

constexpr int kMinPackageBytes = 88;  // the image header; a package is longer

// 1 when the package is loaded (or already was), else 0. Without a name the
// package is named by the file name without directory and extension.
int __stdcall LoadOVKFile(const char* path, const char* name);
// 1 when loaded or already loaded, 0 when refused.
int __stdcall LoadOVKData(const char* name, const uint8_t* bytes, int size);
// Loads the package named by the second token of the process's command line.
int __stdcall LoadOVKFromCmdLine();
int __stdcall UnloadOVK(const char* name);
int __stdcall IsOVKLoaded(const char* name);

// Token `index` of a command line (token 0 is the program): a quoted run or
// an unquoted run of bytes above 32; false when there are fewer tokens.
bool CommandLineToken(const char* line, int index, CString* token);
