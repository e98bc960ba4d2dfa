// The printing routines: rounding, length units, paper numbers and sizes in
// device modes, and the form name a device mode can hold. No printer needed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "page_jump_dlg.h"
#include "print_measures.h"
#include "printer_page.h"

namespace {
// Runs the printing arithmetic and the device mode edits on tables of inputs and expected results,
// each case on its own values. The paper tests pass a DEVMODEA through SetPaperNumber and then
// ApplyCustomPaperSize; the order matters, because the second call turns paper numbers left by the
// first into user sizes. The other tests check roundings, length conversions, cut form names and
// page limits. Rounding up at a tenth differs from half-up between its own threshold and the half:
// 2.1 gives 3 and 2, while 2.09 gives 2 for both.
TEST(PrintRounding, HalfUpAndUpTenthCutAtTheirThresholds) {
  struct Case {
    double value;
    int halfUp, upTenth;
  } cases[] = {
      {2.5, 3, 3}, {2.49, 2, 3}, {2.1, 2, 3}, {2.09, 2, 2}, {2.0, 2, 2}, {0.0, 0, 0},
      // Toward zero first: what is cut off from a negative value is never positive.
      {-2.5, -2, -2}, {-0.7, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfUp(c.value), c.halfUp) << c.value;
    EXPECT_EQ(RoundUpTenth(c.value), c.upTenth) << c.value;
  }
}

TEST(LengthUnits, ConvertWithTheRuntimesInch) {
  // The runtime's inch is 1000 / 3.94 = 253.807 tenths of a millimetre, and the other conversions
  // follow from it: 2 cm are 2 x 0.394 x 72 = 56.736 points. Equal units are answered before the
  // units are checked, so 9 to 9 keeps its value, while one unknown unit in a pair gives 0.
  struct Case {
    double value;
    int from, to;
    double expected;
  } cases[] = {
      {1, LEN_INCH, LEN_TENTH_MM, 253.8071065989848},
      {1, LEN_INCH, LEN_CM, 2.5380710659898478},
      {1, LEN_INCH, LEN_MM, 25.38071065989848},  // not 25.4
      {10, LEN_MM, LEN_TENTH_MM, 100},
      {2, LEN_CM, LEN_POINT, 56.736},
      {72, LEN_POINT, LEN_INCH, 1},
      {1000, LEN_TENTH_MM, LEN_INCH, 3.94},
      {7, LEN_INCH, LEN_INCH, 7},
      {7, 9, 9, 7},  // equal units leave any value alone
      {1, 0, LEN_TENTH_MM, 0},
      {1, LEN_MM, 6, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ConvertLengthUnit(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
}

// The paper number and the field flags are set apart, so a test can build a mode whose paper
// number is present but not marked as valid.
DEVMODEA ModeWith(DWORD fields, short paper) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = fields;
  mode.dmPaperSize = paper;
  return mode;
}

TEST(PaperSizes, PaperNumbersThenTheRuntimesOwnSizes) {
  // Numbers from 1000 up have 999 taken off: 1009 gives paper 10, and 1118 gives 119, which the
  // second call replaces by 2410 x 1400. Numbers without a paper, such as 17 and 0, still set the
  // field flag, with paper 0.
  struct Case {
    int number, width, height;
    bool user;
    short paper, paperWidth, paperLength;
    DWORD fields;
  } cases[] = {
      {2, 0, 0, false, DMPAPER_A4, 0, 0, DM_PAPERSIZE},
      {1, 0, 0, false, DMPAPER_A3, 0, 0, DM_PAPERSIZE},
      {7, 0, 0, false, DMPAPER_P16K, 0, 0, DM_PAPERSIZE},
      {16, 0, 0, false, DMPAPER_FOLIO, 0, 0, DM_PAPERSIZE},
      {17, 0, 0, false, 0, 0, 0, DM_PAPERSIZE},
      {0, 0, 0, false, 0, 0, 0, DM_PAPERSIZE},
      {1009, 0, 0, false, 10, 0, 0, DM_PAPERSIZE},
      // 1118 and 1119 are the runtime's own 119 and 120, made user sizes.
      {1118, 0, 0, false, DMPAPER_USER, 2410, 1400, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH},
      {1119, 0, 0, false, DMPAPER_USER, 2410, 930, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH},
      {-1, 2100, 2970, true, DMPAPER_USER, 2100, 2970, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH},
      // Changing nothing: a user size without both sides, other negatives.
      {-1, 2100, 0, false, 77, 0, 0, 0},
      {-2, 2100, 2970, false, 77, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Paper 77 with no flags marks the mode as untouched, so the last two rows can show that
    // nothing was written.
    DEVMODEA mode = ModeWith(0, 77);
    EXPECT_EQ(SetPaperNumber(&mode, c.number, c.width, c.height), c.user) << c.number;
    EXPECT_EQ(ApplyCustomPaperSize(&mode), &mode);
    EXPECT_EQ(mode.dmPaperSize, c.paper) << c.number;
    EXPECT_EQ(mode.dmPaperWidth, c.paperWidth) << c.number;
    EXPECT_EQ(mode.dmPaperLength, c.paperLength) << c.number;
    EXPECT_EQ(mode.dmFields, c.fields) << c.number;
  }
}

TEST(PaperSizes, OwnSizesNeedThePaperSizeField) {
  // Paper 119 would become a user size if DM_PAPERSIZE were set. Without that flag the number does
  // not count and stays, and a null mode is handed back as null.
  DEVMODEA without = ModeWith(DM_ORIENTATION, 119);
  ApplyCustomPaperSize(&without);
  EXPECT_EQ(without.dmPaperSize, 119);
  EXPECT_EQ(without.dmFields, static_cast<DWORD>(DM_ORIENTATION));
  EXPECT_EQ(ApplyCustomPaperSize(nullptr), nullptr);
}

TEST(PaperSizes, FormNamesAreCutBetweenCharacters) {
  std::string ascii(40, 'F');
  std::string chinese;
  for (int i = 0; i < 40; ++i) chinese += "纸";  // two bytes each in GBK
  // The form name field holds 32 bytes, so 31 remain beside the terminator. Fifteen two-byte
  // characters take 30 and a sixteenth would be split; with an "A" in front the same fifteen fill
  // all 31.
  struct Case {
    std::string name, kept;
  } cases[] = {
      {ascii, ascii.substr(0, 31)},
      {chinese, chinese.substr(0, 30)},  // the 16th character would need bytes 31 and 32
      {"A" + chinese, ("A" + chinese).substr(0, 31)},
      {"A4", "A4"},
  };
  for (const Case& c : cases) {
    DEVMODEA mode = ModeWith(0, 0);
    // Filling the field with 'x' first makes a missing terminator show up as extra letters in the
    // name read back.
    std::memset(mode.dmFormName, 'x', sizeof mode.dmFormName);
    SetDeviceModeFormName(&mode, c.name.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mode.dmFormName)), c.kept);
    EXPECT_EQ(mode.dmFields, static_cast<DWORD>(DM_FORMNAME));
  }
}

TEST(PageJump, TypedPagesAreHeldInsideTheRange) {
  struct Case {
    int typed, first, last, page;
  } cases[] = {{30, 1, 12, 12}, {0, 1, 12, 1}, {7, 1, 12, 7}, {5, 3, 2, 3}};
  for (const Case& c : cases) EXPECT_EQ(ClampJumpPage(c.typed, c.first, c.last), c.page) << c.typed;
}
}  // namespace
