// Property tables: each unit declares its own properties once, one row per
// property in index order (property number less 8), and the generic
// services below read that table: UNIT_SET_PROPERTY, UNIT_GET_PROPERTY,
// UNIT_CONVERT_TEXTS and the unit's interface function.
//
// A row names the property's PROP_TYPE_ code (checked against the core's
// rows of the type when the unit compiles), the record's field, the highest
// value a choice or a bounded number may take, the step that applies a new
// value to the live unit, and whether a change needs a new window (any
// value, or only one other than the stored one). The kind
// of the type (core/property_types.h) decides how the value is stored and
// answered:
//   Word, Bool    the first word as it comes (a bounded word is clamped)
//   Choice        the first word clamped into 0..highest
//   TwoWords      both words (an 8-byte field)
//   Text          a copy of the text; answered as the record's own text
//   Bytes, Cursor the bytes; answered as pointer and length (null when empty).
//                 A Bytes field that is a CStringArray is an item list
//                 (units/item_list.h): answered from the unit's
//                 m_itemListAnswer, and its texts are converted
//   Font          as Bytes (its size bounded as when a record loads), then the
//                 unit's font is made again and given to the window
// Texts and font faces are the ones UNIT_CONVERT_TEXTS converts, in table order.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "byte_buffer.h"
#include "core_type_properties.h"
#include "item_list.h"
#include "cstring.h"
#include "property_types.h"
#include "unit_common.h"
#include "unit_contract.h"
#include "unit_props.h"
#include "unit_services_common.h"
#include "unit_support.h"
#include "unit_wnd.h"

namespace unitprops {
template <class T>
struct MemberOf;
template <class Class, class Field>
struct MemberOf<Field Class::*> {
  using ClassType = Class;
  using FieldType = Field;
};

template <auto Member>
void* FieldOf(CUnitProps& props) {
  using Props = typename MemberOf<decltype(Member)>::ClassType;
  return &(static_cast<Props&>(props).*Member);
}

// Whether a field of this C++ type can hold a value of this kind.
template <class Field>
constexpr bool FieldHolds(PropertyKind kind) {
  switch (kind) {
    case PropertyKind::Word:
    case PropertyKind::Bool:
    case PropertyKind::Choice: return sizeof(Field) == 4 && std::is_integral_v<Field>;
    case PropertyKind::TwoWords: return sizeof(Field) == 8;
    case PropertyKind::Text: return std::is_same_v<Field, CString>;
    case PropertyKind::Bytes: return std::is_same_v<Field, CByteBuffer> || std::is_same_v<Field, CStringArray>;
    case PropertyKind::Cursor:
    case PropertyKind::Font: return std::is_same_v<Field, CByteBuffer>;
    default: return false;
  }
}
}  // namespace unitprops

template <class Unit>
struct UnitProperty {
  uint16_t type = 0;  // PROP_TYPE_
  void* (*field)(CUnitProps&) = nullptr;
  int highest = -1;  // choices and bounded words: the highest value stored (a negative value is 0)
  bool recreates = false;  // the window cannot take the change in place
  bool recreatesWhenChanged = false;  // only a value other than the stored one needs a new window
  bool itemList = false;  // a Bytes value held as a CStringArray in the item-list format
  bool readOnly = false;  // the program only reads it: setting it changes nothing
  void (*before)(Unit& unit) = nullptr;  // before the value is stored
  void (*apply)(Unit& unit, HWND live) = nullptr;  // after; live is null while there is no window
  void (*read)(const Unit& unit, PropertyValue* value) = nullptr;  // answers live state instead of the record

