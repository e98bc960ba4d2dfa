/*
 * Maps pinyin part codes to spellings and classes and lists the parts that the keys of the
 * double-key layout give. A code's class follows from its number alone, so the numbering puts
 * initials first, then finals that can stand alone, then finals that need an initial. The parsers
 * in pinyin_quick_code.cpp read the tables in order and branch where a spelling or key fits
 * several parts.
 */
#include "pinyin_spelling.h"

#include <iterator>

#include "pinyin_table.h"

// zh, ch and sh stand before z, c and s, so the full-pinyin parser follows the two-letter initial
// first and keeps it when the pattern limit stops further branching.
const PinyinSpellingEntry PinyinSpellingTable[56] = {
    {1, "zh"},    {2, "ch"},    {3, "sh"},    {4, "b"},     {5, "p"},    {6, "m"},    {7, "f"},
    {8, "d"},     {9, "t"},     {10, "n"},    {11, "l"},    {12, "g"},   {13, "k"},   {14, "h"},
    {15, "j"},    {16, "q"},    {17, "x"},    {18, "r"},    {19, "z"},   {20, "c"},   {21, "s"},
    {22, "y"},    {23, "w"},    {24, "ang"},  {25, "eng"},  {26, "an"},  {27, "ai"},  {28, "ao"},
    {29, "ou"},   {30, "er"},   {31, "en"},   {32, "ei"},   {33, "a"},   {34, "o"},   {35, "e"},
    {36, "uang"}, {37, "iang"}, {38, "iong"}, {39, "ing"},  {40, "ong"}, {41, "uai"}, {42, "uan"},
    {43, "iao"},  {44, "ian"},  {45, "ui"},   {46, "iu"},   {47, "ie"},  {48, "ue"},  {49, "in"},
    {50, "un"},   {51, "ia"},   {52, "ua"},   {53, "uo"},   {54, "i"},   {55, "u"},   {55, "v"},
};

const char* PinyinSpelling(int code) {
  for (const PinyinSpellingEntry& e : PinyinSpellingTable)
    if (e.code == code) return e.spelling;
  return "";
}

// The range tests rely on the part constants being in table order; 0, used for no previous part,
// lies outside them.
int PinyinCodeClass(int code) {
  if (code >= kPyZh && code <= kPyW) return kPinyinInitial;
  if (code >= kPyAng && code <= kPyE) return kPinyinStandaloneFinal;
  if (code >= kPyUang && code <= kPyU) return kPinyinFollowingFinal;
  return kPinyinNoPart;
}

namespace {

// Initials by letter, ch sh zh on i u v, then the standalone finals.
constexpr ShuangpinKey kStartKeys[] = {
    {'b', kPyB}, {'c', kPyC}, {'d', kPyD}, {'f', kPyF}, {'g', kPyG}, {'h', kPyH}, {'j', kPyJ},
    {'k', kPyK}, {'l', kPyL}, {'m', kPyM}, {'n', kPyN}, {'p', kPyP}, {'q', kPyQ}, {'r', kPyR},
    {'s', kPyS}, {'t', kPyT}, {'w', kPyW}, {'x', kPyX}, {'y', kPyY}, {'z', kPyZ},
    {'i', kPyCh}, {'u', kPySh}, {'v', kPyZh},
    {'h', kPyAng}, {'g', kPyEng}, {'j', kPyAn}, {'l', kPyAi}, {'k', kPyAo}, {'b', kPyOu},
    {'r', kPyEr}, {'f', kPyEn}, {'z', kPyEi},
    {'a', kPyA}, {'o', kPyO}, {'e', kPyE},
};

constexpr ShuangpinKey kAfterInitialKeys[] = {
    {'a', kPyA},    {'b', kPyOu},  {'c', kPyIao}, {'d', kPyUang}, {'d', kPyIang}, {'e', kPyE},
    {'f', kPyEn},   {'g', kPyEng}, {'h', kPyAng}, {'i', kPyI},    {'j', kPyAn},   {'k', kPyAo},
    {'l', kPyAi},   {'m', kPyIan}, {'n', kPyIn},  {'o', kPyO},    {'o', kPyUo},   {'p', kPyUn},
    {'q', kPyIu},   {'r', kPyUan}, {'r', kPyEr},  {'s', kPyOng},  {'s', kPyIong}, {'t', kPyUe},
    {'u', kPyU},    {'v', kPyUi},  {'v', kPyUe},  {'w', kPyIa},   {'w', kPyUa},   {'x', kPyIe},
    {'y', kPyUai},  {'y', kPyU},   {'z', kPyEi},  {';', kPyIng},
};
// The 26 letters and ';' make 27 keys; d, o, r, s, v, w and y are listed twice, which gives 34
// rows.
static_assert(std::size(kAfterInitialKeys) == 34);

}  // namespace

const ShuangpinKeyTables kShuangpinKeys = {kStartKeys, kAfterInitialKeys};
