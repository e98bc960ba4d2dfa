// The value types of a unit property (the PropertyInfo type word) and, in one
// table, the kind of each: the kind alone decides how the runtime converts
// between a program value and the unit's two-word value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

enum PropertyType : uint16_t {
  PROP_TYPE_INT_ALT = 1000,  // a second code for an int
  PROP_TYPE_INT = 1001,
  PROP_TYPE_WORD_PAIR = 1002,  // an 8-byte value
  PROP_TYPE_BOOL = 1003,
  PROP_TYPE_DATETIME = 1004,
  PROP_TYPE_TEXT = 1005,
  PROP_TYPE_CHOICE = 1006,
  PROP_TYPE_TEXT_ALT1 = 1007,
  PROP_TYPE_TEXT_ALT2 = 1008,
  PROP_TYPE_PICTURE = 1009,
  PROP_TYPE_ICON = 1010,
  PROP_TYPE_CURSOR = 1011,
  PROP_TYPE_SOUND = 1012,
  PROP_TYPE_FONT = 1013,
  PROP_TYPE_COLOR = 1014,
  PROP_TYPE_COLOR_OR_NONE = 1015,
  PROP_TYPE_FILENAME = 1016,
  PROP_TYPE_BACKCOLOR = 1017,
  PROP_TYPE_DATA_SOURCE = 1018,
  PROP_TYPE_TEXT_ALT3 = 1019,
  PROP_TYPE_DATA_COLUMN = 1020,
  PROP_TYPE_TEXT_ALT4 = 1021,
  PROP_TYPE_TEXT_ALT5 = 1022,
  PROP_TYPE_BYTES_ALT = 1023,
  PROP_TYPE_BLOB = 1024,
};

enum class PropertyKind : uint8_t {
  None,      // an unknown type: reads give 0, writes hand the unit 0 and 0
  Word,      // the first word
  TwoWords,  // both words
  Bool,      // 0 or 1
  Choice,    // an index; a negative one is written as 0
  Bytes,     // bytes and length, as a byte set
  Cursor,    // as Bytes, with the first dword a cursor id (unit) or pointer number (program)
  Text,      // a text
  Font,      // a LOGFONTA, read and written by sub-field
};

struct PropertyTypeRow {
  PropertyType type;
  PropertyKind kind;
};

// Every type from PROP_TYPE_INT_ALT on, in code order.
inline constexpr PropertyTypeRow kPropertyTypes[] = {
    {PROP_TYPE_INT_ALT, PropertyKind::Word},
    {PROP_TYPE_INT, PropertyKind::Word},
    {PROP_TYPE_WORD_PAIR, PropertyKind::TwoWords},
    {PROP_TYPE_BOOL, PropertyKind::Bool},
    {PROP_TYPE_DATETIME, PropertyKind::TwoWords},
    {PROP_TYPE_TEXT, PropertyKind::Text},
    {PROP_TYPE_CHOICE, PropertyKind::Choice},
    {PROP_TYPE_TEXT_ALT1, PropertyKind::Text},
    {PROP_TYPE_TEXT_ALT2, PropertyKind::Text},
    {PROP_TYPE_PICTURE, PropertyKind::Bytes},
    {PROP_TYPE_ICON, PropertyKind::Bytes},
    {PROP_TYPE_CURSOR, PropertyKind::Cursor},
    {PROP_TYPE_SOUND, PropertyKind::Bytes},
    {PROP_TYPE_FONT, PropertyKind::Font},
    {PROP_TYPE_COLOR, PropertyKind::Word},
    {PROP_TYPE_COLOR_OR_NONE, PropertyKind::Word},
    {PROP_TYPE_FILENAME, PropertyKind::Text},
    {PROP_TYPE_BACKCOLOR, PropertyKind::Word},
    {PROP_TYPE_DATA_SOURCE, PropertyKind::Text},
    {PROP_TYPE_TEXT_ALT3, PropertyKind::Text},
    {PROP_TYPE_DATA_COLUMN, PropertyKind::Text},
    {PROP_TYPE_TEXT_ALT4, PropertyKind::Text},
    {PROP_TYPE_TEXT_ALT5, PropertyKind::Text},
    {PROP_TYPE_BYTES_ALT, PropertyKind::Bytes},
    {PROP_TYPE_BLOB, PropertyKind::Bytes},
};

constexpr bool PropertyTypesInCodeOrder() {
  for (size_t i = 0; i < std::size(kPropertyTypes); ++i)
    if (kPropertyTypes[i].type != PROP_TYPE_INT_ALT + static_cast<int>(i)) return false;
  return true;
}
static_assert(PropertyTypesInCodeOrder() && std::size(kPropertyTypes) == PROP_TYPE_BLOB - PROP_TYPE_INT_ALT + 1);

constexpr PropertyKind PropertyKindOf(int type) {
  int at = type - PROP_TYPE_INT_ALT;
  return at >= 0 && at < static_cast<int>(std::size(kPropertyTypes)) ? kPropertyTypes[at].kind : PropertyKind::None;
}
