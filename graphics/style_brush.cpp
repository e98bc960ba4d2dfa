// The brush styles and their pattern bitmaps.
#include "style_brush.h"

#include "gdi_objects.h"

// One pattern's rows as the table of brush styles writes them.
#define ROW8(a, b, c, d, e, f, g, h) {0x##a, 0x##b, 0x##c, 0x##d, 0x##e, 0x##f, 0x##g, 0x##h}

// The order is fixed by the style numbers at the line ends, which are the entry's index plus
// kFirstPatternStyle: style 20 is entry 12. Inserting or moving an entry changes what the styles
// after it paint.
const uint16_t BrushPatterns[kBrushPatternCount][8] = {
    ROW8(FF, FF, FF, DF, FF, FF, FF, FD), ROW8(EF, FF, FE, FF, EF, FF, FE, FF),  // 8, 9
    ROW8(BB, FF, EE, FF, BB, FF, EE, FF), ROW8(EE, BB, EE, BB, EE, BB, EE, BB),  // 10, 11
    ROW8(AA, 77, AA, DD, AA, 77, AA, DD), ROW8(AA, 55, AA, 75, AA, 55, AA, 57),  // 12, 13
    ROW8(55, AA, 55, AA, 55, AA, 55, AA), ROW8(44, AA, 11, AA, 44, AA, 11, AA),  // 14, 15
    ROW8(44, 11, 44, 11, 44, 11, 44, 11), ROW8(88, 00, 22, 00, 88, 00, 22, 00),  // 16, 17
    ROW8(00, 40, 00, 04, 00, 40, 00, 04), ROW8(00, 00, 00, 80, 00, 00, 00, 08),  // 18, 19
    ROW8(EE, DD, BB, 77, EE, DD, BB, 77), ROW8(DD, EE, 77, BB, DD, EE, 77, BB),  // 20, 21
    ROW8(CC, 99, 33, 66, CC, 99, 33, 66), ROW8(CC, 66, 33, 99, CC, 66, 33, 99),  // 22, 23
    ROW8(7C, F8, F1, E3, C7, 8F, 1F, 3E), ROW8(8F, C7, E3, F1, F8, 7C, 3E, 1F),  // 24, 25
    ROW8(DD, DD, DD, DD, DD, DD, DD, DD), ROW8(00, FF, FF, FF, 00, FF, FF, FF),  // 26, 27
    ROW8(AA, AA, AA, AA, AA, AA, AA, AA), ROW8(00, FF, 00, FF, 00, FF, 00, FF),  // 28, 29
    ROW8(99, 99, 99, 99, 99, 99, 99, 99), ROW8(00, 00, FF, FF, 00, 00, FF, FF),  // 30, 31
    ROW8(BB, 77, FF, FF, FF, FF, EE, DD), ROW8(FF, FF, FF, FF, 77, BB, DD, EE),  // 32, 33
    ROW8(FF, FF, F0, FF, FF, FF, 0F, FF), ROW8(7F, 7F, 7F, 7F, F7, F7, F7, F7),  // 34, 35
    ROW8(DF, FB, 7F, F7, BF, FD, EF, FE), ROW8(27, 3F, F3, 72, 4E, CF, FC, E4),  // 36, 37
    ROW8(7B, FC, CF, B7, 7B, FC, CF, B7), ROW8(FF, FC, 5B, E7, FF, FC, 5B, E7),  // 38, 39
    ROW8(7F, FE, FC, 7B, B7, CF, DF, BF), ROW8(00, EF, EF, EF, 00, FE, FE, FE),  // 40, 41
    ROW8(BB, D5, EE, 75, BB, 57, EE, 7D), ROW8(E1, E1, E1, E1, AA, 55, AA, 55),  // 42, 43
    ROW8(FB, FD, FF, BF, DF, BF, FF, FD), ROW8(FD, FF, FD, FF, 55, FF, FD, FF),  // 44, 45
    ROW8(77, FF, DF, FF, 77, FF, FD, FF), ROW8(F3, ED, DE, 3F, CF, F7, FB, FB),  // 46, 47
    ROW8(00, 99, 00, 66, 00, 99, 00, 66), ROW8(22, 9D, 3C, 3C, 22, D9, C1, C1),  // 48, 49
    ROW8(BB, BB, 00, BB, BB, BB, 00, BB), ROW8(BF, BF, BF, BF, 00, BF, BF, BF),  // 50, 51
    ROW8(CC, 33, 33, CC, CC, 33, 33, CC), ROW8(87, 87, 87, 87, 78, 78, 78, 78),  // 52, 53
    ROW8(BE, 7F, BE, DD, EB, F7, EB, DD), ROW8(C1, E3, F7, FF, F7, E3, C1, 80),  // 54, 55
};
#undef ROW8

namespace {
// Indexed by style minus 2, in the order of the style numbers and not of the HS_ values: style 3
// picks entry 1, HS_CROSS.
constexpr int kHatches[] = {HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
}  // namespace

bool CreateStyleBrush(int style, CBrush* brush, COLORREF colour) {
  if (!brush) return false;
  // Emptying comes before the range check, so a style out of range leaves no old brush behind, and
  // the calls below find an object without a handle.
  brush->DeleteObject();
  // Bounds both table lookups below: style 55 reads pattern entry 47, the last.
  if (style < 0 || style > kHighestBrushStyle) return false;
  if (style == 0) {
    // A hollow brush is a real handle that paints nothing, so style 0 succeeds where a negative
    // style fails.
    LOGBRUSH hollow{BS_NULL, 0, 0};
    return brush->CreateBrushIndirect(&hollow) != FALSE;
  }
  if (style == 1) return brush->CreateSolidBrush(colour) != FALSE;
  if (style < kFirstPatternStyle) return brush->CreateHatchBrush(kHatches[style - 2], colour) != FALSE;
  // The brush keeps its own copy of the pattern; the bitmap can go.
  HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, BrushPatterns[style - kFirstPatternStyle]);
  if (!pattern) return false;
  // The colour is not used here: a monochrome pattern brush takes its two colours from the device
  // context at painting time, so the painter has to set them there.
  HBRUSH made = ::CreatePatternBrush(pattern);
  ::DeleteObject(pattern);
  // Attach makes *brush the owner of the handle. When no brush was made it is skipped and *brush
  // stays empty.
  return made && brush->Attach(made) != FALSE;
}
