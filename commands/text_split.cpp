// Splitting text at a delimiter into an array of texts. The delimiter is
// matched only on character starts, case-sensitively.
#include <cstring>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "runtime_values.h"
#include "text_array.h"
#include "text_find.h"
#include "text_scan.h"

using namespace cmdargs;
using textcmd::FindForward;

// Cuts the text from left to right, each piece running from the end of one delimiter to the start
// of the next, and returns the pieces as one array. An empty text or a limit of 0 gives an empty
// array.
extern "C" void __cdecl CmdSplit(ValueSlot* result, int argc, ValueSlot* args) {
  auto* text = reinterpret_cast<const uint8_t*>(ArgText(argc, args, 0));
  const char* delimiter = ArgText(argc, args, 1, ",");
  int max = ArgInt(argc, args, 2, -1);
  // -1 means no limit only when the argument is left out; a given -1 becomes 0.
  if (ArgGiven(argc, args, 2) && max < 0) max = 0;
  std::vector<char*> pieces;
  int len = static_cast<int>(textcmd::TextLength(text));
  int n = static_cast<int>(std::strlen(delimiter));
  if (len == 0 || max == 0) {
    SetResultArray(result, NewTextArray(pieces));
    return;
  }
  if (n == 0) {
    pieces.push_back(AllocText(reinterpret_cast<const char*>(text)));
    SetResultArray(result, NewTextArray(pieces));
    return;
  }
  const uint8_t* end = text + len;
  const uint8_t* piece = text;
  auto* sought = reinterpret_cast<const uint8_t*>(delimiter);
  bool limitReached = false;
  while (const uint8_t* hit = FindForward(piece, end, sought, n, false)) {
    pieces.push_back(AllocTextN(reinterpret_cast<const char*>(piece), static_cast<int>(hit - piece)));
    piece = hit + n;
    if (max != -1 && --max == 0) {
      limitReached = true;
      break;
    }
  }
  // The rest is dropped once the limit is reached, and a closing delimiter adds no empty piece:
  // "a,b," gives a and b.
  if (!limitReached && piece < end)
    pieces.push_back(AllocTextN(reinterpret_cast<const char*>(piece), static_cast<int>(end - piece)));
  SetResultArray(result, NewTextArray(pieces));
}
