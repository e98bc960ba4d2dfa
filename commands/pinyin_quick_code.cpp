/*
 * Turns a typed code into patterns and tests a text against them. Parsing walks the code from left
 * to right, branches where a position can be read in several ways, and keeps the readings that
 * reach the end, each with the byte length of a text it can match. Matching compares lengths
 * first, then converts the text to readings once and walks pattern and text side by side. Both
 * sides need the same fuzzy flag, because part codes and readings are folded before they are
 * compared for equality.
 */
#include "pinyin_quick_code.h"

#include <cstring>
#include <optional>

#include "pinyin_spelling.h"
#include "text_walk.h"

namespace {

using Elements = std::vector<QuickCodeElement>;

bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The part code that ends the pattern so far, 0 after a literal or at the start.
int PreviousPart(const Elements& e) {
  return !e.empty() && e.back().type == QuickCodeElement::Part ? e.back().first : 0;
}
bool AfterInitial(const Elements& e) { return PinyinCodeClass(PreviousPart(e)) == kPinyinInitial; }

// One way to read the code at a position: the element it adds and the bytes
// it takes.
struct Step {
  QuickCodeElement element;
  size_t length;
};
using Steps = std::vector<Step>;

Step PartStep(int part, const Elements& e, bool fuzzy, size_t length) {
  // The part before it is the context of the folding; it was itself folded when it was added.
  int folded = FoldFuzzyPinyin(part, PreviousPart(e), fuzzy ? 1 : 0);
  return {{QuickCodeElement::Part, static_cast<uint8_t>(folded)}, length};
}

// Digits (as A-J), '_', upper-case letters (lowered) and double-byte
// characters stand for themselves; nothing else does.
std::optional<Step> LiteralStep(std::string_view code, size_t pos) {
  // Typed 3 becomes 'D' and typed D becomes 'd', so digits and letters stay apart;
  // TextToPinyinCodes writes the text in the same form.
  uint8_t c = code[pos];
  if (IsDigit(c)) return Step{{QuickCodeElement::Ascii, static_cast<uint8_t>('A' + (c - '0'))}, 1};
  if (c == '_') return Step{{QuickCodeElement::Ascii, c}, 1};
  if (IsUpper(c)) return Step{{QuickCodeElement::Ascii, static_cast<uint8_t>(c + 0x20)}, 1};
  if (IsLeadByte(c) && pos + 1 < code.size())
    return Step{{QuickCodeElement::DoubleByte, c, static_cast<uint8_t>(code[pos + 1])}, 2};
  return std::nullopt;
}

Steps FullPinyinSteps(std::string_view code, size_t pos, QuickCodeKind kind, const Elements& e, bool fuzzy) {
  Steps steps;
  if (!IsLower(code[pos])) {
    if (auto literal = LiteralStep(code, pos)) steps.push_back(*literal);
    return steps;
  }
  // Only complete syllables force a final after an initial; with initials alone the next letter
  // starts a new character.
  const bool finalsOnly = kind == QuickCodeKind::Syllables && AfterInitial(e);
  std::string_view rest = code.substr(pos);
  for (const PinyinSpellingEntry& entry : PinyinSpellingTable) {
    int cls = PinyinCodeClass(entry.code);
    bool fits = finalsOnly ? IsPinyinFinal(entry.code) : cls == kPinyinInitial || cls == kPinyinStandaloneFinal;
    // Each entry that starts the rest of the code is a separate reading: in "xian", x can be
    // followed by ian, ia or i. x+ian ends the code (2 bytes of text), x+i goes on with an (4
    // bytes), and x+ia leaves n, an initial without a final, which ExpectedLength drops.
    if (fits && rest.starts_with(entry.spelling)) steps.push_back(PartStep(entry.code, e, fuzzy, std::strlen(entry.spelling)));
  }
  return steps;
}

Steps ShuangpinSteps(std::string_view code, size_t pos, const Elements& e, bool fuzzy) {
  Steps steps;
  uint8_t c = code[pos];
  const bool afterInitial = AfterInitial(e);
  // After an initial ';' gives ing; the start table has no such key, so there it yields no step
  // and the reading is dropped.
  if (IsLower(c) || c == ';') {
    for (const ShuangpinKey& k : afterInitial ? kShuangpinKeys.afterInitial : kShuangpinKeys.start)
      if (k.key == c) steps.push_back(PartStep(k.part, e, fuzzy, 1));
  } else if (!afterInitial) {
    if (auto literal = LiteralStep(code, pos)) steps.push_back(*literal);
  }
  return steps;
}

// Bytes of text the finished pattern can match; nullopt drops it. Complete
// syllables: an initial with its final, a standalone final, a literal.
std::optional<int32_t> ExpectedLength(QuickCodeKind kind, const Elements& e) {
  int32_t length = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].type != QuickCodeElement::Part) {
      length += e[i].type == QuickCodeElement::Ascii ? 1 : 2;
      continue;
    }
    // A part stands for one hanzi of 2 bytes; in a Syllables pattern the final after an initial
    // belongs to the same hanzi and is skipped below without adding length.
    length += 2;
    if (kind != QuickCodeKind::Syllables) continue;
    int cls = PinyinCodeClass(e[i].first);
    if (cls == kPinyinInitial) {
      if (i + 1 == e.size() || e[i + 1].type != QuickCodeElement::Part || !IsPinyinFinal(e[i + 1].first))
        return std::nullopt;
      ++i;
    } else if (cls != kPinyinStandaloneFinal) {
      return std::nullopt;
    }
  }
  return length;
}