  constexpr PropertyKind Kind() const { return PropertyKindOf(type); }
  constexpr UnitProperty Highest(int value) const {
    UnitProperty row = *this;
    row.highest = value;
    return row;
  }
  constexpr UnitProperty Recreates() const {
    UnitProperty row = *this;
    row.recreates = true;
    return row;
  }
  constexpr UnitProperty RecreatesWhenChanged() const {
    UnitProperty row = *this;
    row.recreatesWhenChanged = true;
    return row;
  }
  constexpr UnitProperty ReadOnly() const {
    UnitProperty row = *this;
    row.readOnly = true;
    return row;
  }
  constexpr UnitProperty Before(void (*step)(Unit&)) const {
    UnitProperty row = *this;
    row.before = step;
    return row;
  }
  constexpr UnitProperty Then(void (*step)(Unit&, HWND)) const {
    UnitProperty row = *this;
    row.apply = step;
    return row;
  }
  constexpr UnitProperty ReadsLive(void (*step)(const Unit&, PropertyValue*)) const {
    UnitProperty row = *this;
    row.read = step;
    return row;
  }
};

// The step of a unit's border property: the system border on the live window.
template <class Unit>
void ApplyBorderStyle(Unit& unit, HWND live) {
  if (live) SetBorderStyle(live, unit.m_props.m_border);
}

// One row: the property's type and the record's field that holds it.
template <class Unit, uint16_t Type, auto Member>
constexpr UnitProperty<Unit> Prop() {
  using Field = typename unitprops::MemberOf<decltype(Member)>::FieldType;
  static_assert(unitprops::FieldHolds<Field>(PropertyKindOf(Type)), "the field cannot hold a value of this type");
  static_assert(std::is_base_of_v<typename unitprops::MemberOf<decltype(Member)>::ClassType,
                                  typename Unit::PropsType>,
                "the field belongs to another record");
  UnitProperty<Unit> row;
  row.type = Type;
  row.field = &unitprops::FieldOf<Member>;
  row.itemList = std::is_same_v<Field, CStringArray>;
  return row;
}

// True when the table has the core's rows of the type, type for type, and
// every choice has its highest value. A type whose unit completes the core's
// table at start-up gives the rows it adds after the core's as `later`.
template <class Row, size_t N>
constexpr bool MatchesCoreRows(const Row (&table)[N], CoreType type, OwnPropertyRows later = {nullptr, 0}) {
  const OwnPropertyRows& core = CoreOwnProperties[CoreTypeNumber(type) - 1];
  if (core.count + later.count != static_cast<int>(N)) return false;
  for (size_t i = 0; i < N; ++i) {
    int at = static_cast<int>(i);
    uint16_t expected = at < core.count ? core.rows[at].type : later.rows[at - core.count].type;
    if (table[i].type != expected) return false;
    if (table[i].Kind() == PropertyKind::Choice && table[i].highest < 0) return false;
  }
  return true;
}

template <class Row, size_t N>
constexpr bool HasTexts(const Row (&table)[N]) {
  for (const Row& row : table)
    if (row.Kind() == PropertyKind::Text || row.Kind() == PropertyKind::Font || row.itemList) return true;
  return false;
}

template <class Unit, const auto& Table>
int __stdcall UnitSetPropertyEntry(void* object, int index, const PropertyValue* value, const char** message) {
  if (message) *message = nullptr;
  Unit* unit = LiveUnitOf<Unit>(object);
  if (!unit || !value || index < 0 || index >= static_cast<int>(std::size(Table))) return 0;
  const UnitProperty<Unit>& row = Table[index];
  if (row.readOnly) return 0;
  if (row.before) row.before(*unit);
  void* field = row.field(unit->m_props);
  HWND live = unit->LiveWindow();
  bool changed = false;
  switch (row.Kind()) {
    case PropertyKind::Word:
    case PropertyKind::Bool:
    case PropertyKind::Choice: {
      uint32_t v = value->value;
      if (row.highest >= 0) v = static_cast<uint32_t>(ClampChoice(static_cast<int>(v), row.highest));
      changed = std::memcmp(field, &v, 4) != 0;
      std::memcpy(field, &v, 4);
      break;
    }
    case PropertyKind::TwoWords: std::memcpy(field, value, 8); break;
    case PropertyKind::Text: AssignText(*static_cast<CString*>(field), reinterpret_cast<const char*>(value->value)); break;
    case PropertyKind::Bytes:
    case PropertyKind::Cursor:
      if (row.itemList) ItemListFromValue(*static_cast<CStringArray*>(field), value);
      else ReplaceBytes(*static_cast<CByteBuffer*>(field), value);
      break;
    case PropertyKind::Font:
      ReplaceBytes(*static_cast<CByteBuffer*>(field), value);
      BoundFontData(*static_cast<CByteBuffer*>(field));
      ApplyUnitFont(live, &unit->m_font, *static_cast<CByteBuffer*>(field));
      break;
    default: break;
  }
  if (row.apply) row.apply(*unit, live);
  return row.recreates || (row.recreatesWhenChanged && changed) ? 1 : 0;
}

