// One key of a unit statement: its name, the kind of value it takes and the
// field of the unit's record that the value sets. The kinds: a number
// (optionally held to a range), a colour, a quoted text, the bytes of
// file "PATH", a quoted date "YYYY-MM-DD" ("" is not set), a quoted drive
// letter and a list of texts, one quoted text with the items separated by
// "|" ("" is the empty list).
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "byte_writer.h"

namespace kobuild {

enum class KeyKind { number, colour, text, file, date, drive, texts };

// A value as read: a number (a colour and a drive letter's code too), a
// text, a file's bytes, an OLE date or a list of texts.
using KeyValue = std::variant<uint32_t, std::string, Bytes, double, std::vector<std::string>>;

struct KeyRow {
  std::string_view name;
  KeyKind kind;
  std::optional<std::pair<int32_t, int32_t>> range;  // a number's lowest and highest
  std::function<void(std::any& record, KeyValue value)> set;
};

namespace keys_detail {
// Stores a value in one field of a record of type P: numbers convert to
// the field's own number type.
template <class P, class F>
std::function<void(std::any&, KeyValue)> Setter(F P::*field) {
  return [field](std::any& record, KeyValue value) {
    F& out = std::any_cast<P&>(record).*field;
    if constexpr (std::is_arithmetic_v<F>) {
      std::visit(
          [&](const auto& v) {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) out = static_cast<F>(v);
          },
          value);
    } else {
      out = std::get<F>(std::move(value));
    }
  };
}
}  // namespace keys_detail

// A number; a double field takes it as a whole number (days, say).
template <class P, class F>
KeyRow Number(std::string_view name, F P::*field) {
  static_assert(std::is_same_v<F, int32_t> || std::is_same_v<F, double>);
  return {name, KeyKind::number, std::nullopt, keys_detail::Setter(field)};
}
// A number from lowest to highest.
template <class P>
KeyRow Within(std::string_view name, int32_t P::*field, int32_t lowest, int32_t highest) {
  return {name, KeyKind::number, std::pair{lowest, highest}, keys_detail::Setter(field)};
}
// A number from 0 to highest.
template <class P>
KeyRow Choice(std::string_view name, int32_t P::*field, int32_t highest) {
  return Within(name, field, 0, highest);
}
template <class P>
KeyRow Colour(std::string_view name, uint32_t P::*field) {
  return {name, KeyKind::colour, std::nullopt, keys_detail::Setter(field)};
}
template <class P>
KeyRow Text(std::string_view name, std::string P::*field) {
  return {name, KeyKind::text, std::nullopt, keys_detail::Setter(field)};
}
template <class P>
KeyRow File(std::string_view name, Bytes P::*field) {
  return {name, KeyKind::file, std::nullopt, keys_detail::Setter(field)};
}
template <class P>
KeyRow Date(std::string_view name, double P::*field) {
  return {name, KeyKind::date, std::nullopt, keys_detail::Setter(field)};
}
template <class P>
KeyRow Texts(std::string_view name, std::vector<std::string> P::*field) {
  return {name, KeyKind::texts, std::nullopt, keys_detail::Setter(field)};
}
template <class P>
KeyRow Drive(std::string_view name, char P::*field) {
  return {name, KeyKind::drive, std::nullopt, keys_detail::Setter(field)};
}

}  // namespace kobuild