// Walks the code once for one kind of pattern: every way of reading it that
// reaches its end becomes a pattern. A position with several readings copies
// the pattern for each further one while fewer than the limit exist.
template <class NextSteps>
void ParseCode(std::string_view code, QuickCodeKind kind, std::vector<QuickCodePattern>& patterns,
               NextSteps nextSteps, size_t minimumElementBytes = 0) {
  struct Open {
    Elements elements;
    size_t pos;
  };
  std::vector<Open> open{{{}, 0}};
  while (!open.empty()) {
    Open walk = std::move(open.back());
    open.pop_back();
    bool dropped = false;
    while (walk.pos < code.size()) {
      Steps steps = nextSteps(code, walk.pos, walk.elements);
      if (steps.empty()) {
        dropped = true;
        break;
      }
      // The sum counts finished patterns, waiting branches and the one in hand; patterns may
      // already hold those of an earlier call, which use up the same limit. At the limit the first
      // step is still followed and the others are ignored.
      for (size_t k = 1; k < steps.size() && patterns.size() + open.size() + 1 < kMaxQuickCodePatterns; ++k) {
        Open copy = walk;
        copy.elements.push_back(steps[k].element);
        copy.pos += steps[k].length;
        open.push_back(std::move(copy));
      }
      walk.elements.push_back(steps[0].element);
      walk.pos += steps[0].length;
    }
    if (dropped) continue;
    size_t bytes = 0;  // parts take one byte, literals their bytes and an end mark
    for (const QuickCodeElement& e : walk.elements)
      bytes += e.type == QuickCodeElement::Part ? 1 : e.type == QuickCodeElement::Ascii ? 2 : 3;
    // With a minimum of 2, as for double-key codes, a lone standalone final such as a (1 byte)
    // gives no pattern, while a single literal such as A (2 bytes) does.
    if (bytes < minimumElementBytes) continue;
    if (auto length = ExpectedLength(kind, walk.elements))
      patterns.push_back({kind, *length, {}, std::move(walk.elements)});
  }
}

// zh, ch and sh count as z, c and s when only initials are typed.
int FlatInitial(int part) {
  switch (part) {
    case kPyZh: return kPyZ;
    case kPyCh: return kPyC;
    case kPySh: return kPyS;
    default: return part;
  }
}

bool HasReading(const TextPinyinCode& ch, auto&& matches) {
  for (int r = 0; r < ch.count; ++r)
    if (matches(ch.readings[r])) return true;
  return false;
}

