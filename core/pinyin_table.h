// Pinyin data of the GB2312 hanzi (lead bytes 0xB0-0xF7, trail bytes
// 0xA1-0xFE) and the fuzzy-pinyin folding: the one table that the pinyin
// commands and the database's pinyin index keys both read. It lives in the
// core so that both layers above can reach it.
//
// A syllable code holds the syllable's first part in the low byte (its
// initial, 1-23, or the final of a syllable without initial) and its second
// part in the high byte (a final, 24-55, or 0). 0 means no reading; with bit 15
// set the low 15 bits number the character's entry in PinyinReadingTable.
#pragma once
#include <cstdint>

constexpr int kPinyinLeadFirst = 0xB0;
constexpr int kPinyinLeadLast = 0xF7;
constexpr int kPinyinTrailFirst = 0xA1;
constexpr int kPinyinTrailLast = 0xFE;
constexpr int kPinyinCodeCount = 72 * 94;
constexpr int kPinyinMaxReadings = 3;

// The part codes: initials 1-23, finals that stand alone 24-35, finals that
// only follow an initial 36-55 (u also stands for u-umlaut).
enum PinyinPart : uint8_t {
  kPyZh = 1, kPyCh, kPySh, kPyB, kPyP, kPyM, kPyF, kPyD, kPyT, kPyN, kPyL, kPyG, kPyK, kPyH,
  kPyJ, kPyQ, kPyX, kPyR, kPyZ, kPyC, kPyS, kPyY, kPyW,
  kPyAng = 24, kPyEng, kPyAn, kPyAi, kPyAo, kPyOu, kPyEr, kPyEn, kPyEi, kPyA, kPyO, kPyE,
  kPyUang = 36, kPyIang, kPyIong, kPyIng, kPyOng, kPyUai, kPyUan, kPyIao, kPyIan, kPyUi,
  kPyIu, kPyIe, kPyUe, kPyIn, kPyUn, kPyIa, kPyUa, kPyUo, kPyI, kPyU,
};

// Generated (pinyin_table.cpp): 94 codes per lead byte, in trail-byte order.
extern const uint16_t PinyinCodeTable[kPinyinCodeCount];
// Readings of characters with several, common first; empty slots 0.
extern const uint16_t PinyinReadingTable[][kPinyinMaxReadings];
extern const int kPinyinReadingCount;

// Whether the bytes name a cell of the table (with a reading or not).
bool IsPinyinHanzi(int lead, int trail);
// The readings of a hanzi in table order into `out`; answers their number,
// 0 outside the table or without a reading.
int PinyinReadings(int lead, int trail, uint16_t out[kPinyinMaxReadings]);
// The code of a hanzi's first reading; 0 outside the table or without one.
int PinyinFirstReading(int lead, int trail);

// Folds the low byte of `code` by the fuzzy-pinyin equivalences after the part
// `previous`; flag other than 1 or a zero low byte answers `code` unchanged.
int FoldFuzzyPinyin(int code, int previous, int flag);
// A whole syllable code folded: its first part after nothing, its second part
// after the folded first.
int FoldFuzzySyllable(int code, int flag);
