// Looking up a hanzi's readings and folding pinyin parts by the fuzzy-pinyin
// equivalences (zh/ch/sh as z/c/s, l as n, en/eng, in/ing, ie/ue, and the
// readings after j, q, x, y and n).
#include "pinyin_table.h"

namespace {

int FoldPart(int c, int p) {
  // A part not listed here falls through to the general folds below, so "in" after j still becomes
  // "ing".
  if (p == kPyJ || p == kPyQ || p == kPyX || p == kPyY) {
    if (c == kPyUn) return kPyIng;
    if (c == kPyU) return kPyI;
    if (c == kPyIan) return kPyUan;
  }
  switch (c) {
    case kPyZh: return kPyZ;
    case kPyCh: return kPyC;
    case kPySh: return kPyS;
    case kPyL: return kPyN;
    case kPyIe: return kPyUe;
    case kPyIn: return kPyIng;
    case kPyEn: return kPyEng;
    default: break;
  }
  if (p == kPyN && c == kPyU) return kPyI;
  if (p == kPyY && c == kPyAn) return kPyUan;
  return c;
}

}  // namespace

bool IsPinyinHanzi(int lead, int trail) {
  return lead >= kPinyinLeadFirst && lead <= kPinyinLeadLast && trail >= kPinyinTrailFirst &&
         trail <= kPinyinTrailLast;
}

int PinyinReadings(int lead, int trail, uint16_t out[kPinyinMaxReadings]) {
  if (!IsPinyinHanzi(lead, trail)) return 0;
  // Each lead byte has a row of 94 cells: B0 A1 is cell 0 and B1 A1 is cell 94.
  int code = PinyinCodeTable[(lead - kPinyinLeadFirst) * 94 + (trail - kPinyinTrailFirst)];
  if (!(code & 0x8000)) {
    out[0] = static_cast<uint16_t>(code);
    return code ? 1 : 0;
  }
  int entry = code & 0x7FFF;
  if (entry >= kPinyinReadingCount) return 0;
  int n = 0;
  // Empty slots are skipped, so the readings lie packed at the front of out.
  for (uint16_t reading : PinyinReadingTable[entry])
    if (reading) out[n++] = reading;
  return n;
}

int PinyinFirstReading(int lead, int trail) {
  uint16_t readings[kPinyinMaxReadings];
  return PinyinReadings(lead, trail, readings) ? readings[0] : 0;
}

int FoldFuzzyPinyin(int code, int previous, int flag) {
  if (flag != 1 || (code & 0xFF) == 0) return code;
  // The bits above the low byte are kept as they are.
  return (code & ~0xFF) | FoldPart(code & 0xFF, previous & 0xFF);
}

int FoldFuzzySyllable(int code, int flag) {
  // The first part must be folded before the second, whose rules look at the folded result. With
  // flag 1, 0x370B (l, u) first turns l into n, and u after n then becomes i, giving 0x360A.
  int first = FoldFuzzyPinyin(code & 0xFF, 0, flag) & 0xFF;
  int second = FoldFuzzyPinyin(code >> 8 & 0xFF, first, flag) & 0xFF;
  return second << 8 | first;
}
