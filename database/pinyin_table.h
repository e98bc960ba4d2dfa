// Pinyin data of the GB2312 hanzi (lead bytes 0xB0-0xF7, trail bytes
// 0xA1-0xFE) and the fuzzy-pinyin folding, as the index engine's pinyin keys
// use them.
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

// Generated (pinyin_table.cpp): 94 codes per lead byte, in trail-byte order.
extern const uint16_t PinyinCodeTable[kPinyinCodeCount];
// Readings of characters with several, common first; empty slots 0.
extern const uint16_t PinyinReadingTable[][3];
extern const int kPinyinReadingCount;

// The code of a hanzi's first reading; 0 outside the table or without one.
int PinyinFirstReading(int lead, int trail);

// Folds the low byte of `code` by the fuzzy-pinyin equivalences after the part
// `previous`; flag other than 1 or a zero low byte answers `code` unchanged.
int FoldFuzzyPinyin(int code, int previous, int flag);
