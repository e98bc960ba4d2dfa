// Trimming blanks: the ASCII space and the full-width blank A1 A1. Tabs and
// line breaks are not blanks. A blank counts only where a character begins.
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "runtime_values.h"
#include "text_scan.h"

using namespace cmdargs;
using namespace textcmd;

namespace {

// Bytes of the blank at p: 1, 2, or 0 when p holds no blank.
inline int BlankAt(const uint8_t* p) {
  if (p[0] == ' ') return 1;
  return p[0] == 0xA1 && p[1] == 0xA1 ? 2 : 0;
}

// The text without any blank. Runs of other characters are copied whole,
// found by the next space or A1 that begins a character; a lead byte without
// its trail byte is dropped.
char* DropBlanks(const uint8_t* p) {
  std::string kept;
  for (;;) {
    const uint8_t* hit = ScanTextForBytes(p, ' ', 0xA1);
    bool afterLead = HighRunBefore(p, hit) & 1;
    if (*hit == 0) {
      kept.append(reinterpret_cast<const char*>(p), hit - p - afterLead);
      break;
    }
    if (afterLead) {  // a trail byte that looks like a blank
      kept.append(reinterpret_cast<const char*>(p), hit + 1 - p);
      p = hit + 1;
      continue;
    }
    kept.append(reinterpret_cast<const char*>(p), hit - p);
    if (int k = BlankAt(hit)) {
      p = hit + k;
    } else if (hit[1] == 0) {
      break;
    } else {
      kept.append(reinterpret_cast<const char*>(hit), 2);
      p = hit + 2;
    }
  }
  return AllocTextN(kept.data(), static_cast<int>(kept.size()));
}

// Where the text ends without the run of blanks that reaches its end; a lead
// byte with no trail byte ends the text before it. Walking back from a
// character start, an A1 A1 before it is always a whole character; a space
// is one unless it is a trail byte.
const uint8_t* EndBeforeTrailingBlanks(const uint8_t* p) {
  const uint8_t* q = p + TextLength(p);
  if (HighRunBefore(p, q) & 1) --q;
  for (;;) {
    if (q - p >= 2 && q[-1] == 0xA1 && q[-2] == 0xA1) {
      q -= 2;
    } else if (q > p && q[-1] == ' ' && !(HighRunBefore(p, q - 1) & 1)) {
      --q;
    } else {
      return q;
    }
  }
}

// 0 leading, 1 trailing, 2 both, 3 all.
char* TrimText(const char* source, int mode) {
  auto* p = reinterpret_cast<const uint8_t*>(source);
  if (mode == 0 || mode == 2) {
    while (int k = BlankAt(p)) p += k;
  }
  if (mode == 3) return DropBlanks(p);
  const uint8_t* end = mode == 0 ? p + TextLength(p) : EndBeforeTrailingBlanks(p);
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
