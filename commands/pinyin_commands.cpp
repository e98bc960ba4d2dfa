// The pinyin commands: a character's readings and their parts, texts compared
// by sound (with optional fuzzy-pinyin equivalences), and input codes tested
// against texts. Only the first character of a text counts for the reading
// commands; a character outside the table, or without a reading, has none.
#include <cstring>
#include <string>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "pinyin_quick_code.h"
#include "pinyin_spelling.h"
#include "pinyin_table.h"
#include "text_array.h"
#include "text_walk.h"

using namespace cmdargs;

namespace {

struct Readings {
  uint16_t code[kPinyinMaxReadings] = {};
  int count = 0;
};

Readings FirstCharReadings(const char* text) {
  Readings r;
  if (std::strlen(text) >= 2)
    r.count = PinyinReadings(static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]), r.code);
  return r;
}

enum PinyinPartSelector { kWholeSyllable, kFirstPart, kSecondPart };

std::string SyllableText(uint16_t code, PinyinPartSelector part) {
  std::string text;
  if ((code & 0xFF) && part != kSecondPart) text += PinyinSpelling(code & 0xFF);
  if ((code >> 8) && part != kFirstPart) text += PinyinSpelling(code >> 8);
  return text;
}

// The spelling of reading number `number` (1-based; below 1 counts as 1) of
// the text's first character, or of one of its parts; empty when absent.
std::string GetPinyinPart(const char* text, int number, PinyinPartSelector part) {
  Readings r = FirstCharReadings(text);
  int n = number < 1 ? 0 : number - 1;
  return n < r.count ? SyllableText(r.code[n], part) : std::string();
}

void SetPinyinPart(ValueSlot* result, int argc, ValueSlot* args, PinyinPartSelector part) {
  std::string text = GetPinyinPart(ArgText(argc, args, 0), ArgInt(argc, args, 1), part);
  if (!text.empty()) SetResultTextCopy(result, text);
}

// Whether two hanzi share a reading, each folded the same way. A hanzi
// without a reading sounds like any other.
bool SoundAlike(const uint8_t* a, const uint8_t* b, int fuzzy) {
  Readings ra, rb;
  ra.count = PinyinReadings(a[0], a[1], ra.code);
  rb.count = PinyinReadings(b[0], b[1], rb.code);
  if (!ra.count || !rb.count) return true;
  for (int i = 0; i < ra.count; ++i)
    for (int j = 0; j < rb.count; ++j)
      if (FoldFuzzySyllable(ra.code[i], fuzzy) == FoldFuzzySyllable(rb.code[j], fuzzy)) return true;
  return false;
}

bool CompPY(const char* text1, const char* text2, int fuzzy, bool prefix) {
  const size_t n1 = std::strlen(text1), n2 = std::strlen(text2);
  if (prefix ? n1 > n2 : n1 != n2) return false;
  const auto* a = reinterpret_cast<const uint8_t*>(text1);
  const auto* b = reinterpret_cast<const uint8_t*>(text2);
  for (size_t i = 0; i < n1;) {
    if (!IsLeadByte(a[i]) || i + 1 == n1) {
      if (a[i] != b[i]) return false;
      ++i;
      continue;
    }
    if (!(a[i] == b[i] && a[i + 1] == b[i + 1])) {
      if (!IsPinyinHanzi(a[i], a[i + 1]) || !IsPinyinHanzi(b[i], b[i + 1])) return false;
      if (!SoundAlike(a + i, b + i, fuzzy)) return false;
    }
    i += 2;
  }
  return true;
}

bool CompQuickCode(const char* code, const char* text, bool fuzzy, int mode) {
  if (!*code) return !*text;
  if (!*text) return false;
  mode = mode < 1 ? 1 : mode > 3 ? 3 : mode;
  bool shuangpin = mode == 2;
  if (mode == 3 && (*code == ';' || *code == ':')) shuangpin = *code++ == ':';
  return MatchQuickCode(ParseQuickCode(code, shuangpin, fuzzy), text, fuzzy);
}

}  // namespace

extern "C" void __cdecl CmdGetAllPY(ValueSlot* result, int argc, ValueSlot* args) {
  Readings r = FirstCharReadings(ArgText(argc, args, 0));
  std::vector<std::string> texts;
  for (int i = 0; i < r.count; ++i) texts.push_back(SyllableText(r.code[i], kWholeSyllable));
  SetResultArray(result, NewTextArray(texts));
}

extern "C" void __cdecl CmdGetPYCount(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, FirstCharReadings(ArgText(argc, args, 0)).count);
}

extern "C" void __cdecl CmdGetPY(ValueSlot* result, int argc, ValueSlot* args) {
  SetPinyinPart(result, argc, args, kWholeSyllable);
}

extern "C" void __cdecl CmdGetSM(ValueSlot* result, int argc, ValueSlot* args) {
  SetPinyinPart(result, argc, args, kFirstPart);
}

extern "C" void __cdecl CmdGetYM(ValueSlot* result, int argc, ValueSlot* args) {
  SetPinyinPart(result, argc, args, kSecondPart);
}

extern "C" void __cdecl CmdCompPY(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, CompPY(ArgText(argc, args, 0), ArgText(argc, args, 1), ArgBool(argc, args, 2) ? 1 : 0,
                               ArgInt(argc, args, 3) == 1));
}

extern "C" void __cdecl CmdCompQuickCode(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, CompQuickCode(ArgText(argc, args, 0), ArgText(argc, args, 1), ArgBool(argc, args, 2),
                                      ArgInt(argc, args, 3, 3)));
}
