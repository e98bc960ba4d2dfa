/*
 * Holds one constant table giving each word-only statement its core type number, keys and
 * defaults, with a lookup by name. Turning words into bytes is separate and never consults the
 * table, so the caller must supply the words in the statement's key order.
 */
#include "word_unit_records.h"

namespace kobuild {
namespace {
// Both hscroll and vscroll copy this list, so a change to a default or to the order affects both.
const std::vector<WordRecordKey> kScrollKeys = {{"min", 1},  {"max", 100},     {"page", 10},
                                                {"line", 1}, {"position", 1}, {"track", 1}};
const WordRecordStatement kStatements[] = {
    {"hscroll", 17, kScrollKeys},
    {"vscroll", 18, kScrollKeys},
    {"progress", 19, {{"border", 3}, {"vertical", 0}, {"smooth", 0}, {"min", 0}, {"max", 100}, {"position", 0}}},
    {"slider", 20, {{"border", 0}, {"vertical", 0}, {"ticks", 2}, {"tick-frequency", 1}, {"show-selection", 0},
                    {"selection-start", 0}, {"selection-length", 0}, {"page", 5}, {"line", 1}, {"min", 1},
                    {"max", 10}, {"position", 1}}},
    {"spin", 30, {{"orientation", 1}, {"hot-track", 0}}},
    {"timer", 32, {{"period", 0}}},
    {"udp", 36, {{"port", 19730}}},
    {"client", 37, {}},
    {"server", 38, {{"port", 19730}}},
    {"nprovider", 43, {{"rows", 0}, {"cols", 0}}},
};
}  // namespace

std::span<const WordRecordStatement> WordRecordStatements() { return kStatements; }

// The match is exact, case included. The pointer leads into the static table, so nobody frees it.
const WordRecordStatement* FindWordRecordStatement(const std::string& statement) {
  for (const WordRecordStatement& s : kStatements)
    if (statement == s.statement) return &s;
  return nullptr;
}

// No count is written: two words give 12 bytes, and an empty list just the 4-byte version.
Bytes WordRecordBytes(const std::vector<int32_t>& words) {
  ByteWriter w;
  w.u32(1);
  for (int32_t v : words) w.i32(v);
  return w.take();
}

}  // namespace kobuild
