// The numbers the language's cell commands use for a cell's content kind,
// face, input type and alignment, and the cell flag bits they stand for.
// Values outside a code's set fall back to the default the commands name.
#pragma once
#include <cstdint>

#include "cell_flags.h"

namespace cellcodes {
// Content type 1 text, 2 picture file name, 3 picture data, 4 byte set; the
// cell's kind counts from 0 (text).
constexpr int KindOfType(int type) { return type >= 2 && type <= 4 ? type - 1 : 0; }
constexpr int TypeOfKind(int kind) { return kind + 1; }

// Face: 1 bold, 2 italic, 4 underline, 8 strike-out; higher bits ignored.
constexpr uint32_t kFontMask = CELL_BOLD | CELL_ITALIC | CELL_UNDERLINE | CELL_STRIKEOUT;
constexpr int kFontShift = 11;
constexpr uint32_t FontBits(int32_t attributes) { return (static_cast<uint32_t>(attributes) & 0xF) << kFontShift; }
constexpr int FontAttributes(uint32_t flags) { return static_cast<int>((flags & kFontMask) >> kFontShift); }
static_assert(FontBits(1) == CELL_BOLD && FontBits(8) == CELL_STRIKEOUT && kFontMask == 0x7800);

// Input type 1 byte .. 8 date-time; anything else is free text (0).
constexpr uint32_t InputBits(int32_t type) {
  return type >= 1 && type <= 8 ? static_cast<uint32_t>(type) * CELL_INPUT_UNIT : 0;
}
// A file may hold any of the field's values: 9..15 are free text too.
constexpr int InputType(uint32_t flags) {
  const int type = static_cast<int>((flags & CELL_INPUT_MASK) / CELL_INPUT_UNIT);
  return type <= 8 ? type : 0;
}
static_assert(InputBits(1) == CELL_INPUT_BYTE && InputBits(8) == CELL_INPUT_DATETIME);

// Alignment 2..14 as it is; 0, 15 and anything else act as 1.
constexpr uint32_t AlignBits(int32_t mode) { return mode >= 2 && mode <= 14 ? static_cast<uint32_t>(mode) : 1; }
constexpr int AlignMode(uint32_t flags) {
  return static_cast<int>(AlignBits(static_cast<int32_t>(flags & CELL_ALIGN_MASK)));
}

// Lines of a range, as the line commands' mask names them: 1 left, 2 top,
// 4 right, 8 bottom edge, 16 and 32 the inner horizontal and vertical lines,
// 64, 128, 256 the diagonals of the range's first cell.
constexpr int kLineMask = 0x1FF;
constexpr int kAllEdges = 15;
// The flags a single cell carries for the mask's edge and diagonal bits
// (the inner lines have no flag of their own).
constexpr uint32_t CellLineFlags(int mask) {
  uint32_t flags = 0;
  if (mask & 0x1) flags |= CELL_LINE_LEFT;
  if (mask & 0x2) flags |= CELL_LINE_TOP;
  if (mask & 0x4) flags |= CELL_LINE_RIGHT;
  if (mask & 0x8) flags |= CELL_LINE_BOTTOM;
  if (mask & 0x40) flags |= CELL_DIAGONAL;
  if (mask & 0x80) flags |= CELL_DIAGONAL_SPLIT;
  if (mask & 0x100) flags |= CELL_DIAGONAL_CROSS;
  return flags;
}
static_assert(CellLineFlags(kAllEdges) == CELL_LINE_MASK);

// Merge directions 1 left, 2 up, 3 right, 4 down; any other none.
constexpr uint32_t MergeFlag(int32_t direction) {
  switch (direction) {
    case 1: return CELL_MERGE_LEFT;
    case 2: return CELL_MERGE_UP;
    case 3: return CELL_MERGE_RIGHT;
    case 4: return CELL_MERGE_DOWN;
    default: return 0;
  }
}
}  // namespace cellcodes
