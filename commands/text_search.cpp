// Searching and replacing in double-byte text. The walks step over a
// double-byte character whole, so nothing is found starting on a trail byte,
// and case folding touches single-byte letters only.
#include <cstdint>
#include <cstring>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "helper_table.h"
#include "runtime_values.h"
#include "text_find.h"
#include "text_scan.h"

using namespace cmdargs;
using namespace textcmd;

namespace {

int Length(const char* text) { return static_cast<int>(TextLength(reinterpret_cast<const uint8_t*>(text))); }
int Length(const uint8_t* text) { return static_cast<int>(TextLength(text)); }

// 1-based position of the first occurrence, -1 when none. The text is
// walked once: its end is found on the way, not measured first.
int FindFirst(const uint8_t* text, const uint8_t* sought, int first, bool ignoreCase) {
  const uint8_t* from = SkipInText(text, first);
  if (*from == 0) return -1;  // the start lies at or past the end
  int n = Length(sought);
  if (n == 0) return 1;
  const uint8_t* hit = FindInText(from, sought, n, ignoreCase);
  return hit ? static_cast<int>(hit - text) + 1 : -1;
}

// 1-based position of the last occurrence that lies before the limit.
int FindLast(const uint8_t* text, const uint8_t* sought, int limit, bool ignoreCase) {
  int len = Length(text);
  int n = Length(sought);
  int last = limit < len ? limit : len;
  if (last <= 0) return -1;
  if (n == 0) return 1;
  const uint8_t* end = text + last;
  int found = -1;
  for (const uint8_t* p = text; end - p >= n;) {
    const uint8_t* hit = FindForward(p, end, sought, n, ignoreCase);
    if (!hit) break;
    found = static_cast<int>(hit - text) + 1;
    int step = CharStep(hit, text + len);
    if (step == 0) break;
    p = hit + step;
  }
  return found;
}

int FindText(int argc, const ValueSlot* args, bool reverse) {
  auto* text = reinterpret_cast<const uint8_t*>(ArgText(argc, args, 0));
  auto* sought = reinterpret_cast<const uint8_t*>(ArgText(argc, args, 1));
  bool ignoreCase = ArgInt(argc, args, 3) == 1;
  int position = ArgGiven(argc, args, 2) ? ArgInt(argc, args, 2) - 1 : (reverse ? INT32_MAX : 0);
  if (position < 0) position = 0;
  return reverse ? FindLast(text, sought, position, ignoreCase) : FindFirst(text, sought, position, ignoreCase);
}

}  // namespace

extern "C" void __cdecl CmdInStr(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, FindText(argc, args, false));
}

extern "C" void __cdecl CmdInStrRev(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, FindText(argc, args, true));
}

// A new runtime text of length bytes for the caller to fill, or null when
// length < 1. Large results are written once, straight into the value.
static char* NewText(int length) {
  if (length < 1) return nullptr;
  auto* block = static_cast<char*>(HelperAlloc(length + 1));
  block[length] = 0;
  return block;
}

// Bytes, not characters: length bytes at the 1-based start give way to the
// replacement.
extern "C" void __cdecl CmdReplaceText(ValueSlot* result, int argc, ValueSlot* args) {
  const char* text = ArgText(argc, args, 0);
  int len = Length(text);
  int start = ArgInt(argc, args, 1) - 1;
  int k = ArgInt(argc, args, 2);
  const char* replacement = ArgText(argc, args, 3);
  int r = Length(replacement);
  if (start < 0) start = 0;
  if (start > len) start = len;
  if (k < 0) k = 0;
  if (k > len - start) k = len - start;
  char* out = NewText(len - k + r);
  if (!out) return;
  std::memcpy(out, text, start);
  std::memcpy(out + start, replacement, r);
  std::memcpy(out + start + r, text + start + k, len - start - k);
  SetResultText(result, out);
}

extern "C" void __cdecl CmdRpSubText(ValueSlot* result, int argc, ValueSlot* args) {
  auto* text = reinterpret_cast<const uint8_t*>(ArgText(argc, args, 0));
  auto* sought = reinterpret_cast<const uint8_t*>(ArgText(argc, args, 1));
  const char* replacement = ArgText(argc, args, 2);
  int start = ArgInt(argc, args, 3, 1) - 1;
  int count = ArgInt(argc, args, 4, -1);
  bool ignoreCase = ArgInt(argc, args, 5) == 0;
  int len = Length(text);
  int n = Length(sought);
  int r = Length(replacement);
  if (start < 0) start = 0;
  if (len == 0 || n == 0 || start >= len || count == 0) {
    SetResultText(result, AllocText(reinterpret_cast<const char*>(text)));
    return;
  }
  // Find every match first, so the result is sized once.
  std::vector<const uint8_t*> hits;
  const uint8_t* end = text + len;
  for (const uint8_t* p = text + start; end - p >= n;) {
    const uint8_t* hit = FindForward(p, end, sought, n, ignoreCase);
    if (!hit) {
      // The walk goes on while n bytes remain; a lone final lead byte it
      // reaches is dropped.
      if (n == 1 && end[-1] >= 0x80 && IsCharStart(p, end - 1)) --end;
      break;
    }
    hits.push_back(hit);
    p = hit + n;
    if (count != -1 && --count == 0) break;
  }
  int64_t total = (end - text) + static_cast<int64_t>(hits.size()) * (r - n);
  if (total > INT32_MAX - 1) total = 0;  // the result cannot be a text
  char* out = NewText(static_cast<int>(total));
  if (!out) return;
  char* w = out;
  const uint8_t* cursor = text;
  for (const uint8_t* hit : hits) {
    std::memcpy(w, cursor, hit - cursor);
    w += hit - cursor;
    std::memcpy(w, replacement, r);
    w += r;
    cursor = hit + n;
  }
  std::memcpy(w, cursor, end - cursor);
  SetResultText(result, out);
}
