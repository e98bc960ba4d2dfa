// Trimming blanks: the ASCII space and the full-width blank A1 A1. Tabs and
// line breaks are not blanks.
#include <cstring>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace {

// Bytes of the blank at p: 1, 2, or 0 when p holds no blank.
inline int BlankAt(const uint8_t* p) {
  if (p[0] == ' ') return 1;
  return p[0] == 0xA1 && p[1] == 0xA1 ? 2 : 0;
}

// 0 leading, 1 trailing, 2 both, 3 all.
char* TrimText(const char* source, int mode) {
  auto* p = reinterpret_cast<const uint8_t*>(source);
  if (mode == 0 || mode == 2) {
    while (int k = BlankAt(p)) p += k;
  }
  if (mode == 0) return AllocText(reinterpret_cast<const char*>(p));
  if (mode == 3) {
    CByteBuffer buffer;
    while (*p) {
      if (int k = BlankAt(p)) {
        p += k;
      } else if (*p >= 0x80) {
        if (!p[1]) break;  // a lead byte without its trail byte is dropped
        buffer.Append(p, 2);
        p += 2;
      } else {
        buffer.AppendByte(*p++);
      }
    }
    return AllocTextN(reinterpret_cast<char*>(buffer.GetData()), buffer.GetSize());
  }
  // Trailing: the run of blanks that reaches the end goes; a lead byte with
  // no trail byte ends the text before it.
  const uint8_t* runStart = nullptr;
  const uint8_t* q = p;
  while (*q) {
    if (int k = BlankAt(q)) {
      if (!runStart) runStart = q;
      q += k;
    } else if (*q >= 0x80 && !q[1]) {
      break;
    } else {
      runStart = nullptr;
      q += *q >= 0x80 ? 2 : 1;
    }
  }
  const uint8_t* end = runStart ? runStart : q;
  return AllocTextN(reinterpret_cast<const char*>(p), static_cast<int>(end - p));
}

}  // namespace

extern "C" void __cdecl CmdLTrim(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, TrimText(ArgText(argc, args, 0), 0));
}

extern "C" void __cdecl CmdRTrim(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, TrimText(ArgText(argc, args, 0), 1));
}

extern "C" void __cdecl CmdTrim(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, TrimText(ArgText(argc, args, 0), 2));
}

extern "C" void __cdecl CmdTrimAll(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultText(result, TrimText(ArgText(argc, args, 0), 3));
}
