// A DLL for the DLL-command tests: one function exported by name and one by
// ordinal only (12, no name), each answering a number of its own.
extern "C" int __stdcall ByName() { return 1001; }
extern "C" int __stdcall ByOrdinal() { return 1012; }
