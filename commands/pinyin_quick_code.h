// Input codes for pinyin look-ups: the code a user types (full pinyin,
// initials only, or double-key) is parsed into patterns, and a text is spelled
// by the code when one of the patterns matches the readings of its characters.
// It reads the pinyin table of the core and the spellings beside it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pinyin_table.h"

// One character of the text being tested: an ASCII character (A-Z lowered,
// digits written as A-J, as the patterns write them) or a hanzi with its
// readings, folded when fuzzy pinyin is on.
struct TextPinyinCode {
  bool hanzi = false;
  uint8_t lead = 0;   // 0 for an ASCII character
  uint8_t trail = 0;  // the ASCII character itself
  int count = 0;
  uint16_t readings[kPinyinMaxReadings] = {};
};
// False when the text holds a character that cannot be converted: a
// double-byte character that is not a hanzi with a reading, or a single byte
// of 0x80 or above.
bool TextToPinyinCodes(const char* text, std::vector<TextPinyinCode>& out, bool fuzzy);

enum class QuickCodeKind : uint8_t {
  Code = 0,       // the text equals the code itself
  Syllables = 1,  // complete syllables
  Initials = 2,   // initials (or standalone finals), one per character
};

struct QuickCodeElement {
  enum Type : uint8_t { Part, Ascii, DoubleByte } type;
  uint8_t first;       // part code, ASCII character, or lead byte
  uint8_t second = 0;  // trail byte of a double-byte literal
};

struct QuickCodePattern {
  QuickCodeKind kind = QuickCodeKind::Code;
  int32_t expectedLength = 0;  // bytes of a text the pattern can match
  std::string code;            // a Code pattern's text
  std::vector<QuickCodeElement> elements;
};

// Branching stops once this many patterns exist.
constexpr size_t kMaxQuickCodePatterns = 100;

// The code is cut at its first apostrophe; the Code pattern comes first.
std::vector<QuickCodePattern> ParseQuickCode(std::string_view code, bool shuangpin, bool fuzzy);
void ParseFullPinyinCode(std::string_view code, QuickCodeKind kind, bool fuzzy,
                         std::vector<QuickCodePattern>& patterns);
void ParseShuangpinCode(std::string_view code, bool fuzzy, std::vector<QuickCodePattern>& patterns);

// Whether one of the patterns (tried from the last) spells the text.
bool MatchQuickCode(const std::vector<QuickCodePattern>& patterns, const char* text, bool fuzzy);