// An element takes one character, except that an initial in a Syllables pattern takes its final
// along. Pattern and text must run out together to match.
bool WalkPattern(const QuickCodePattern& p, const std::vector<TextPinyinCode>& text) {
  size_t t = 0;
  const Elements& e = p.elements;
  for (size_t i = 0; i < e.size(); ++i, ++t) {
    if (t == text.size()) return false;
    const TextPinyinCode& ch = text[t];
    switch (e[i].type) {
      case QuickCodeElement::Ascii:
        if (ch.hanzi || ch.trail != e[i].first) return false;
        continue;
      case QuickCodeElement::DoubleByte:
        if (!ch.hanzi || ch.lead != e[i].first || ch.trail != e[i].second) return false;
        continue;
      case QuickCodeElement::Part:
        break;
    }
    if (!ch.hanzi) return false;
    const int part = e[i].first;
    bool met;
    // Without an initial the final fills the low byte and the high byte is 0, so the comparison is
    // with the whole reading.
    if (PinyinCodeClass(part) != kPinyinInitial) {  // a standalone final: a reading without initial
      met = HasReading(ch, [&](uint16_t r) { return r == part; });
    } else if (p.kind == QuickCodeKind::Syllables) {
      // ExpectedLength let through only Syllables patterns with a final after each initial, so the
      // next element exists. x (17) and ian (44) give 44 << 8 | 17 = 11281, the form of a reading.
      const int syllable = e[++i].first << 8 | part;
      met = HasReading(ch, [&](uint16_t r) { return r == syllable; });
    } else {
      met = HasReading(ch, [&](uint16_t r) {
        // Flattening both sides lets z match a reading that starts with zh, and the other way
        // round; a reading without an initial never matches here.
        int first = r & 0xFF;
        return PinyinCodeClass(first) == kPinyinInitial && FlatInitial(first) == FlatInitial(part);
      });
    }
    if (!met) return false;
  }
  return t == text.size();
}

}  // namespace

bool TextToPinyinCodes(const char* text, std::vector<TextPinyinCode>& out, bool fuzzy) {
  out.clear();
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p;) {
    TextPinyinCode ch;
    if (!IsLeadByte(*p)) {
      // Lower-case letters stay as they are, so a typed B matches both B and b in the text.
      ch.trail = IsUpper(*p) ? *p + 0x20 : IsDigit(*p) ? 'A' + (*p - '0') : *p;
      out.push_back(ch);
      ++p;
      continue;
    }
    if (!p[1]) return false;
    ch.hanzi = true;
    ch.lead = p[0];
    ch.trail = p[1];
    ch.count = PinyinReadings(ch.lead, ch.trail, ch.readings);
    if (!ch.count) return false;
    for (int r = 0; r < ch.count; ++r) ch.readings[r] = static_cast<uint16_t>(FoldFuzzySyllable(ch.readings[r], fuzzy ? 1 : 0));
    out.push_back(ch);
    p += 2;
  }
  return true;
}

void ParseFullPinyinCode(std::string_view code, QuickCodeKind kind, bool fuzzy,
                         std::vector<QuickCodePattern>& patterns) {
  ParseCode(code, kind, patterns, [&](std::string_view c, size_t pos, const Elements& e) {
    return FullPinyinSteps(c, pos, kind, e, fuzzy);
  });
}

void ParseShuangpinCode(std::string_view code, bool fuzzy, std::vector<QuickCodePattern>& patterns) {
  ParseCode(
      code, QuickCodeKind::Syllables, patterns,
      [&](std::string_view c, size_t pos, const Elements& e) { return ShuangpinSteps(c, pos, e, fuzzy); }, 2);
}

std::vector<QuickCodePattern> ParseQuickCode(std::string_view code, bool shuangpin, bool fuzzy) {
  code = code.substr(0, code.find('\''));
  std::vector<QuickCodePattern> patterns;
  patterns.push_back({QuickCodeKind::Code, static_cast<int32_t>(code.size()), std::string(code), {}});
  if (shuangpin) {
    ParseShuangpinCode(code, fuzzy, patterns);
  } else {
    ParseFullPinyinCode(code, QuickCodeKind::Syllables, fuzzy, patterns);
    ParseFullPinyinCode(code, QuickCodeKind::Initials, fuzzy, patterns);
  }
  return patterns;
}

bool MatchQuickCode(const std::vector<QuickCodePattern>& patterns, const char* text, bool fuzzy) {
  const auto length = static_cast<int32_t>(std::strlen(text));
  std::vector<TextPinyinCode> codes;
  bool converted = false;
  for (auto p = patterns.rbegin(); p != patterns.rend(); ++p) {
    // Both counts are bytes, so for a text of two hanzi (4 bytes) the 2-byte pattern of "xian" is
    // skipped without a walk.
    if (p->expectedLength != length) continue;
    if (p->kind == QuickCodeKind::Code) {
      if (p->code == text) return true;
      continue;
    }
    // The conversion waits until a pattern of the right length needs readings, and its result
    // serves the patterns after it.
    if (!converted) {
      if (!TextToPinyinCodes(text, codes, fuzzy)) return false;
      converted = true;
    }
    if (WalkPattern(*p, codes)) return true;
  }
  return false;
}