template <class Row, size_t N>
constexpr bool HasItemList(const Row (&table)[N]) {
  for (const Row& row : table)
    if (row.itemList) return true;
  return false;
}

template <class Unit, const auto& Table>
int __stdcall UnitGetPropertyEntry(void* object, int index, PropertyValue* value) {
  static_assert(!HasItemList(Table) || requires(Unit& u) { u.m_itemListAnswer; },
                "a unit with an item list keeps the list it answers in m_itemListAnswer");
  Unit* unit = LiveUnitOf<Unit>(object);
  if (!unit || !value || index < 0 || index >= static_cast<int>(std::size(Table))) return 0;
  const UnitProperty<Unit>& row = Table[index];
  value->extra = 0;
  if (row.read) {
    row.read(*unit, value);
    return 1;
  }
  void* field = row.field(unit->m_props);
  switch (row.Kind()) {
    case PropertyKind::Word:
    case PropertyKind::Bool:
    case PropertyKind::Choice: std::memcpy(&value->value, field, 4); break;
    case PropertyKind::TwoWords: std::memcpy(value, field, 8); break;
    case PropertyKind::Text: TextToValue(*static_cast<CString*>(field), value); break;
    case PropertyKind::Bytes:
      if (row.itemList) {
        // The answer stays readable until the next read of a list.
        if constexpr (requires { unit->m_itemListAnswer; }) {
          ItemListToBytes(*static_cast<CStringArray*>(field), unit->m_itemListAnswer);
          BytesToValue(unit->m_itemListAnswer, value);
        }
        break;
      }
      [[fallthrough]];
    case PropertyKind::Cursor:
    case PropertyKind::Font: BytesToValue(*static_cast<CByteBuffer*>(field), value); break;
    default: value->value = 0; break;
  }
  return 1;
}

template <class Unit, const auto& Table>
HGLOBAL __stdcall UnitConvertTextsEntry(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  using Props = typename Unit::PropsType;
  return ConvertUnitTexts<Props>(data, length, [&](Props& props) {
    if (!converter) return;
    for (const UnitProperty<Unit>& row : Table) {
      if (row.Kind() == PropertyKind::Text) ConvertText(*static_cast<CString*>(row.field(props)), converter, user);
      if (row.itemList) ConvertTextArray(*static_cast<CStringArray*>(row.field(props)), converter, user);
      if (row.Kind() == PropertyKind::Font)
        ConvertFontFace(*static_cast<CByteBuffer*>(row.field(props)), converter, user);
    }
  });
}

// The entries every unit serves; the unit's own interface function answers
// its further services first.
template <class Unit, const auto& Table>
void* UnitInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&UnitCreateEntry<Unit>);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&UnitSetPropertyEntry<Unit, Table>);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&UnitGetPropertyEntry<Unit, Table>);
    case UNIT_CONVERT_TEXTS:
      return HasTexts(Table) ? reinterpret_cast<void*>(&UnitConvertTextsEntry<Unit, Table>) : nullptr;
    default: return nullptr;
  }
}
