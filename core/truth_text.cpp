#include "truth_text.h"

#include "cstring.h"

namespace {
// The pinyin spellings are those users type for 真 and its near forms.
constexpr const char* kTruthWords[] = {"1", "真", "true", "t", "zheng", "zhen", "zeng", "zen", "z"};
}  // namespace

int IsTrueText(const char* text) {
  if (!text) return 0;
  const CString value(text);
  for (const char* word : kTruthWords)
    if (value.CompareNoCase(word) == 0) return 1;
  return 0;
}

const char* FormatBool(int value) { return value == 1 ? "真" : "假"; }
