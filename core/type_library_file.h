// A first look at a type-library file before the system parses it: a file
// in the library format whose header or segment table runs past its end
// (a copy cut short, a damaged header) is refused here, as the system's
// parser may stop the process on one instead of failing.
#pragma once

// False only for a file that begins as a type library and is not whole;
// modules and anything else the system can read type libraries from pass.
bool TypeLibraryFileIsWhole(const wchar_t* path);
