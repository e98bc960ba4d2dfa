// The flag word of a table cell: text position, lines, diagonals, face, the
// kind of its data, merging, input type, password and read-only. These bits
// are stored in table files and cell blocks, so their values are fixed.
#pragma once
#include <cstdint>

// Text position 1-9 (0 acts as 1); picture cells also 10-14 (stretched,
// fitted never enlarged, fitted, tiled, tiled at the fitted size).
constexpr uint32_t CELL_ALIGN_MASK = 0xF;

constexpr uint32_t CELL_LINE_LEFT = 0x10;
constexpr uint32_t CELL_LINE_TOP = 0x20;
constexpr uint32_t CELL_LINE_RIGHT = 0x40;
constexpr uint32_t CELL_LINE_BOTTOM = 0x80;
constexpr uint32_t CELL_LINE_MASK = 0xF0;

constexpr uint32_t CELL_DIAGONAL = 0x100;
constexpr uint32_t CELL_DIAGONAL_SPLIT = 0x200;
constexpr uint32_t CELL_DIAGONAL_CROSS = 0x400;

constexpr uint32_t CELL_BOLD = 0x800;
constexpr uint32_t CELL_ITALIC = 0x1000;
constexpr uint32_t CELL_UNDERLINE = 0x2000;
constexpr uint32_t CELL_STRIKEOUT = 0x4000;

constexpr uint32_t CELL_KIND_PICTURE_DATA = 0x8000;
constexpr uint32_t CELL_KIND_BINARY = 0x10000;
constexpr uint32_t CELL_KIND_PICTURE_FILE = 0x20000;
// The cell holds bytes, not text.
constexpr uint32_t CELL_DATA_KINDS = CELL_KIND_PICTURE_DATA | CELL_KIND_BINARY;
constexpr uint32_t CELL_KIND_MASK = CELL_DATA_KINDS | CELL_KIND_PICTURE_FILE;

constexpr uint32_t CELL_MERGE_LEFT = 0x40000;
constexpr uint32_t CELL_MERGE_UP = 0x80000;
constexpr uint32_t CELL_MERGE_RIGHT = 0x100000;
constexpr uint32_t CELL_MERGE_DOWN = 0x200000;
constexpr uint32_t CELL_MERGE_MASK = 0x3C0000;
constexpr uint32_t CELL_MERGE_ACROSS = CELL_MERGE_LEFT | CELL_MERGE_RIGHT;  // 0x140000
constexpr uint32_t CELL_MERGE_ALONG = CELL_MERGE_UP | CELL_MERGE_DOWN;      // 0x280000

// Input type n * 0x400000; 0 is free text.
constexpr uint32_t CELL_INPUT_MASK = 0x3C00000;
constexpr uint32_t CELL_INPUT_UNIT = 0x400000;
constexpr uint32_t CELL_INPUT_BYTE = 1 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_SHORT = 2 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_INT = 3 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_INT64 = 4 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_FLOAT = 5 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_DOUBLE = 6 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_BOOL = 7 * CELL_INPUT_UNIT;
constexpr uint32_t CELL_INPUT_DATETIME = 8 * CELL_INPUT_UNIT;

constexpr uint32_t CELL_PASSWORD = 0x4000000;
constexpr uint32_t CELL_READONLY = 0x8000000;
