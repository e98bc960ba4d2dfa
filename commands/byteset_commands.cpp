// Commands on byte sets: length, cutting, searching, replacing, repeating,
// zero-filled sets and splitting. Every position is a byte: unlike the text
// commands nothing here steps over two-byte characters.
#include <cstdint>
#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "helper_table.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace {

void SetBufferResult(ValueSlot* result, const CByteBuffer& buffer) {
  SetResultBytesCopy(result, buffer.GetData(), buffer.GetSize());
}

// The 0-based offset of the first occurrence of `sought` in data[from, end),
// -1 when none lies wholly inside. With `last` set, the last occurrence.
int FindBytes(const uint8_t* data, int from, int end, Bytes sought, bool last) {
  // The sought bytes must not be empty, since their first byte is read to find candidates;
  // FindCommand checks this before calling.
  int found = -1;
  int pos = from;
  while (pos < end) {
    const auto* hit = static_cast<const uint8_t*>(std::memchr(data + pos, sought.data[0], end - pos));
    if (!hit) break;
    int at = static_cast<int>(hit - data);
    // Later candidates would have even less room, so the search can stop here. The test also keeps
    // memcmp inside the range.
    if (end - at < sought.size) break;
    if (std::memcmp(hit, sought.data, sought.size) == 0) {
      if (!last) return at;
      found = at;
    }
    // Moves one byte past the candidate, even after a match, so overlapping occurrences count.
    // Seeking AA AA in AA AA AA with `last` set finds offset 0, then 1, and returns 1.
    pos = at + 1;
  }
  return found;
}

// Shared by InBin (forward from a start) and InBinRev (backward within a limit).
void FindCommand(ValueSlot* result, int argc, ValueSlot* args, bool reverse) {
  // Offsets are 0-based inside and the answer is 1-based, with -1 for no match. Without a third
  // argument the whole set is searched.
  Bytes set = ArgBytes(argc, args, 0);
  Bytes sought = ArgBytes(argc, args, 1);
  int from = 0;
  int end = set.size;
  if (ArgGiven(argc, args, 2)) {
    int third = ArgInt(argc, args, 2);
    // With a limit of 4, a two-byte match at offset 2 counts and answers 3, while one at offset 3
    // does not.
    if (reverse) {
      // The limit itself, so an occurrence must end within the first `limit` bytes.
      if (third < end) end = third < 0 ? 0 : third;
    } else {
      int start = third - 1 < 0 ? 0 : third - 1;
      // A start past the last byte empties the range, so the size test below fails and the answer
      // stays -1.
      if (start < set.size)
        from = start;
      else
        end = from = 0;
    }
  }
  int answer = -1;
  if (sought.size > 0 && end - from >= sought.size) {
    int at = FindBytes(set.data, from, end, sought, reverse);
    if (at >= 0) answer = at + 1;
  }
  SetResultInt(result, answer);
}

// A one-dimensional array of new byte sets, owned by the caller.
void SetPieceArray(ValueSlot* result, const std::vector<Bytes>& pieces) {
  // The pieces only point into the source set; the bytes are copied here. The block holds the
  // dimension count, the element count and one 4-byte pointer per piece, so three pieces take 20
  // bytes and none still gives an 8-byte array.
  int count = static_cast<int>(pieces.size());
  auto* array = static_cast<int32_t*>(HelperAlloc(8 + 4 * count));
  array[0] = 1;
  array[1] = count;
  for (int i = 0; i < count; ++i) {
    uint8_t* piece = AllocByteSet(pieces[i].data, pieces[i].size);
    std::memcpy(&array[2 + i], &piece, 4);
  }
  SetResultArray(result, array);
}

}  // namespace

extern "C" void __cdecl CmdBinLen(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, ArgBytes(argc, args, 0).size);
}

extern "C" void __cdecl CmdBinLeft(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  int n = ArgInt(argc, args, 1);
  if (n <= 0) return;
  SetResultBytesCopy(result, set.data, n < set.size ? n : set.size);
}

extern "C" void __cdecl CmdBinRight(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  int n = ArgInt(argc, args, 1);
  if (n <= 0) return;
  // Clamped before the subtraction below, which would otherwise point in front of the data. Two
  // bytes from a set of five start at offset 3.
  if (n > set.size) n = set.size;
  SetResultBytesCopy(result, set.data + (set.size - n), n);
}

extern "C" void __cdecl CmdBinMid(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  int start = ArgInt(argc, args, 1, 1) - 1;
  int n = ArgInt(argc, args, 2);
  if (start < 0) start = 0;
  if (start >= set.size || n <= 0) return;
  // Compares with what is left instead of adding start and n, which could overflow. From ten
  // bytes, position 4 with length 100 gives start 3 and n 7.
  if (n > set.size - start) n = set.size - start;
  SetResultBytesCopy(result, set.data + start, n);
}

extern "C" void __cdecl CmdInBin(ValueSlot* result, int argc, ValueSlot* args) {
  FindCommand(result, argc, args, false);
}

extern "C" void __cdecl CmdInBinRev(ValueSlot* result, int argc, ValueSlot* args) {
  FindCommand(result, argc, args, true);
}

