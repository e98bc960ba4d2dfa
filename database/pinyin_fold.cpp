// Looking up a hanzi's first reading and folding pinyin parts by the
// fuzzy-pinyin equivalences (zh/ch/sh as z/c/s, l as n, en/eng, in/ing, ie/ue,
// and the readings after j, q, x, y and n).
#include "pinyin_table.h"

namespace {

enum PinyinPart {
  kZh = 1, kCh = 2, kSh = 3, kN = 10, kL = 11, kJ = 15, kQ = 16, kX = 17,
  kZ = 19, kC = 20, kS = 21, kY = 22,
  kEng = 25, kAn = 26, kEn = 31,
  kIng = 39, kUan = 42, kIan = 44, kIe = 47, kUe = 48, kIn = 49, kUn = 50, kI = 54, kU = 55,
};

int FoldPart(int c, int p) {
  if (p == kJ || p == kQ || p == kX || p == kY) {
    if (c == kUn) return kIng;
    if (c == kU) return kI;
    if (c == kIan) return kUan;
  }
  switch (c) {
    case kZh: return kZ;
    case kCh: return kC;
    case kSh: return kS;
    case kL: return kN;
    case kIe: return kUe;
    case kIn: return kIng;
    case kEn: return kEng;
    default: break;
  }
  if (p == kN && c == kU) return kI;
  if (p == kY && c == kAn) return kUan;
  return c;
}

}  // namespace

int PinyinFirstReading(int lead, int trail) {
  if (lead < kPinyinLeadFirst || lead > kPinyinLeadLast || trail < kPinyinTrailFirst || trail > kPinyinTrailLast)
    return 0;
  int code = PinyinCodeTable[(lead - kPinyinLeadFirst) * 94 + (trail - kPinyinTrailFirst)];
  if (code & 0x8000) {
    int entry = code & 0x7FFF;
    code = entry < kPinyinReadingCount ? PinyinReadingTable[entry][0] : 0;
  }
  return code;
}

int FoldFuzzyPinyin(int code, int previous, int flag) {
  if (flag != 1 || (code & 0xFF) == 0) return code;
  return (code & ~0xFF) | FoldPart(code & 0xFF, previous & 0xFF);
}
