// Reading a kobuild description into an ImageBuilder, statement by statement.
#include "description.h"

#include "form_properties.h"
#include "key_reading.h"
#include "template_writer.h"
#include "unit_statements.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace kobuild {

namespace {

// An argument of push or mov once read. The kind tells which members count: value for number and
// id, base with value for address, label for label, reg for reg; the others keep their defaults.
struct Operand {
  enum class Kind { number, address, label, reg, id } kind = Kind::number;
  uint32_t value = 0;
  RelocBase base = RelocBase::constant;
  Label label;
  Reg reg = Reg::eax;
};

// A comma is a blank like any other, so "mov eax, 5" and "mov eax 5" give the same tokens. The
// carriage return is here for lines that end in CR LF, since run() cuts at the line feed alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// The place of a name in the list is cast straight to Reg, so the list must stay in the order of
// that enum's values. Upper and lower case are equal: "EAX" is eax.
std::optional<Reg> ParseReg(std::string_view t) {
  static const char* const names[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
  if (t.size() != 3) return std::nullopt;
  for (int i = 0; i < 8; ++i) {
    bool same = true;
    for (int k = 0; k < 3; ++k) same = same && std::tolower(static_cast<unsigned char>(t[k])) == names[i][k];
    if (same) return static_cast<Reg>(i);
  }
  return std::nullopt;
}

// Decimal or 0x hexadecimal, optionally negative, fitting in 32 bits either signed or unsigned.
std::optional<uint32_t> ParseNumber(std::string_view t) {
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  int radix = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    radix = 16;
    t.remove_prefix(2);
  }
  // At most ten digits, leading zeros included, so the sum below stays far inside 64 bits and the
  // range check after the loop sees the true value.
  if (t.empty() || t.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * radix + d;
  }
  // The two signs have different limits: -0x80000000 is the lowest value taken and 0xFFFFFFFF the
  // highest.
  if (negative ? v > 0x80000000ull : v > 0xFFFFFFFFull) return std::nullopt;
  // A negative number becomes its two's complement in 32 bits: "-1" gives 0xFFFFFFFF, and callers
  // that want a signed value cast it back.
  return static_cast<uint32_t>(negative ? 0 - v : v);
}

// A page container lists its children page by page, a 0 entry between two
// pages: the child goes at the end of its page, with empty pages before it
// when the list has fewer.
void AddToPage(std::vector<uint32_t>& children, uint32_t page, uint32_t child) {
  // Pages count from 0, and page N begins after the Nth 0 entry. With {7, 0, 9}, child 8 on page 0
  // gives {7, 8, 0, 9}; on page 2 one more 0 is added first and the result is {7, 0, 9, 0, 8}. A
  // child's id must not be 0, or it would count as a break.
  auto breaks = static_cast<uint32_t>(std::count(children.begin(), children.end(), 0u));
  for (; breaks < page; ++breaks) children.push_back(0);
  auto end = children.begin();
  for (uint32_t seen = 0; end != children.end(); ++end)
    if (*end == 0 && seen++ == page) break;
  children.insert(end, child);
}

// Letters, digits, "_" and "." are allowed, but no digit at the start, so a plain number cannot
// pass as a name.
bool IsName(std::string_view t) {
  if (t.empty() || std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  for (char c : t)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}

// Reads the text once, line by line, and fills the builder as it goes. Labels may be used before
// they are defined, so whatever needs a label's offset (window events, menu handlers, exports, the
// entry) is kept aside and settled at the end of run(). Names of texts, bytes, fields and DLL
// commands are looked up at once and must be defined before their use.
class Parser {
public:
  // The text is kept as a view, so it must outlive the parser; the file name is copied.
  Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // To be called once, as the builder is moved out at the end. The steps after the loop depend on
  // their order: the label check comes first because the templates and exports then ask for
  // offsets.
  ImageBuilder run() {
    size_t start = 0;
    while (start <= text_.size()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      statement(tokenize(text_.substr(start, end - start)));
      start = end + 1;
    }
    // The map is sorted by name, so with several undefined labels the error names the first in
    // that order, not the first in the text. The line number goes back to where the label was
    // first mentioned, since line_ is by now the last line.
    for (const auto& [name, use] : labels_)
      if (!b_.code().isBound(use.label)) {
        line_ = use.firstLine;
        fail("label " + name + " is never defined");
      }
    writeTemplates();
    for (const auto& [sub, l] : exports_) b_.exports().add(sub, CodeAt(b_.code().offsetOf(l)));
    // The entry is looked up by name here and not when its statement is read, so it may stand
    // before its label. No label is created for it: a name that occurs nowhere else is an error,
    // reported at the line of the entry statement.
    if (!entry_.empty()) {
      line_ = entryLine_;
      auto it = labels_.find(entry_);
      if (it == labels_.end() || !b_.code().isBound(it->second.label)) fail("entry label " + entry_ + " is never defined");
      b_.setEntry(it->second.label);
    }
    return std::move(b_);
  }

private:
  // The first line that mentions the name, be it a use or the definition; it is the place reported
  // when the label stays undefined.
  struct LabelUse {
    Label label;
    int firstLine;
  };

  // Window templates: records in the order they are described, each event
  // naming a code label that becomes a code offset once the code is done.
  struct PendingRecord {
    // One of three things: a menu item (item and itemHandler), a window's own record (form) or a
    // unit (statement and props). The unit member serves the last two, as a window's own record
    // also has a place, flags and events.
    uint32_t id = 0;
    bool menuItem = false;
    UnitRecordSpec unit;
    MenuItemSpec item;
    std::vector<std::pair<int32_t, Label>> events;
    Label itemHandler;
    bool isForm = false;
    FormProperties form;
    // The unit's statement and the record it fills; its bytes become the
    // property data once the description is read.
    const UnitStatement* statement = nullptr;
    // The type held here is known to the unit statement alone: its defaults() creates the value,
    // ReadKeys fills it and its bytes() turns it into property data. It must therefore change
    // together with the statement pointer.
    std::any props;
  };
  struct PendingWindow {
    uint32_t id = 0;
    std::vector<PendingRecord> records;
  };

  // Statements such as form, on, props and inside act on the record written last. The reference is
  // good until another record or window is added, as that may move the vectors.
  PendingRecord& lastRecord() {
    if (windows_.empty() || windows_.back().records.empty()) fail("no window or unit to describe yet");
    return windows_.back().records.back();
  }

  // The words from index "from" to the end are flags in free order, and a repeated word changes
  // nothing. When no words are left the given flags come back as they were.
  int32_t flagWords(const std::vector<Token>& t, size_t from, int32_t flags) {
    for (size_t i = from; i < t.size(); ++i) {
      if (t[i].text == "visible") flags |= kUnitVisible;
      else if (t[i].text == "disabled") flags |= kUnitDisabled;
      else if (t[i].text == "tabstop") flags |= kUnitTabStop;
      else fail("unknown flag " + t[i].text + " (visible, disabled, tabstop)");
    }
    return flags;
  }

  void formProperty(FormProperties& f, const std::string& key, const Token& value) {
    if (key == "caption") { f.caption = text(value); return; }
    if (key == "class") { f.className = text(value); return; }
    if (key == "help-file") { f.helpFile = text(value); return; }
    // The keys with a quoted text have returned by now, because number() refuses a quoted token.
    // The keys below share this one value; a colour such as 0xFFFFFF is cast back to unsigned.
    int32_t v = static_cast<int32_t>(number(value));
    if (key == "border") f.borderStyle = v;
    else if (key == "start") f.startState = v;
    else if (key == "colour") f.backColour = static_cast<uint32_t>(v);
    else if (key == "control-box") f.controlBox = v;
    else if (key == "max-button") f.maxButton = v;
    else if (key == "min-button") f.minButton = v;
    else if (key == "esc-closes") f.escCloses = v;
    else if (key == "enter-moves-focus") f.enterMovesFocus = v;
    else if (key == "taskbar") f.taskbarButton = v;
    else if (key == "shape") f.shape = v;
    else if (key == "topmost") f.topmost = v;
    else fail("unknown form property " + key);
  }

  void windowStatement(const std::string& op, const std::vector<Token>& t) {
    if (op == "window") {
      // The counts include the statement's own word: seven tokens without "visible", eight with
      // it.
      count(t, 7, 8, "window SERIAL RECORD-SERIAL LEFT TOP WIDTH HEIGHT [visible]");
      PendingWindow w;
      w.id = WindowId(number(t[1]));
      PendingRecord own;
      own.id = WindowRecordId(number(t[2]));
      own.isForm = true;
      own.unit.left = static_cast<int32_t>(number(t[3]));
      own.unit.top = static_cast<int32_t>(number(t[4]));
      own.unit.width = static_cast<int32_t>(number(t[5]));
      own.unit.height = static_cast<int32_t>(number(t[6]));
      own.unit.flags = flagWords(t, 7, 0);
      // The window's own record is the first in its list. Thus lastRecord() finds it right after
      // the window statement, and form is refused once a unit or menu item has followed.
      w.records.push_back(std::move(own));
      windows_.push_back(std::move(w));
    } else if (op == "form") {
      // The word "form" plus pairs makes an odd number of tokens, at least three. An even number
      // means a key without its value.
      if (t.size() < 3 || t.size() % 2 == 0) fail("expected: form KEY VALUE [KEY VALUE ...]");
      PendingRecord& own = lastRecord();
      if (!own.isForm) fail("form describes a window's own record: put it right after window");
      for (size_t i = 1; i + 1 < t.size(); i += 2) formProperty(own.form, t[i].text, t[i + 1]);
    } else if (op == "unit") {
      count(t, 8, 11, "unit SERIAL TYPE \"name\" LEFT TOP WIDTH HEIGHT [visible] [disabled] [tabstop]");
      if (windows_.empty()) fail("unit needs a window first");
      PendingRecord r;
      r.id = UnitId(number(t[1]));
      r.unit.typeCode = LibraryTypeCode(1, number(t[2]));
      r.unit.name = text(t[3]);
      r.unit.left = static_cast<int32_t>(number(t[4]));
      r.unit.top = static_cast<int32_t>(number(t[5]));
      r.unit.width = static_cast<int32_t>(number(t[6]));
      r.unit.height = static_cast<int32_t>(number(t[7]));
      r.unit.flags = flagWords(t, 8, 0);
      // The unit becomes the last record, the one that the following inside, props, on and unit
      // statements describe.
      windows_.back().records.push_back(std::move(r));
    } else if (const UnitStatement* statement = FindUnitStatement(op)) {
      unitStatement(*statement, t);
    } else if (op == "inside") {
      if (t.size() != 2 && (t.size() != 4 || t[2].text != "page")) fail("expected: inside SERIAL [page N]");
      PendingRecord& r = lastRecord();
      if (r.menuItem || r.isForm) fail("inside places the unit just written");
      if (r.unit.parentId) fail("the unit is already inside another");
      uint32_t parent = UnitId(number(t[1]));
      auto& records = windows_.back().records;
      // The search stops before the last record, which is the unit being placed. So a unit cannot
      // be inside itself, and its container must come earlier in the same window.
      auto it = std::find_if(records.begin(), records.end() - 1,
                             [&](const PendingRecord& p) { return !p.menuItem && !p.isForm && p.id == parent; });
      if (it == records.end() - 1) fail("no unit " + t[1].text + " before this one in the window");
      uint32_t page = 0;
      if (t.size() == 4) {
        // The type of a tab is taken from the statement table, which therefore has to keep an
        // entry named "tab". Without "page" the child goes to page 0, whatever the container is.
        if (it->unit.typeCode != LibraryTypeCode(1, FindUnitStatement("tab")->coreType)) fail("only a tab has pages");
        page = number(t[3]);
      }
      // The link is stored on both sides: the parent's id in the child and the child's id in the
      // parent's list. The check above takes a parent id of 0 as not placed yet.
      r.unit.parentId = parent;
      AddToPage(it->unit.children, page, r.id);
    } else if (op == "props") {
      count(t, 2, SIZE_MAX, "props HH ...");
      PendingRecord& r = lastRecord();
      if (r.menuItem) fail("menu items have no property data");
      // Bytes are appended, so long data may be spread over several props lines.
      for (size_t i = 1; i < t.size(); ++i) r.unit.propertyData.push_back(byteValue(t[i]));
    } else if (op == "on") {
      count(t, 3, 3, "on EVENT LABEL");
      PendingRecord& r = lastRecord();
      if (r.menuItem) fail("a menu item's handler goes on its menu line");
      // The label may still be undefined here. Its code offset is put into the unit's events by
      // writeTemplates().
      r.events.emplace_back(static_cast<int32_t>(number(t[1])), label(name(t[2])));
    } else {  // menu
      count(t, 4, 7, "menu SERIAL LEVEL \"caption\" [key N] [LABEL]");
      if (windows_.empty()) fail("menu needs a window first");
      PendingRecord r;
      r.menuItem = true;
      r.id = MenuItemId(number(t[1]));
      r.item.level = static_cast<int32_t>(number(t[2]));
      r.item.caption = text(t[3]);
      size_t i = 4;
      // "key" is a shortcut only if something follows it. As the last word it is read as the name
      // of the handler's label, so "menu 1 0 \"Open\" key" calls the routine at key.
      if (i + 1 < t.size() + 0 && t[i].text == "key") {
        r.item.shortcut = static_cast<int32_t>(number(t[i + 1]));
        i += 2;
      }
      if (i < t.size()) r.itemHandler = label(name(t[i++]));
      if (i != t.size()) fail("expected: menu SERIAL LEVEL \"caption\" [key N] [LABEL]");
      // Menu items share the list with the units, so the records keep the order of the
      // description.
      windows_.back().records.push_back(std::move(r));
    }
  }

  // A unit statement describes the unit just written.
  void unitStatement(const UnitStatement& s, const std::vector<Token>& t) {
    // The statement must fit the unit before it in type. After that its "again" value decides what
    // a repeated statement does: add to the keys already read, start afresh, or be refused.
    const std::string op(s.name);
    PendingRecord& r = lastRecord();
    if (r.menuItem || r.isForm || r.unit.typeCode != LibraryTypeCode(1, s.coreType))
      fail(op + " describes the " + op + " unit just written");
    if (s.again == Again::adds && t.size() < 2) fail("expected: " + op + " KEY VALUE [KEY VALUE ...]");
    // A refused repeat also covers earlier props lines, whose bytes would be replaced when the
    // templates are written.
    if (s.again == Again::refused && (r.statement || !r.unit.propertyData.empty()))
      fail("the unit's properties are already described");
    // The defaults are set on the first statement for the unit, and on later ones too unless they
    // add. A second adding statement thus keeps the values of the first and changes only the keys
    // it names.
    if (r.statement != &s || s.again != Again::adds) r.props = s.defaults();
    r.statement = &s;
    ReadKeys(s, std::span(t).subspan(1), values_, r.props);
  }

  Bytes fileBytes(const std::string& path) {
    std::filesystem::path full(path);
    // A relative path starts at the folder of the description and not at the working directory, so
    // the result does not depend on where the builder is run.
    if (full.is_relative()) full = std::filesystem::path(file_).parent_path() / full;
    try {
      // A failed read is turned into a description error, so the user sees the line that names the
      // file as well as the cause.
      return ReadImageFile(full.string());
    } catch (const std::exception& e) {
      fail("cannot read " + path + ": " + e.what());
    }
  }

  // Runs after the label check in run(), since it asks for the offset of each event and handler
  // label. With no window described, no templates are set.
  void writeTemplates() {
    if (windows_.empty()) return;
    TemplateWriter writer;
    for (PendingWindow& w : windows_) {
      WindowTemplate& out = writer.addWindow(w.id);
      for (PendingRecord& r : w.records) {
        if (r.menuItem) {
          // An item without a handler keeps the default handler value of its spec.
          if (r.itemHandler.valid()) r.item.handler = static_cast<int32_t>(code().offsetOf(r.itemHandler));
          out.records.addMenuItem(r.id, r.item);
          continue;
        }
        // Property bytes are made here and not while reading, because several form or unit
        // statements may add to the same record. They replace what propertyData held before.
        if (r.isForm) r.unit.propertyData = FormPropertyBytes(r.form);
        if (r.statement) r.unit.propertyData = r.statement->bytes(r.props);
        for (auto& [index, l] : r.events) r.unit.events.push_back({index, static_cast<int32_t>(code().offsetOf(l))});
        out.records.addUnit(r.id, r.unit);
      }
    }
    b_.setTemplates(writer.bytes());
  }

  // Errors carry the current line_, so code that runs after the reading loop has to set line_
  // first if it wants to point at a statement. As this never returns, value-returning functions
  // may end with a call to it.
  [[noreturn]] void fail(const std::string& message) const { throw DescriptionError(file_, line_, message); }

  std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    // "#" starts a comment only as the first thing on a line; further on it marks a DLL command,
    // as in "push #NAME". A ";" starts one anywhere outside quotes and brackets.
    if (i < s.size() && s[i] == '#') return out;
    while (i < s.size()) {
      char c = s[i];
      if (IsBlank(c)) {
        ++i;
      } else if (c == ';') {
        break;
      } else if (c == '"') {
        // The token is marked as quoted, so that the text "5" is not taken for the number 5 nor
        // "eax" for the register.
        out.push_back({quoted(s, i), true});
      } else if (c == '[') {
        Token t;
        // The blanks inside brackets are dropped and the brackets kept: "[ esp + 8 ]" becomes the
        // one token "[esp+8]", the form that mov() takes apart.
        for (; i < s.size() && s[i] != ']'; ++i)
          if (!IsBlank(s[i])) t.text += s[i];
        if (i == s.size()) fail("missing ]");
        t.text += s[i++];
        out.push_back(t);
      } else {
        Token t;
        while (i < s.size() && !IsBlank(s[i]) && s[i] != ';' && s[i] != '"') t.text += s[i++];
        out.push_back(t);
      }
    }
    return out;
  }

  // On entry i is at the opening quote, and on return it is just past the closing one, where
  // tokenize() goes on. A text must end on its own line.
  std::string quoted(std::string_view s, size_t& i) {
    std::string out;
    for (++i; i < s.size(); ++i) {
      char c = s[i];
      if (c == '"') {
        ++i;
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (++i == s.size()) break;
      switch (s[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        // The text may hold a NUL inside, as std::string keeps its length apart.
        case '0': out += '\0'; break;
        case 'x': {
          // Exactly two digits are taken: "\x414" is the byte 0x41 followed by the character 4.
          // Here i is at the x, and the bound leaves room for both digits.
          auto v = i + 2 < s.size() ? ParseNumber("0x" + std::string(s.substr(i + 1, 2))) : std::nullopt;
          if (!v) fail("\\x needs two hexadecimal digits");
          out += static_cast<char>(*v);
          i += 2;
          break;
        }
        default: fail(std::string("unknown escape \\") + s[i]);
      }
    }
    fail("text without its closing quote");
  }

  // Helpers for operands.
  void count(const std::vector<Token>& t, size_t least, size_t most, const char* form) {
    // Both limits include the statement's own word; SIZE_MAX means no upper limit. The form is the
    // usage text shown to the user.
    if (t.size() < least || t.size() > most) fail(std::string("expected: ") + form);
  }
  uint32_t number(const Token& t) {
    auto v = t.quoted ? std::nullopt : ParseNumber(t.text);
    if (!v) fail("not a number: " + t.text);
    return *v;
  }
  // The result refers to the token's own text, so it must not be kept longer than the token.
  const std::string& text(const Token& t) {
    if (!t.quoted) fail("expected a quoted text, not " + t.text);
    return t.text;
  }
  std::string name(const Token& t) {
    if (t.quoted || !IsName(t.text)) fail("not a name: " + t.text);
    return t.text;
  }
  Reg reg(const Token& t) {
    auto r = t.quoted ? std::nullopt : ParseReg(t.text);
    if (!r) fail("not a register: " + t.text);
    return *r;
  }
  // Two digits without 0x: "0A" is taken, while "A" and "0x0A" are refused.
  uint8_t byteValue(const Token& t) {
    auto v = t.quoted || t.text.size() != 2 ? std::nullopt : ParseNumber("0x" + t.text);
    if (!v) fail("not a hexadecimal byte: " + t.text);
    return static_cast<uint8_t>(*v);
  }
  // The code section is created by the first instruction or label, so that
  // the chain keeps the order in which the description names its sections.
  X86Emitter& code() { return b_.code(); }

  // The first mention of a name, use or definition, creates an unbound label and notes the line.
  // Later mentions get the same label, which is how a jump forward can be written before its
  // target is known.
  Label label(const std::string& labelName) {
    auto it = labels_.find(labelName);
    if (it == labels_.end()) it = labels_.emplace(labelName, LabelUse{b_.code().newLabel(), line_}).first;
    return it->second.label;
  }

  // NAME[+N] after a prefix such as "@", "zero" or "const".
  uint32_t plusOffset(std::string_view rest) {
    // No rest is an offset of 0, so "@NAME" and "@NAME+0" are the same.
    if (rest.empty()) return 0;
    if (rest[0] != '+') fail("expected +N in " + std::string(rest));
    auto v = ParseNumber(rest.substr(1));
    if (!v) fail("not a number: " + std::string(rest.substr(1)));
    return *v;
  }

  // Returns nothing if the text has none of the address forms, and the caller then words the
  // error. Once a form is recognised, a bad name or offset in it fails at once.
  std::optional<Operand> address(std::string_view t) {
    Operand o;
    o.kind = Operand::Kind::address;
    if (t.starts_with("@")) {
      size_t plus = t.find('+');
      std::string n(t.substr(1, plus == std::string_view::npos ? std::string_view::npos : plus - 1));
      auto it = texts_.find(n);
      if (it == texts_.end()) fail("unknown text or bytes @" + n);
      o.base = RelocBase::constant;
      // With NAME at offset 32 of the constant section, "@NAME+4" gives 36.
      o.value = it->second + plusOffset(plus == std::string_view::npos ? "" : t.substr(plus));
      return o;
    }
    for (auto [prefix, base] : {std::pair{"zero", RelocBase::zero}, std::pair{"const", RelocBase::constant}}) {
      std::string_view p(prefix);
      // The prefix must be the whole text or be followed by "+", so a longer word that begins with
      // "zero" or "const" is not an address.
      if (t.starts_with(p) && (t.size() == p.size() || t[p.size()] == '+')) {
        o.base = base;
        o.value = plusOffset(t.substr(p.size()));
        return o;
      }
    }
    return std::nullopt;
  }

  Operand operand(const Token& t) {
    if (t.quoted) fail("a text is not an operand here: \"" + t.text + "\"");
    Operand o;
    // Registers and numbers are tried before the prefixed forms. A label needs its "&" here, while
    // call and jmp take the bare name.
    if (auto r = ParseReg(t.text)) {
      o.kind = Operand::Kind::reg;
      o.reg = *r;
      return o;
    }
    if (auto v = ParseNumber(t.text)) {
      o.value = *v;
      return o;
    }
    for (auto [prefix, make] : {std::pair{"window:", &WindowId}, std::pair{"unit:", &UnitId},
                                std::pair{"item:", &MenuItemId}, std::pair{"record:", &WindowRecordId}}) {
      std::string_view p(prefix);
      if (!t.text.starts_with(p)) continue;
      // Ids have a kind of their own, though they are numbers too: push and mov must note where
      // such a word lies in the code, which they do not do for a plain number.
      o.kind = Operand::Kind::id;
      o.value = make(number(Token{t.text.substr(p.size()), false}));
      return o;
    }
    if (t.text.starts_with("#")) {
      auto it = dlls_.find(t.text.substr(1));
      if (it == dlls_.end()) fail("unknown DLL command " + t.text);
      // A DLL command comes out as a plain number, its index, so numberOrDll() accepts "#NAME" and
      // a number alike.
      o.value = static_cast<uint32_t>(it->second);
      return o;
    }
    if (t.text.starts_with("&")) {
      o.kind = Operand::Kind::label;
      o.label = label(name(Token{t.text.substr(1), false}));
      return o;
    }
    if (auto a = address(t.text)) return *a;
    fail("not an operand: " + t.text);
  }

  uint32_t numberOrDll(const Token& t) {
    Operand o = operand(t);
    if (o.kind != Operand::Kind::number) fail("expected a number: " + t.text);
    return o.value;
  }

  Slot slot(const Token& t) {
    if (t.text == "omitted") return Slot::Omitted();
    // Cut at the first colon only, as the value may have colons of its own: "unit:1:2:3" has the
    // kind "unit" and the value "1:2:3".
    size_t colon = t.text.find(':');
    if (t.quoted || colon == std::string::npos) fail("not an argument (kind:value): " + t.text);
    std::string kind = t.text.substr(0, colon);
    Token value{t.text.substr(colon + 1), false};
    if (kind == "int") return Slot::Int(static_cast<int32_t>(number(value)));
    if (kind == "short") return Slot::Short(static_cast<int16_t>(number(value)));
    if (kind == "byte") return Slot::Byte(static_cast<uint8_t>(number(value)));
    if (kind == "bool") return Slot::Bool(number(value) != 0);
    if (kind == "int64") {
      char* end = nullptr;
      // The base of 0 lets the prefix choose: 0x is hexadecimal and a leading 0 octal, so
      // int64:010 is 8 while int:010 is 10. The whole text must be used up, which the check of end
      // sees to.
      long long v = std::strtoll(value.text.c_str(), &end, 0);
      if (value.text.empty() || *end) fail("not a number: " + value.text);
      return Slot::Int64(v);
    }
    if (kind == "float" || kind == "double") {
      char* end = nullptr;
      double v = std::strtod(value.text.c_str(), &end);
      if (value.text.empty() || *end) fail("not a number: " + value.text);
      // Both kinds are read as a double; float is narrowed afterwards.
      return kind == "float" ? Slot::Float(static_cast<float>(v)) : Slot::Double(v);
    }
    if (kind == "unit") {
      // WINDOW:UNIT:TYPE, the serials and the core type: the ids and the type a unit argument carries.
      std::vector<uint32_t> parts;
      for (size_t from = 0;;) {
        size_t end = value.text.find(':', from);
        // For the last part end is npos, and the length computed from it runs past the text, so
        // substr() takes all that is left. "1:2:3" gives the parts 1, 2 and 3.
        parts.push_back(number(Token{value.text.substr(from, end - from), false}));
        if (end == std::string::npos) break;
        from = end + 1;
      }
      if (parts.size() != 3) fail("unit: needs WINDOW:UNIT:TYPE, not " + value.text);
      return Slot::Raw(WindowId(parts[0]), UnitId(parts[1]), LibraryTypeCode(1, parts[2]));
    }
    if (kind == "fields") {
      // The address of a field-information array (a "fields" statement).
      auto a = address(value.text);
      if (!a) fail("fields: needs an address such as @NAME, not " + value.text);
      // The name leads to the array header written by the fields statement, so the type carries
      // the array flag on top of the field type.
      return Slot::Address(a->base, a->value, LibraryTypeCode(1, kFieldInfType) | TYPE_ARRAY_FLAG);
    }
    if (kind == "lazy") return Slot::Lazy(label(name(value)), 0);  // a sub-statement: the routine at LABEL
    if (kind == "text") {
      auto a = address(value.text);
      if (!a) fail("text: needs an address such as @NAME, not " + value.text);
      return Slot::Address(a->base, a->value, TYPE_TEXT);
    }
    fail("unknown argument kind " + kind);
  }

  std::vector<Slot> slots(const std::vector<Token>& t, size_t from) {
    std::vector<Slot> out;
    for (size_t i = from; i < t.size(); ++i) out.push_back(slot(t[i]));
    return out;
  }

  // The tokens are taken by value because a leading label is removed from them, after which the
  // rest is handled like a line without one.
  void statement(std::vector<Token> t) {
    if (t.empty()) return;
    // A label, possibly followed by an instruction.
    if (!t[0].quoted && t[0].text.size() > 1 && t[0].text.back() == ':') {
      // The label is bound to the current place in the code, before the instruction on the same
      // line is written.
      std::string n = name(Token{t[0].text.substr(0, t[0].text.size() - 1), false});
      Label l = label(n);
      if (b_.code().isBound(l)) fail("label " + n + " is defined twice");
      b_.code().bind(l);
      t.erase(t.begin());
      if (t.empty()) return;
    }
    if (t[0].quoted) fail("a statement cannot begin with a text");
    // This refers into t, so it must come after the erase above, which moves the tokens.
    const std::string& op = t[0].text;

    if (op == "program-type") { count(t, 2, 2, "program-type N"); b_.programType = static_cast<int32_t>(number(t[1])); }
    else if (op == "reserved") { count(t, 2, 2, "reserved N"); b_.reserved = static_cast<int32_t>(number(t[1])); }
    else if (op == "last-id-serial") { count(t, 2, 2, "last-id-serial N"); b_.lastIdSerial = number(t[1]); }
    else if (op == "lead") {
      count(t, 2, 2, "lead \"text\"");
      const std::string& s = text(t[1]);
      if (s.size() > b_.lead.size()) fail("lead holds at most 36 bytes");
      // Cleared first, so a shorter second text leaves nothing of an earlier one behind.
      b_.lead = {};
      std::copy(s.begin(), s.end(), b_.lead.begin());
    }
    else if (op == "helper") {
      count(t, 2, 3, "helper SIZE [FILL]");
      b_.setHelperSection(static_cast<int32_t>(number(t[1])), t.size() == 3 ? static_cast<uint8_t>(number(t[2])) : 0);
    }
    else if (op == "zero") { count(t, 2, 2, "zero SIZE"); b_.setZeroSection(static_cast<int32_t>(number(t[1]))); }
    else if (op == "dll") {
      count(t, 4, 4, "dll NAME \"file.dll\" \"Function\"");
      std::string n = name(t[1]);
      if (dlls_.count(n)) fail("DLL command " + n + " is defined twice");
      // The index given by the builder is kept under the name, and "#NAME" yields it later.
      dlls_[n] = b_.addDllCommand(text(t[2]), text(t[3]));
    }
    else if (op == "library") {
      count(t, 2, 2, "library \"spec\"");
      if (text(t[1]).empty()) fail("a library text cannot be empty");
      b_.addLibrary(t[1].text);
    }
    else if (op == "text" || op == "bytes") {
      if (op == "text") count(t, 3, 3, "text NAME \"text\"");
      else count(t, 3, SIZE_MAX, "bytes NAME HH ...");
      std::string n = name(t[1]);
      // text, bytes and fields share one set of names, because "@NAME" does not say which of them
      // it means.
      if (texts_.count(n)) fail("@" + n + " is defined twice");
      if (op == "text") {
        texts_[n] = b_.addConstText(text(t[2]));
      } else {
        Bytes bytes;
        for (size_t i = 2; i < t.size(); ++i) bytes.push_back(byteValue(t[i]));
        texts_[n] = b_.addConstBytes(bytes);
      }
    }
    else if (op == "fields") {
      // fields NAME "name" TYPE SIZE ...: one-dimensional array of field
      // records {name address, type, text size} in the constant section.
      if (t.size() < 5 || (t.size() - 2) % 3 != 0) fail("fields NAME \"name\" TYPE SIZE ...");
      std::string n = name(t[1]);
      if (texts_.count(n)) fail("@" + n + " is defined twice");
      Section& c = b_.constant();
      std::vector<uint32_t> records;
      for (size_t i = 2; i < t.size(); i += 3) {
        // The name's text goes in before the record begins. The three words that follow must stay
        // together, with nothing else added between them, because the record is found by the
        // offset of its first word.
        uint32_t nameAt = c.addText(text(t[i]));
        records.push_back(c.addAddress(RelocBase::constant, nameAt));
        c.addWord(number(t[i + 1]));
        c.addWord(number(t[i + 2]));
      }
      // The array is the number of dimensions, the number of records and then one address per
      // record: two fields give 1, 2, address, address. The name stands for the offset of the
      // first of these words.
      uint32_t array = c.addWord(1);
      c.addWord(static_cast<uint32_t>(records.size()));
      for (uint32_t r : records) c.addAddress(RelocBase::constant, r);
      texts_[n] = array;
    }
    else if (op == "entry") {
      count(t, 2, 2, "entry LABEL");
      // Just noted, for run() to settle at the end; a later entry statement replaces an earlier
      // one.
      entry_ = name(t[1]);
      entryLine_ = line_;
    }
    else if (op == "push") {
      count(t, 2, 2, "push OPERAND");
      Operand o = operand(t[1]);
      switch (o.kind) {
        case Operand::Kind::number: code().pushImm(o.value); break;
        case Operand::Kind::address: code().pushAddress(o.base, o.value); break;
        case Operand::Kind::label: code().pushLabel(o.label); break;
        case Operand::Kind::reg: code().push(o.reg); break;
        // The place of the id's word goes on the list of ids to renumber, whether or not "package"
        // was given.
        case Operand::Kind::id: b_.reloc1().ids.push_back(code().pushImm(o.value)); break;
      }
    }
    else if (op == "pop") { count(t, 2, 2, "pop REG"); code().pop(reg(t[1])); }
    else if (op == "mov") { count(t, 3, 3, "mov DESTINATION, SOURCE"); mov(t[1], t[2]); }
    else if (op == "add") {
      count(t, 3, 3, "add esp, N");
      if (reg(t[1]) != Reg::esp) fail("only add esp, N is known");
      code().addEsp(static_cast<int32_t>(number(t[2])));
    }
    else if (op == "call" || op == "jmp") {
      count(t, 2, 2, "call LABEL");
      Label l = label(name(t[1]));
      if (op == "call") code().call(l); else code().jmp(l);
    }
    else if (op == "call-helper") {
      count(t, 2, 2, "call-helper N");
      uint32_t n = number(t[1]);
      // The comparison is unsigned, so a negative number, which reads as a very large one, is
      // refused as well.
      if (n >= static_cast<uint32_t>(kHelperTableEntries)) fail("helper entries are 0-13");
      code().callHelper(static_cast<int>(n));
    }
    else if (op == "call-core") {
      count(t, 2, SIZE_MAX, "call-core N ARG...");
      code().callCoreCommand(static_cast<int>(number(t[1])), slots(t, 2));
    }
    else if (op == "call-library") {
      count(t, 3, SIZE_MAX, "call-library LIB N ARG...");
      uint32_t word =
          code().callLibraryCommand(static_cast<int>(number(t[1])), static_cast<int>(number(t[2])), slots(t, 3));
      // Recorded only once "package" has been read, so that statement belongs before the first
      // library or DLL call.
      if (package_) b_.reloc1().libraries.push_back(word);
    }
    else if (op == "call-dll") {
      count(t, 2, 2, "call-dll N");
      uint32_t word = code().callDllCommand(static_cast<int>(numberOrDll(t[1])));
      if (package_) b_.reloc1().dllCommands.push_back(word);
    }
    else if (op == "package") {
      count(t, 1, 1, "package");
      package_ = true;
      b_.reloc1();  // its windows are re-numbered too
    }
    else if (op == "export") {
      count(t, 3, 3, "export NAME LABEL");
      if (t[1].quoted || t[1].text.empty()) fail("an export needs a sub-program name");
      for (const auto& e : exports_)
        if (e.first == t[1].text) fail("sub-program " + t[1].text + " is exported twice");
      // The label may come later in the text; its offset is taken at the end of run(), and the
      // exports go out in the order of their statements.
      exports_.emplace_back(t[1].text, label(name(t[2])));
    }
    else if (op == "call-package") {
      count(t, 2, 2, "call-package \"PACKAGE.sub\"");
      const std::string& imported = text(t[1]);
      if (imported.find('.') == std::string::npos) fail("an imported name is PACKAGE.sub");
      ImportList& imports = b_.imports();
      auto known = std::find(imports.names.begin(), imports.names.end(), imported);
      // Taken before the name is added, since adding may move the list. For a new name the search
      // stops at the end, so with two names known the index is 2, just where the name then goes. A
      // known name keeps its index.
      auto index = static_cast<int>(known - imports.names.begin());
      if (known == imports.names.end()) imports.names.push_back(imported);
      // One entry per call, even if the name is used many times.
      imports.words.push_back(CodeAt(code().callPackageSub(index)));
    }
    else if (op == "exit") { count(t, 2, 2, "exit N"); code().exitProgram(static_cast<int32_t>(number(t[1]))); }
    else if (op == "ret") {
      count(t, 1, 2, "ret [N]");
      if (t.size() == 1) {
        code().ret();
      } else {
        uint32_t n = number(t[1]);
        // Checked before the cast, which would otherwise keep the low 16 bits and pop a wrong
        // number of bytes.
        if (n > 0xFFFF) fail("ret pops at most 65535 bytes");
        code().ret(static_cast<uint16_t>(n));
      }
    }
    else if (op == "window" || op == "form" || op == "unit" || op == "inside" || op == "props" || op == "on" ||
             op == "menu" || FindUnitStatement(op)) {
      // windowStatement() treats any word it does not know as "menu", so a word added to the
      // condition here needs its own branch there.
      windowStatement(op, t);
    }
    else if (op == "handler-return") {
      count(t, 2, 3, "handler-return ANSWERS [ARGUMENT-BYTES]");
      code().handlerReturn(number(t[1]) != 0, t.size() == 3 ? static_cast<uint16_t>(number(t[2])) : 0);
    }
    else if (op == "nop") { count(t, 1, 1, "nop"); code().nop(); }
    else if (op == "int3") { count(t, 1, 1, "int3"); code().int3(); }
    else if (op == "db") {
      count(t, 2, SIZE_MAX, "db HH ...");
      // The bytes go into the code at the current place as they are, with no entry in any
      // relocation list.
      for (size_t i = 1; i < t.size(); ++i) code().bytes({byteValue(t[i])});
    }
    else fail("unknown statement " + op);
  }

  void mov(const Token& dst, const Token& src) {
    // Drops the first and last character; tokenize() has made sure that a token beginning with "["
    // ends with "]".
    auto inner = [](const Token& t) { return t.text.substr(1, t.text.size() - 2); };
    auto isMem = [](const Token& t) { return !t.quoted && t.text.size() >= 2 && t.text.front() == '['; };
    if (isMem(dst)) {
      auto a = address(inner(dst));
      if (!a) fail("not a memory operand: " + dst.text);
      // The source of a store must be a register, so a number or a second memory operand is
      // refused by reg().
      code().movStore(a->base, a->value, reg(src));
      return;
    }
    Reg r = reg(dst);
    if (isMem(src)) {
      std::string in = inner(src);
      // Tested before address(), which knows no registers. "[esp+8]" loads from offset 8 and
      // "[esp]" from 0. Only a source can be on the stack: as a destination "[esp+8]" is not a
      // memory operand.
      if (in.starts_with("esp")) {
        code().movStackLoad(r, static_cast<int32_t>(plusOffset(std::string_view(in).substr(3))));
        return;
      }
      auto a = address(in);
      if (!a) fail("not a memory operand: " + src.text);
      code().movLoad(r, a->base, a->value);
      return;
    }
    Operand o = operand(src);
    switch (o.kind) {
      case Operand::Kind::number: code().movImm(r, o.value); break;
      case Operand::Kind::address: code().movAddress(r, o.base, o.value); break;
      case Operand::Kind::label: code().movLabel(r, o.label); break;
      case Operand::Kind::reg: code().movReg(r, o.reg); break;
      // As with push, the place of an id's word is recorded for renumbering.
      case Operand::Kind::id: b_.reloc1().ids.push_back(code().movImm(r, o.value)); break;
    }
  }

  std::string_view text_;
  std::string file_;
  // Counted from 1, as run() adds one before it reads a line.
  int line_ = 0;
  ImageBuilder b_;
  std::map<std::string, LabelUse> labels_;
  // Offsets in the constant section by name, for "@NAME".
  std::map<std::string, uint32_t> texts_;
  std::map<std::string, int> dlls_;
  // Empty while no entry statement has been read, in which case run() sets no entry.
  std::string entry_;
  int entryLine_ = 0;
  bool package_ = false;
  std::vector<std::pair<std::string, Label>> exports_;
  std::vector<PendingWindow> windows_;

  // The parser's value readers, for the unit statements' keys.
  struct Values final : ValueReader {
    // Holds a reference to the parser that contains it, so a copied or moved Parser would still
    // read through the old one. The nested type may call the parser's private readers, so unit
    // statements get the same checks and error lines as the rest.
    explicit Values(Parser& parser) : p(parser) {}
    uint32_t number(const Token& t) override { return p.number(t); }
    const std::string& text(const Token& t) override { return p.text(t); }
    Bytes file(const std::string& path) override { return p.fileBytes(path); }
    [[noreturn]] void fail(const std::string& message) override { p.fail(message); }
    Parser& p;
  } values_{*this};
};

}  // namespace

// Either returns a complete builder or throws a DescriptionError at the first mistake. The file
// name serves for messages and as the starting point of relative paths; the description itself is
// not opened here.
ImageBuilder ParseDescription(std::string_view text, const std::string& fileName) {
  return Parser(text, fileName).run();
}

}  // namespace kobuild