extern "C" void __cdecl CmdRpBin(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  int start = ArgInt(argc, args, 1) - 1;
  if (start < 0) start = 0;
  // A start past the end becomes the end itself, so the replacement is then appended.
  if (start > set.size) start = set.size;
  int count = ArgInt(argc, args, 2);
  if (count < 0) count = 0;
  // Keeps the tail length below from going negative. In a set of five, position 2 and count 3 keep
  // offset 0, replace offsets 1 to 3 and keep offset 4.
  if (count > set.size - start) count = set.size - start;
  CByteBuffer out;
  out.Append(set.data, start);
  // Without a replacement the range is only removed.
  if (ArgGiven(argc, args, 3)) {
    Bytes replacement = ArgBytes(argc, args, 3);
    out.Append(replacement.data, replacement.size);
  }
  out.Append(set.data + start + count, set.size - start - count);
  SetBufferResult(result, out);
}

extern "C" void __cdecl CmdRpSubBin(ValueSlot* result, int argc, ValueSlot* args) {
  Bytes set = ArgBytes(argc, args, 0);
  Bytes sought = ArgBytes(argc, args, 1);
  Bytes replacement = ArgBytes(argc, args, 2);
  int start = ArgInt(argc, args, 3, 1) - 1;
  if (start < 0) start = 0;
  // Omitted: -1, every occurrence; a count given below 0 replaces nothing.
  int count = -1;
  if (ArgGiven(argc, args, 4)) {
    count = ArgInt(argc, args, 4);
    if (count < 0) count = 0;
  }
  // Besides returning the set unchanged, this guarantees the loop a sought first byte to read and
  // a start inside the set.
  if (set.size == 0 || sought.size == 0 || start >= set.size || count == 0) {
    SetResultBytesCopy(result, set.data, set.size);
    return;
  }
  CByteBuffer out;
  out.Append(set.data, start);
  int pos = start;
  int replaced = 0;
  while (set.size - pos >= sought.size) {
    const auto* hit = static_cast<const uint8_t*>(std::memchr(set.data + pos, sought.data[0], set.size - pos));
    if (!hit) break;
    int at = static_cast<int>(hit - set.data);
    out.Append(set.data + pos, at - pos);
    // Everything before pos is already in the output. Each way out of the loop keeps this true,
    // because the final append copies the rest from pos.
    pos = at;
    if (set.size - at < sought.size) break;
    if (std::memcmp(hit, sought.data, sought.size) == 0) {
      out.Append(replacement.data, replacement.size);
      // Skips the whole match, so matches never overlap and the replacement is not searched again:
      // AA AA AA with AA AA replaced by BB gives BB AA.
      pos = at + sought.size;
      if (count != -1 && ++replaced == count) break;
    } else {
      // Only the first byte matched, so just that byte is copied and the search resumes right
      // after it.
      out.AppendByte(*hit);
      pos = at + 1;
    }
  }
  out.Append(set.data + pos, set.size - pos);
  SetBufferResult(result, out);
}

extern "C" void __cdecl CmdSpaceBin(ValueSlot* result, int argc, ValueSlot* args) {
  int n = ArgInt(argc, args, 0);
  // The null source asks for zero bytes instead of a copy.
  if (n > 0) SetResultBytesCopy(result, nullptr, n);
}

extern "C" void __cdecl CmdBin(ValueSlot* result, int argc, ValueSlot* args) {
  int count = ArgInt(argc, args, 0);
  Bytes set = ArgBytes(argc, args, 1);
  if (count <= 0 || set.size == 0) return;
  // A result past the 32-bit size range cannot be a byte set at all.
  if (static_cast<int64_t>(count) * set.size > INT32_MAX - 8) return;
  // The test above ensures that this product, and every offset in the copy loop, fits an int.
  uint8_t* block = AllocByteSet(nullptr, count * set.size);
  uint8_t* data = block + 8;
  for (int i = 0; i < count; ++i) std::memcpy(data + i * set.size, set.data, set.size);
  SetResultBytes(result, block);
}

extern "C" void __cdecl CmdSplitBin(ValueSlot* result, int argc, ValueSlot* args) {
  static const uint8_t kZeroByte = 0;
  Bytes set = ArgBytes(argc, args, 0);
  Bytes delimiter = ArgBytes(argc, args, 1, {&kZeroByte, 1});
  // Omitted: -1, no limit; a maximum given below 0 gives no pieces.
  int max = -1;
  if (ArgGiven(argc, args, 2)) {
    max = ArgInt(argc, args, 2);
    if (max < 0) max = 0;
  }
  std::vector<Bytes> pieces;
  if (set.size > 0 && max != 0) {
    // An empty delimiter would match everywhere without advancing the loop below, so the whole set
    // becomes the single piece.
    if (delimiter.size == 0) {
      pieces.push_back(set);
    } else {
      int pieceStart = 0;
      bool limited = false;
      for (int i = 0; i < set.size;) {
        if (set.size - i >= delimiter.size && std::memcmp(set.data + i, delimiter.data, delimiter.size) == 0) {
          // Two delimiters in a row give an empty piece between them.
          pieces.push_back({set.data + pieceStart, i - pieceStart});
          i += delimiter.size;
          pieceStart = i;
          // Reaching the maximum drops the remainder instead of joining it to the last piece:
          // a,b,c split at the comma with a maximum of 2 gives a and b.
          if (max != -1 && static_cast<int>(pieces.size()) == max) {
            limited = true;
            break;
          }
        } else {
          ++i;
        }
      }
      // A delimiter at the very end adds no empty last piece, so "a,b," gives a and b.
      if (!limited && pieceStart < set.size) pieces.push_back({set.data + pieceStart, set.size - pieceStart});
    }
  }
  // Reached on every path, so an empty set or a maximum of 0 answers an array with no elements.
  SetPieceArray(result, pieces);
}
