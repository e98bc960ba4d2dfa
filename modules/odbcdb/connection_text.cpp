// Parsing and rewriting connection texts (see the header).
#include "connection_text.h"

#include <cctype>
#include <vector>

namespace odbcdb {
namespace {
// The casts to unsigned char matter for ANSI text: std::tolower is undefined for the negative
// values that bytes above 127 have in a signed char.
bool SameWord(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  // A string of blanks ends here, so the search from the end below does find a character.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// One attribute: the text of its key and of its value as written.
struct Attribute {
  std::string key;    // as written, blanks included
  std::string value;  // as written, braces included
  // Tells "key" from "key=", so that Join writes the '=' back only where there was one.
  bool hasValue = false;
};

// Splits at the ';' outside braces; a "}}" inside braces is one '}'.
std::vector<Attribute> Split(const std::string& text) {
  // For A=1;B={x;y} the result is A with 1 and B with {x;y}. Each pass takes one key, then its
  // value if a '=' follows, and leaves eq at the ';' or the end of the text.
  std::vector<Attribute> parts;
  size_t i = 0;
  while (i < text.size()) {
    Attribute a;
    size_t eq = i;
    while (eq < text.size() && text[eq] != '=' && text[eq] != ';') ++eq;
    a.key = text.substr(i, eq - i);
    if (eq < text.size() && text[eq] == '=') {
      a.hasValue = true;
      size_t j = eq + 1;
      size_t start = j;
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
      // A brace counts only as the first non-blank character of the value; in A=x{y;z} the ';'
      // still splits.
      if (j < text.size() && text[j] == '{') {
        for (++j; j < text.size(); ++j) {
          if (text[j] != '}') continue;
          // Skips both braces of a pair, so {a}};b} is read as one value. A brace that never
          // closes takes the rest of the text.
          if (j + 1 < text.size() && text[j + 1] == '}') {
            ++j;
            continue;
          }
          ++j;
          break;
        }
      }
      while (j < text.size() && text[j] != ';') ++j;
      a.value = text.substr(start, j - start);
      eq = j;
    }
    parts.push_back(a);
    // Steps over the ';'. One that ends the text leaves no empty part behind, which is why Join is
    // told about it separately.
    i = eq < text.size() ? eq + 1 : eq;
  }
  return parts;
}

// Puts back what Split took apart; keys and values are kept as written, so attributes that the
// callers do not touch keep their blanks and braces.
std::string Join(const std::vector<Attribute>& parts, bool endsWithSemicolon) {
  std::string out;
  for (size_t n = 0; n < parts.size(); ++n) {
    if (n) out += ';';
    out += parts[n].key;
    if (parts[n].hasValue) out += '=' + parts[n].value;
  }
  if (endsWithSemicolon) out += ';';
  return out;
}

bool EndsWithSemicolon(const std::string& text) { return !text.empty() && text.back() == ';'; }

// A value not enclosed in braces is only trimmed; {a}}b} gives a}b.
std::string Unbraced(const std::string& written) {
  std::string v = Trimmed(written);
  if (v.size() < 2 || v.front() != '{' || v.back() != '}') return v;
  std::string out;
  // The bound leaves out the closing brace and keeps v[i + 1] within the string.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    out += v[i];
    if (v[i] == '}' && v[i + 1] == '}') ++i;
  }
  return out;
}

// The reverse of Unbraced for values that need it: a;b} becomes {a;b}}}, while a value without ';'
// or braces stays bare.
std::string Braced(const std::string& value) {
  if (value.find_first_of(";{}") == std::string::npos) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// A drive letter and colon, or a name with a backslash (UNC included);
// host paths (starting with '/') are left alone.
bool IsWindowsPath(const std::string& v) {
  // The colon is enough, so C:data without a backslash counts as well.
  if (v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':') return true;
  return !v.empty() && v[0] != '/' && v.find('\\') != std::string::npos;
}
}  // namespace

// The ';' is part of the prefix: odbc;DSN=x gives DSN=x, but a text starting with ODBC= is left
// whole.
std::string DropOdbcPrefix(const std::string& text) {
  return text.size() >= 5 && SameWord(text.substr(0, 5), "ODBC;") ? text.substr(5) : text;
}

// When a key is repeated the first one with a '=' wins. Callers cannot tell a missing attribute
// from an empty value.
std::string AttributeValue(const std::string& text, const std::string& key) {
  for (const Attribute& a : Split(text))
    if (a.hasValue && SameWord(Trimmed(a.key), key)) return Unbraced(a.value);
  return "";
}

std::string ConvertFilePaths(const std::string& text, const std::function<std::string(const std::string&)>& toHostPath) {
  std::vector<Attribute> parts = Split(text);
  for (Attribute& a : parts) {
    std::string key = Trimmed(a.key);
    if (!a.hasValue || !(SameWord(key, "Database") || SameWord(key, "DBQ") || SameWord(key, "FILEDSN"))) continue;
    std::string path = Unbraced(a.value);
    if (!IsWindowsPath(path)) continue;
    std::string host = toHostPath(path);
    // The host path may itself hold a ';' or a brace, which would split the attribute if it were
    // written bare.
    if (!host.empty()) a.value = Braced(host);
  }
  return Join(parts, EndsWithSemicolon(text));
}

// Masks after splitting, so a ';' inside a braced password does not end it early: PWD={a;b};UID=u
// becomes PWD=***;UID=u.
std::string MaskPasswords(const std::string& text) {
  std::vector<Attribute> parts = Split(text);
  for (Attribute& a : parts)
    if (a.hasValue && SameWord(Trimmed(a.key), "PWD")) a.value = "***";
  return Join(parts, EndsWithSemicolon(text));
}
}  // namespace odbcdb
