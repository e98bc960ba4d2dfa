// The sequence comparison the event and message tests rest on: optional rows,
// the fields a row pins, and the side-by-side printout of a mismatch.
#include <gtest/gtest.h>

#include <string>

#include "sequence.h"

namespace {
using kotest::kArgs;
using kotest::kFirstArg;
using kotest::kOptional;
using kotest::kSource;

// Numbers other than 1 and 2 get an empty name, which the printout replaces with the number
// itself.
std::string Name(uint32_t what) { return what == 1 ? "Open" : what == 2 ? "Close" : ""; }

kotest::Sequence Of(std::initializer_list<kotest::Step> steps) {
  kotest::Sequence s(Name);
  for (const kotest::Step& step : steps) s.Add(step);
  return s;
}

TEST(Sequence, OptionalRowsAndPinnedFields) {
  // Each step reads window, unit, what, args. The two steps differ in unit (8 and 9), so a row
  // that pins its source can tell them apart.
  const kotest::Sequence seq = Of({{7, 8, 1, {5, 6}}, {7, 9, 2, {}}});
  struct Case {
    const char* name;
    std::vector<kotest::Row> rows;
    bool matches;
  };
  // In the case "taken only when the rest still fits", giving Open to the optional row would leave
  // the required {1} facing Close, so the comparison has to skip the optional row instead.
  const Case cases[] = {
      {"plain", {{1}, {2}}, true},
      {"optional rows left out, before, between and after", {{3, kOptional}, {1}, {3, kOptional}, {2}, {3, kOptional}}, true},
      {"an optional row that is there is taken", {{1, kOptional}, {2}}, true},
      {"an optional row taken only when the rest still fits", {{1, kOptional}, {1}, {2}}, true},
      {"missing row", {{1}, {3}, {2}}, false},
      {"extra step", {{1}}, false},
      {"wrong order", {{2}, {1}}, false},
      {"all arguments", {{1, kArgs, {5, 6}}, {2, kArgs}}, true},
      {"too few arguments", {{1, kArgs, {5}}, {2}}, false},
      {"no arguments where there are some", {{1, kArgs}, {2}}, false},
      {"first argument", {{1, kFirstArg, {5}}, {2}}, true},
      {"wrong first argument", {{1, kFirstArg, {6}}, {2}}, false},
      {"source", {{1, kSource, {}, 7, 8}, {2, kSource, {}, 7, 9}}, true},
      {"wrong unit", {{1, kSource, {}, 7, 9}, {2}}, false},
      {"nothing expected", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(kotest::Matches(c.rows, seq)), c.matches) << c.name;
  EXPECT_TRUE(kotest::Matches({{3, kOptional}}, Of({})));
  // Only leaves the single Close step, and FromSource pins the row to 7:9, where that step came
  // from.
  EXPECT_TRUE(kotest::Matches(kotest::FromSource(7, 9, {{2}}), seq.Only({2})));
  EXPECT_EQ(seq.From(7, 8).Count(1), 1);
  EXPECT_EQ(seq.Count(1, 5), 1);
  // 6 is the second argument of the Open step; Count compares just the first.
  EXPECT_EQ(seq.Count(1, 6), 0);
}

TEST(Sequence, MismatchPrintsBothSidesAndMarksTheFirstDifference) {
  const kotest::Sequence seq = Of({{7, 8, 1, {5}}, {7, 8, 2, {}}, {7, 8, 2, {}}});
  // Row {1} takes Open and the optional 4 is passed over; the second {1} then meets Close and gets
  // the mark. From there lines pair by position, so the last Close pair agrees yet follows the
  // mark.
  testing::AssertionResult r = kotest::Matches({{1}, {4, kOptional}, {1}, {2}}, seq);
  ASSERT_FALSE(r);
  // The left column is 14 wide, the length of "*:* 4 optional".
  const std::string expected =
      "the sequence differs from the table\n"
      "  expected       | actual\n"
      "  *:* Open       | 0x7:0x8 Open(5)\n"
      "  *:* 4 optional | \n"
      "> *:* Open       | 0x7:0x8 Close()\n"
      "  *:* Close      | 0x7:0x8 Close()\n";
  EXPECT_EQ(r.message(), expected);
}
}  // namespace
