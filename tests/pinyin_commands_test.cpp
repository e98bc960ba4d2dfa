// The pinyin commands called through the core command table with real
// argument records: the data's telling cells and polyphones, the parts of a
// reading, texts compared by sound, and input codes in full pinyin, initials
// and double-key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_slots.h"
#include "pinyin_quick_code.h"

namespace {
using namespace kotest::slots;

enum { kGetAllPY = 69, kGetPYCount, kGetPY, kGetSM, kGetYM, kCompPY, kCompQuickCode };

std::vector<std::string> AllPY(const char* text) { return AsTexts(Call(kGetAllPY, {Text(text)})); }

using Spellings = std::vector<std::string>;

TEST(PinyinData, TellingCellsAndPolyphonesReadAsTheRuntimePromises) {
  struct Case {
    const char* text;
    Spellings readings;
  };
  const Case cases[] = {
      // B0A1-B0A8 and D8A1-D8A8.
      {"啊", {"a"}}, {"阿", {"a"}}, {"埃", {"ai"}}, {"挨", {"ai"}}, {"哎", {"ai"}}, {"唉", {"ai"}},
      {"哀", {"ai"}}, {"皑", {"ai"}},
      {"亍", {"chu"}}, {"丌", {"ji"}}, {"兀", {"wu"}}, {"丐", {"gai"}}, {"廿", {"nian"}}, {"卅", {"sa"}},
      {"丕", {"pi"}}, {"亘", {"gen"}},
      // Polyphones, the common reading first.
      {"凹", {"ao", "wa"}}, {"长", {"chang", "zhang"}}, {"行", {"xing", "hang", "heng"}},
      {"和", {"he", "hu", "huo"}}, {"重", {"zhong", "chong"}}, {"乐", {"le", "yue"}},
      // u-umlaut is written u; only the first character counts.
      {"女", {"nu"}}, {"略", {"lue"}}, {"中国", {"zhong"}},
      // No reading: the character without one, an unassigned cell, a
      // character outside the hanzi rows, a trail byte out of range, ASCII,
      // a lone lead byte, the empty text.
      {"嗯", {}}, {"\xD7\xFA", {}}, {"Ａ", {}}, {"\xB0\x41", {}}, {"A", {}}, {"\xB0", {}}, {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.readings, AllPY(c.text)) << c.text;
    EXPECT_EQ(static_cast<int>(c.readings.size()), AsInt(Call(kGetPYCount, {Text(c.text)}))) << c.text;
  }
}

TEST(PinyinCommands, PartsOfAReading) {
  struct Case {
    int command;
    const char* text;
    ValueSlot number;
    const char* want;
  };
  const Case cases[] = {
      {kGetPY, "长", Int(2), "zhang"}, {kGetPY, "长", Int(3), ""},       {kGetPY, "长", Int(1), "chang"},
      {kGetPY, "长", Int(0), "chang"}, {kGetPY, "长", Int(-7), "chang"}, {kGetPY, "行", Int(3), "heng"},
      {kGetPY, "中", Int(2), ""},      {kGetPY, "女", Int(1), "nu"},     {kGetPY, "A", Int(1), ""},
      {kGetSM, "长", Int(1), "ch"},    {kGetYM, "长", Int(1), "ang"},    {kGetSM, "长", Int(2), "zh"},
      {kGetSM, "啊", Int(1), "a"},     {kGetYM, "啊", Int(1), ""},       {kGetYM, "略", Int(1), "ue"},
      {kGetSM, "和", Int(4), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, AsText(Call(c.command, {Text(c.text), c.number}))) << c.command << " " << c.text;
}

TEST(PinyinCommands, CompPYComparesTextsBySound) {
  struct Case {
    const char* a;
    const char* b;
    bool fuzzy;
    ValueSlot prefix;
    int want;
  };
  const Case cases[] = {
      {"张", "章", false, Omitted(), 1},
      {"张", "脏", false, Omitted(), 0},
      {"张", "脏", true, Omitted(), 1},
      {"李", "你", false, Omitted(), 0},
      {"李", "你", true, Omitted(), 1},
      {"陈", "程", true, Omitted(), 1},  // en as eng
      // After j q x y: un as ing, u as i, ian as uan; after n u as i; after y an as uan.
      {"群", "情", true, Omitted(), 1},
      {"群", "情", false, Omitted(), 0},
      {"句", "机", true, Omitted(), 1},
      {"女", "你", true, Omitted(), 1},
      {"烟", "渊", true, Omitted(), 1},
      {"烟", "渊", false, Omitted(), 0},
      {"长", "张", false, Omitted(), 1},  // any reading of the first meets one of the second
      {"张", "长", false, Omitted(), 1},
      {"中国", "中国人", false, Omitted(), 0},
      {"中国", "中国人", false, Int(1), 1},
      {"中国", "中国人", false, Int(2), 0},  // only 1 asks for the beginning
      {"中国人", "中国", false, Int(1), 0},
      {"ab", "AB", false, Omitted(), 0},
      {"a张b", "a章b", false, Omitted(), 1},
      {"a张", "b章", false, Omitted(), 0},
      {"嗯", "中", false, Omitted(), 1},     // a hanzi without a reading sounds like any
      {"Ａ", "Ａ", false, Omitted(), 1},     // equal characters outside the table
      {"Ａ", "中", false, Omitted(), 0},
      {"", "", false, Omitted(), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, AsInt(Call(kCompPY, {Text(c.a), Text(c.b), Bool(c.fuzzy), c.prefix})))
        << c.a << " / " << c.b << " fuzzy " << c.fuzzy;
}

TEST(PinyinCommands, CompQuickCodeTestsInputCodes) {
  struct Case {
    const char* code;
    const char* text;
    bool fuzzy;
    ValueSlot mode;
    int want;
  };
  const Case cases[] = {
      // Initials and full pinyin.
      {"zg", "中国", false, Omitted(), 1},
      {"zhongguo", "中国", false, Omitted(), 1},
      {"zhong", "中国", false, Omitted(), 0},  // the length differs
      {"ZG", "中国", false, Omitted(), 0},
      {"zongguo", "中国", false, Omitted(), 0},
      {"zongguo", "中国", true, Omitted(), 1},
      {"zhongg", "中国", false, Omitted(), 0},  // a trailing initial in full pinyin
      {"zhg", "中国", false, Omitted(), 1},     // initials: zh counts as z
      {"cg", "长国", false, Omitted(), 1},
      {"zg", "长国", false, Omitted(), 1},      // the second reading zhang
      {"zhangguo", "长国", false, Omitted(), 1},
      {"nu", "女", false, Omitted(), 1},
      {"nv", "女", false, Omitted(), 1},        // v spells u-umlaut in input
      {"a", "啊", false, Omitted(), 1},         // a syllable without initial
      // Literals: digits, '_', upper-case letters, double-byte characters.
      {"zg1", "中国1", false, Omitted(), 1},
      {"zgA_", "中国a_", false, Omitted(), 1},
      {"zg国", "中国", false, Omitted(), 0},     // three characters spelled, two given
      {"z国", "中国", false, Omitted(), 1},
      {"zg", "zg", false, Omitted(), 1},       // the code itself
      {"zg", "中Ａ", false, Omitted(), 0},      // not a hanzi with a reading
      // The apostrophe ends the code.
      {"zg'xyz", "中国", false, Omitted(), 1},
      {"zhong'guo", "中", false, Omitted(), 1},
      // Modes: ';' full pinyin, ':' double-key, or told by argument 4.
      {";zg", "中国", false, Omitted(), 1},
      {":vsgo", "中国", false, Omitted(), 1},
      {"vsgo", "中国", false, Int(2), 1},
      {":vsgo", "中国", false, Int(1), 0},
      {":vsgo", "中国", false, Int(9), 1},     // clamped to 3
      {":vsgo", "中国", false, Int(-1), 0},    // clamped to 1
      {"vsgo", "中国", false, Omitted(), 0},   // full pinyin unless told
      {":ih", "长", false, Omitted(), 1},      // ch + ang
      {":vh", "长", false, Omitted(), 1},      // zh + ang, the second reading
      {":o", "哦", false, Omitted(), 0},       // a double-key pattern of one part is dropped
      {":vs1", "中1", false, Omitted(), 1},
      {":v1", "中1", false, Omitted(), 0},     // a literal right after an initial
      {":zsgo", "中国", true, Omitted(), 1},   // z + ong with fuzzy
      {":zsgo", "中国", false, Omitted(), 0},
      // Empty texts.
      {"", "", false, Omitted(), 1},
      {"", "中", false, Omitted(), 0},
      {"zg", "", false, Omitted(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, AsInt(Call(kCompQuickCode, {Text(c.code), Text(c.text), Bool(c.fuzzy), c.mode})))
        << c.code << " / " << c.text << " fuzzy " << c.fuzzy;
}

TEST(PinyinQuickCode, BranchingStopsAtOneHundredPatternsAndKeepsTheFirstReading) {
  // Every 's' after an initial reads ong or iong: 2^12 ways.
  const char* code = "vsvsvsvsvsvsvsvsvsvsvsvs";
  std::vector<QuickCodePattern> patterns = ParseQuickCode(code, true, false);
  EXPECT_LE(patterns.size(), kMaxQuickCodePatterns);
  EXPECT_GT(patterns.size(), 50u);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "中";
  EXPECT_TRUE(MatchQuickCode(patterns, text.c_str(), false));
}

}  // namespace
