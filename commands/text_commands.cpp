// Measuring, cutting, case and width conversion, repeating and comparing text.
// Counts and positions here are bytes and may cut a double-byte character.
#include <cstdint>
#include <cstring>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "fullwidth.h"
#include "runtime_values.h"
#include "text_find.h"
#include "text_walk.h"

using namespace cmdargs;
using textcmd::FoldAscii;

namespace {

// Counts the bytes before the NUL, so a double-byte character counts as 2.
int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// 0 upper, 1 lower, 2 full width, 3 half width (blanks kept).
char* ConvertTextCase(const char* text, int operation) {
  // Backs the converted text only until return, so each branch copies its result out with
  // AllocText.
  CByteBuffer buffer;
  if (operation == 2) return AllocText(ToFullWidthText(text, buffer));
  if (operation == 3) return AllocText(ToHalfWidthText(text, buffer, 0));
  int n = Length(text);
  // The NUL is copied along (n + 1) because AllocText at the end gets no length.
  if (!buffer.Append(text, n + 1)) return nullptr;
  auto* p = buffer.GetData();
  for (int i = 0; i < n; ++i) {
    // For the bytes 0x81 0x61, the 0x61 is skipped rather than taken for 'a'. A lead byte at the
    // very end moves i past n, which just ends the loop.
    if (p[i] >= 0x80) {
      ++i;  // the trail byte is part of the character, never a letter
    } else if (operation == 0 && p[i] >= 'a' && p[i] <= 'z') {
      p[i] -= 0x20;
    } else if (operation == 1 && p[i] >= 'A' && p[i] <= 'Z') {
      p[i] += 0x20;
    }
  }
  return AllocText(reinterpret_cast<char*>(p));
}

}  // namespace

extern "C" void __cdecl CmdLen(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, Length(ArgText(argc, args, 0)));
}

extern "C" void __cdecl CmdLeft(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  int n = ArgInt(argc, args, 1), len = Length(text);
  // A count beyond the text takes all of it: 10 of "abc" becomes 3.
  SetResultText(result, AllocTextN(text, n > len ? len : n));
}

extern "C" void __cdecl CmdRight(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  int n = ArgInt(argc, args, 1), len = Length(text);
  if (n > len) n = len;
  // 2 of "hello" starts at offset 5 - 2 = 3 and gives "lo"; a count of zero or less leaves the
  // result untouched.
  if (n > 0) SetResultText(result, AllocTextN(text + len - n, n));
}

extern "C" void __cdecl CmdMid(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  int start = ArgInt(argc, args, 1), n = ArgInt(argc, args, 2), len = Length(text);
  // Positions start at 1, so an empty text has no valid start and the result stays untouched.
  if (start < 1 || start > len || n <= 0) return;
  // For "hello" from 4, rest is 5 - 3 = 2, so a count of 10 gives "lo". Comparing the count with
  // rest avoids a start + n sum that could overflow.
  int rest = len - (start - 1);
  SetResultText(result, AllocTextN(text + start - 1, n > rest ? rest : n));
}

extern "C" void __cdecl CmdChr(ValueSlot* result, int argc, ValueSlot* args) {
  // Only the low byte of the argument is kept: 321 gives 65, 'A', and 0 or 256 gives an empty
  // text.
  char code[2] = {static_cast<char>(ArgInt(argc, args, 0)), 0};
  SetResultText(result, AllocText(code));
}

extern "C" void __cdecl CmdAsc(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  int position = ArgInt(argc, args, 1, 1);
  if (position < 1 || position > Length(text)) return;
  // The byte is read as signed, so 0xB0 answers -80 and not 176.
  SetResultInt(result, static_cast<int8_t>(text[position - 1]));
}

extern "C" void __cdecl CmdUCase(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, ConvertTextCase(ArgText(argc, args, 0), 0));
}

extern "C" void __cdecl CmdLCase(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, ConvertTextCase(ArgText(argc, args, 0), 1));
}

extern "C" void __cdecl CmdQJCase(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, ConvertTextCase(ArgText(argc, args, 0), 2));
}

extern "C" void __cdecl CmdBJCase(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, ConvertTextCase(ArgText(argc, args, 0), 3));
}

extern "C" void __cdecl CmdSpace(ValueSlot* result, int argc, ValueSlot* args) {
  int n = ArgInt(argc, args, 0);
  if (n < 1) return;
  CByteBuffer buffer;
  auto* p = buffer.Alloc(n);
  if (!p) return;
  std::memset(p, ' ', n);
  // The buffer gets no NUL; the length goes to AllocTextN explicitly.
  SetResultText(result, AllocTextN(reinterpret_cast<char*>(p), n));
}

extern "C" void __cdecl CmdString(ValueSlot* result, int argc, ValueSlot* args) {
  int count = ArgInt(argc, args, 0);
  const char* text = ArgText(argc, args, 1);
  int len = Length(text);
  if (count <= 0 || len == 0) return;
  // The product is taken in 64 bits, since 65536 * 65536 would wrap to 0 in 32; past this check,
  // count * len fits an int.
  if (static_cast<int64_t>(count) * len > INT32_MAX - 1) return;  // no text that long
  CByteBuffer buffer;
  auto* p = buffer.Alloc(count * len);
  if (!p) return;
  if (len == 1) {
    std::memset(p, text[0], count);
  } else {
    for (int i = 0; i < count; ++i) std::memcpy(p + i * len, text, len);
  }
  SetResultText(result, AllocTextN(reinterpret_cast<char*>(p), count * len));
}

// Character by character: a double-byte character is one value, lead * 256 +
// trail, so every double-byte character sorts after ASCII.
extern "C" void __cdecl CmdStrComp(ValueSlot* result, int argc, ValueSlot* args) {
  const char* a = ArgText(argc, args, 0);
  const char* b = ArgText(argc, args, 1);
  bool caseSensitive = ArgBool(argc, args, 2);
  for (;;) {
    // Each call also moves its pointer on by one character, and the end of a text reads as 0.
    unsigned ca = NextTextChar(a), cb = NextTextChar(b);
    // Only values below 0x80 are folded, so "B" against "a" compares 98 with 97 and answers 1,
    // while double-byte characters compare exactly.
    if (!caseSensitive) {
      if (ca < 0x80) ca = FoldAscii(static_cast<uint8_t>(ca));
      if (cb < 0x80) cb = FoldAscii(static_cast<uint8_t>(cb));
    }
    // A text that is the start of the other sorts first: "ab" against "abc" ends in 0 against 'c'
    // and answers -1. Leaving here also keeps either pointer from being read past its NUL.
    if (ca != cb) {
      SetResultInt(result, ca < cb ? -1 : 1);
      return;
    }
    // Both texts ended together, so they are equal, and the result is left as it was passed in.
    if (ca == 0) return;
  }
}
