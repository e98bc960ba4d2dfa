/*
 * Reads KEY VALUE pairs into a record by way of a statement's key table. ReadKeys finds the row
 * for each key, ReadValue consumes the tokens its kind needs (two for a file, one otherwise), and
 * the row's set stores the result. Pairs may come in any order, and a repeated key calls set
 * again. The code after each in.fail relies on it not returning.
 */
#include "key_reading.h"

#include <algorithm>

#include "date_unit_properties.h"

namespace kobuild {
namespace {

// The value of the row's key at t[at], moving at past it.
KeyValue ReadValue(const KeyRow& row, std::span<const Token> t, size_t& at, ValueReader& in) {
  const Token& v = t[at++];
  const std::string key(row.name);
  switch (row.kind) {
    case KeyKind::number: {
      uint32_t n = in.number(v);
      // Compared as signed, so a limit may be negative: 0xFFFFFFFF counts as -1.
      if (row.range) {
        auto [lowest, highest] = *row.range;
        std::string range = std::to_string(lowest) + "-" + std::to_string(highest);
        if (static_cast<int32_t>(n) < lowest || static_cast<int32_t>(n) > highest)
          in.fail(key + " is " + range + "; " + v.text + " is not within " + range);
      }
      return n;
    }
    case KeyKind::colour: return in.number(v);
    case KeyKind::text: return in.text(v);
    case KeyKind::file:
      if (v.quoted || v.text != "file" || at >= t.size()) in.fail(key + " takes file \"PATH\"");
      return in.file(in.text(t[at++]));
    case KeyKind::date: {
      std::optional<double> date = ParseDateText(in.text(v));
      if (!date) in.fail("not a date (\"YYYY-MM-DD\"): " + v.text);
      return *date;
    }
    case KeyKind::drive: {
      const std::string& letter = in.text(v);
      // Clearing bit 0x20 makes a lower-case letter upper-case: 'c' (0x63) becomes 'C' (0x43). A
      // text of another length becomes 0, which the range check rejects.
      char c = letter.size() == 1 ? static_cast<char>(letter[0] & ~0x20) : 0;
      if (c < 'A' || c > 'Z') in.fail(key + ": one letter, not \"" + letter + "\"");
      return static_cast<uint32_t>(c);
    }
    case KeyKind::texts: {
      // The text is GBK by now: a "|" can be the second byte of a character.
      const std::string& all = in.text(v);
      std::vector<std::string> items;
      // An empty text is no items, whereas "a|" is two, the second empty.
      if (all.empty()) return items;
      items.emplace_back();
      for (size_t i = 0; i < all.size(); ++i) {
        auto byte = static_cast<unsigned char>(all[i]);
        if (byte == '|') {
          items.emplace_back();
        } else if (byte >= 0x81 && byte <= 0xFE && i + 1 < all.size()) {
          // Copies both bytes and skips the second, so C4 7C stays one character.
          items.back() += all.substr(i++, 2);
        } else {
          items.back() += all[i];
        }
      }
      return items;
    }
  }
  return {};  // every kind is handled above
}

}  // namespace

void ReadKeys(const UnitStatement& statement, std::span<const Token> t, ValueReader& in, std::any& record) {
  const std::string op(statement.name);
  for (size_t at = 0; at < t.size();) {
    const Token& key = t[at];
    auto row = std::find_if(statement.keys.begin(), statement.keys.end(),
                            [&](const KeyRow& k) { return !key.quoted && k.name == key.text; });
    if (row == statement.keys.end())
      in.fail("unknown " + op + " property " + key.text + " (" + KeyList(statement) + ")");
    // Steps onto the value, so ReadValue starts at a token that exists.
    if (++at == t.size()) in.fail("expected: " + op + " KEY VALUE [KEY VALUE ...]; " + key.text + " has no value");
    row->set(record, ReadValue(*row, t, at, in));
  }
}

}  // namespace kobuild
