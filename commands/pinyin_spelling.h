// The spellings of the pinyin part codes and their classes, and the keys of
// the double-key (shuangpin) layout: what the pinyin commands read to turn
// codes into text and input codes into parts.
#pragma once
#include <cstdint>
#include <span>

struct PinyinSpellingEntry {
  int8_t code;
  const char* spelling;
};
// 56 entries in part-code order; the last spells code 55 again as "v", read
// only when parsing input (output writes u-umlaut as u).
extern const PinyinSpellingEntry PinyinSpellingTable[56];

// The first entry's spelling for the code; the empty text for a code not in
// the table.
const char* PinyinSpelling(int code);

enum PinyinClass {
  kPinyinNoPart = 0,
  kPinyinInitial = 1,          // 1-23
  kPinyinStandaloneFinal = 2,  // 24-35
  kPinyinFollowingFinal = 3,   // 36-55: only after an initial
};
int PinyinCodeClass(int code);
inline bool IsPinyinFinal(int code) {
  int c = PinyinCodeClass(code);
  return c == kPinyinStandaloneFinal || c == kPinyinFollowingFinal;
}

// One key of the double-key layout and a part it gives; a key listed twice
// gives two alternative parts, the first listed first.
struct ShuangpinKey {
  char key;
  uint8_t part;
};
struct ShuangpinKeyTables {
  std::span<const ShuangpinKey> start;        // at the start of a syllable
  std::span<const ShuangpinKey> afterInitial;  // right after an initial
};
extern const ShuangpinKeyTables kShuangpinKeys;
