// Ordered records of what reached a program or a window (events raised to
// handlers, messages received) and their comparison with an expected table.
// A row may be optional; a row pins the arguments and the source only when
// its flags say so. A mismatch prints both sequences side by side, expected
// on the left, with the first differing line marked.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kotest {
// One thing that happened: its source (a window id or handle, a unit id),
// what it was (an event index or a message number) and its arguments
// (wParam and lParam for a message).
struct Step {
  uint32_t window = 0;
  uint32_t unit = 0;
  uint32_t what = 0;
  std::vector<uint32_t> args;
};

enum RowFlags : unsigned {
  kArgs = 1,      // the arguments must be these, all of them
  kFirstArg = 2,  // the first argument must be this one (a message's wParam)
  kSource = 4,    // the window and the unit must be these
  kOptional = 8,  // may be missing
};

// One row of an expected table: {what}, {what, flags, {args}}, {what, flags, {args}, window, unit}.
struct Row {
  uint32_t what = 0;
  unsigned flags = 0;
  std::vector<uint32_t> args;
  uint32_t window = 0;
  uint32_t unit = 0;
};

// Names what a step was (an event's or a message's name) for the printout.
using Namer = std::function<std::string(uint32_t)>;

class Sequence {
public:
  explicit Sequence(Namer names = nullptr) : m_names(std::move(names)) {}

  void Add(Step step) { m_steps.push_back(std::move(step)); }
  void Add(uint32_t window, uint32_t unit, uint32_t what, std::vector<uint32_t> args = {}) {
    m_steps.push_back({window, unit, what, std::move(args)});
  }
  void Clear() { m_steps.clear(); }
  const std::vector<Step>& steps() const { return m_steps; }
  bool empty() const { return m_steps.empty(); }
  const Namer& names() const { return m_names; }
  void SetNames(Namer names) { m_names = std::move(names); }

  // The steps that are one of these, in order: the system may add others in between.
  Sequence Only(std::initializer_list<uint32_t> whats) const {
    Sequence out(m_names);
    for (const Step& s : m_steps)
      if (std::find(whats.begin(), whats.end(), s.what) != whats.end()) out.m_steps.push_back(s);
    return out;
  }
  // The steps from this source.
  Sequence From(uint32_t window, uint32_t unit = 0) const {
    Sequence out(m_names);
    for (const Step& s : m_steps)
      if (s.window == window && s.unit == unit) out.m_steps.push_back(s);
    return out;
  }
  // How many steps are `what` (with that first argument, when given).
  int Count(uint32_t what) const { return CountIf([&](const Step& s) { return s.what == what; }); }
  int Count(uint32_t what, uint32_t firstArg) const {
    return CountIf([&](const Step& s) { return s.what == what && !s.args.empty() && s.args[0] == firstArg; });
  }
  template <typename Pred>
  int CountIf(Pred pred) const {
    return static_cast<int>(std::count_if(m_steps.begin(), m_steps.end(), pred));
  }

private:
  std::vector<Step> m_steps;
  Namer m_names;
};

// Every row that names no source of its own marked as coming from this one.
inline std::vector<Row> FromSource(uint32_t window, uint32_t unit, std::vector<Row> rows) {
  for (Row& r : rows) {
    if (r.flags & kSource) continue;
    r.flags |= kSource;
    r.window = window;
    r.unit = unit;
  }
  return rows;
}

namespace sequence_detail {
inline bool Fits(const Row& r, const Step& s) {
  if (r.what != s.what) return false;
  if ((r.flags & kArgs) && r.args != s.args) return false;
  if ((r.flags & kFirstArg) && (s.args.empty() || r.args.empty() || r.args[0] != s.args[0])) return false;
  if ((r.flags & kSource) && (r.window != s.window || r.unit != s.unit)) return false;
  return true;
}

inline std::string Hex(uint32_t v) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << v;
  return out.str();
}

// Small numbers in decimal, handles and bit sets in hex.
inline std::string Number(uint32_t v) { return v < 10000 ? std::to_string(v) : Hex(v); }

inline std::string Args(const std::vector<uint32_t>& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + Number(args[i]);
  return out + ")";
}

inline std::string Name(const Namer& names, uint32_t what) {
  std::string name = names ? names(what) : "";
  return name.empty() ? std::to_string(static_cast<int32_t>(what)) : name;
}

inline std::string Text(const Step& s, const Namer& names) {
  return Hex(s.window) + ":" + Hex(s.unit) + " " + Name(names, s.what) + Args(s.args);
}

inline std::string Text(const Row& r, const Namer& names) {
  std::string out = (r.flags & kSource) ? Hex(r.window) + ":" + Hex(r.unit) + " " : "*:* ";
  out += Name(names, r.what);
  if (r.flags & kArgs) out += Args(r.args);
  if (r.flags & kFirstArg) out += "(" + (r.args.empty() ? std::string("?") : Number(r.args[0])) + ", *)";
  if (r.flags & kOptional) out += " optional";
  return out;
}
}  // namespace sequence_detail

// Whether `actual` follows the table: rows in order, optional rows left out
// where that lets the rest match, nothing before, between or after them.
inline testing::AssertionResult Matches(const std::vector<Row>& expected, const Sequence& actual) {
  using namespace sequence_detail;
  const std::vector<Step>& steps = actual.steps();
  const size_t rows = expected.size(), count = steps.size();
  // fits[i][j]: rows from i on match steps from j on.
  std::vector<std::vector<char>> fits(rows + 1, std::vector<char>(count + 1, 0));
  fits[rows][count] = 1;
  for (size_t i = rows; i-- > 0;)
    for (size_t j = count + 1; j-- > 0;)
      fits[i][j] = (j < count && Fits(expected[i], steps[j]) && fits[i + 1][j + 1]) ||
                   ((expected[i].flags & kOptional) && fits[i + 1][j]);
  if (fits[0][0]) return testing::AssertionSuccess();

  // The longest agreeing start, then the rest pair by pair.
  std::vector<std::pair<std::string, std::string>> lines;
  size_t i = 0, j = 0, marked = 0;
  bool apart = false;
  while (i < rows || j < count) {
    if (!apart && i < rows && j < count && Fits(expected[i], steps[j])) {
      lines.emplace_back(Text(expected[i++], actual.names()), Text(steps[j++], actual.names()));
    } else if (!apart && i < rows && (expected[i].flags & kOptional)) {
      lines.emplace_back(Text(expected[i++], actual.names()), "");
    } else {
      if (!apart) marked = lines.size();
      apart = true;
      lines.emplace_back(i < rows ? Text(expected[i++], actual.names()) : "",
                         j < count ? Text(steps[j++], actual.names()) : "");
    }
  }
  size_t width = 8;
  for (const auto& line : lines) width = std::max(width, line.first.size());
  std::ostringstream out;
  out << "the sequence differs from the table\n  " << std::string("expected").append(width - 8, ' ') << " | actual\n";
  for (size_t n = 0; n < lines.size(); ++n)
    out << (n == marked ? "> " : "  ") << lines[n].first << std::string(width - lines[n].first.size(), ' ') << " | "
        << lines[n].second << "\n";
  return testing::AssertionFailure() << out.str();
}
}  // namespace kotest
