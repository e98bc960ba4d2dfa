// Conversions between texts in the system code page and byte sets of UTF-8
// or UTF-16 (little-endian, no byte-order mark).
#include <cstring>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "text_routines.h"

using namespace cmdargs;

// No terminator: the byte set holds the UTF-8 bytes only.
extern "C" void __cdecl CmdStrToUTF8(ValueSlot* result, int argc, ValueSlot* args) {
  CByteBuffer utf8;
  AnsiToUtf8(utf8, ArgText(argc, args, 0), 0, 0);
  SetResultBytesCopy(result, utf8.GetData(), utf8.GetSize());
}

extern "C" void __cdecl CmdUTF8ToStr(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes utf8 = ArgBytes(argc, args, 0);
  if (utf8.size <= 0) return;
  CByteBuffer text;
  Utf8ToAnsi(text, reinterpret_cast<const char*>(utf8.data), utf8.size);
  SetResultText(result, AllocText(reinterpret_cast<const char*>(text.GetData())));
}

// With the zero unit at the end; a text that cannot be converted gives that
// unit alone, as the empty text does.
extern "C" void __cdecl CmdStrToUTF16(ValueSlot* result, int argc, ValueSlot* args) {
  CByteBuffer utf16;
  AnsiToUtf8(utf16, ArgText(argc, args, 0), 1, 1);
  if (utf16.IsEmpty()) utf16.AppendWord(0);
  SetResultBytesCopy(result, utf16.GetData(), utf16.GetSize());
}

// Up to the first zero unit. A byte set of odd length holds no whole UTF-16
// text and answers the empty text.
extern "C" void __cdecl CmdUTF16ToStr(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes utf16 = ArgBytes(argc, args, 0);
  if (utf16.size <= 0 || utf16.size % 2) return;
  std::vector<wchar_t> units(utf16.size / 2 + 1, 0);
  std::memcpy(units.data(), utf16.data, utf16.size);
  CByteBuffer text;
  SetResultText(result, AllocText(WideToAnsi(units.data(), text)));
}
