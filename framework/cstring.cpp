/*
 * Keeps each text in one malloc block, header first, with m_pchData pointing just behind the
 * header. Empty strings may share a static block that must be neither written nor freed; IsShared
 * or the zero length keeps code away from it. Length changes end in SetLength, which also places
 * the closing NUL. Format, Insert and the text form of Replace build a second string and move it
 * in, so their arguments may point into the string being changed. Character-wise loops advance
 * with NextChar so that a trail byte is not taken for a character.
 */
#include "cstring.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "exceptions.h"

namespace {
// Every empty CString points here until it needs room of its own; never written.
struct EmptyText {
  CStringHeader header;
  char text[4];
};
EmptyText g_emptyText = {{0, 0}, {0, 0, 0, 0}};
// Header() steps back exactly one CStringHeader from the text, so no padding may lie between the
// two.
static_assert(offsetof(EmptyText, text) == sizeof(CStringHeader));

char* SharedEmpty() { return g_emptyText.text; }

int SafeLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

CString::CString() noexcept : m_pchData(SharedEmpty()) {}

CString::CString(const CString& other) : m_pchData(SharedEmpty()) {
  AssignBytes(other.m_pchData, other.GetLength());
}

// The source goes back to the shared block, so its destructor does not free the block that now
// belongs here.
CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = SharedEmpty(); }

CString::CString(const char* text) : m_pchData(SharedEmpty()) { AssignBytes(text, SafeLength(text)); }

CString::CString(const char* text, int count) : m_pchData(SharedEmpty()) {
  // Exactly count bytes are copied, without a stop at a NUL among them.
  if (text && count > 0) AssignBytes(text, count);
}

CString::CString(char ch, int repeat) : m_pchData(SharedEmpty()) {
  if (repeat <= 0) return;
  Reserve(repeat);
  std::memset(m_pchData, static_cast<unsigned char>(ch), repeat);
  SetLength(repeat);
}

CString::~CString() { Release(); }

bool CString::IsShared() const { return m_pchData == SharedEmpty(); }

void CString::Allocate(int capacity) {
  // Keeps header, text and NUL together within the range of an int before the size is added up.
  if (capacity < 0 || capacity > INT_MAX - static_cast<int>(sizeof(CStringHeader)) - 16) AfxThrowMemoryException();
  auto* header = static_cast<CStringHeader*>(std::malloc(sizeof(CStringHeader) + capacity + 1));
  if (!header) AfxThrowMemoryException();
  header->length = 0;
  header->capacity = capacity;
  m_pchData = reinterpret_cast<char*>(header + 1);
  m_pchData[0] = '\0';
}

void CString::Release() {
  if (!IsShared()) std::free(Header());
  m_pchData = SharedEmpty();
}

void CString::Reserve(int capacity) {
  // A block never shrinks here. A string on the shared block gets one of its own even for capacity
  // 0.
  if (!IsShared() && capacity <= Header()->capacity) return;
  char* old = m_pchData;
  int length = GetLength();
  bool shared = IsShared();
  Allocate(capacity);
  // The extra byte takes the closing NUL along, also from the shared block.
  std::memcpy(m_pchData, old, length + 1);
  Header()->length = length;
  if (!shared) std::free(reinterpret_cast<CStringHeader*>(old) - 1);
}

void CString::SetLength(int length) {
  if (IsShared()) return;  // only ever 0 here
  Header()->length = length;
  m_pchData[length] = '\0';
}

void CString::AssignBytes(const char* text, int count) {
  // A null text arrives with count 0 and is not read. An own block is kept for reuse, whereas
  // Empty frees it.
  if (count <= 0) {
    SetLength(0);
    return;
  }
  if (!IsShared() && count <= Header()->capacity) {
    std::memmove(m_pchData, text, count);  // the text may be part of this string
  } else {
    char* old = m_pchData;
    bool shared = IsShared();
    Allocate(count);
    std::memcpy(m_pchData, text, count);
    if (!shared) std::free(reinterpret_cast<CStringHeader*>(old) - 1);
  }
  SetLength(count);
}

void CString::AppendBytes(const char* text, int count) {
  if (count <= 0) return;
  int length = GetLength();
  // With needed held to INT_MAX / 2, the growth by half below cannot overflow, since it starts
  // from a capacity smaller than needed.
  if (count > INT_MAX / 2 - length) AfxThrowMemoryException();
  int needed = length + count;
  if (IsShared() || needed > Header()->capacity) {
    // Grow geometrically so that appending byte by byte stays linear; the
    // old block lives until the copy is done, since the text may be in it.
    int capacity = IsShared() ? 0 : Header()->capacity;
    // Appending single bytes to an empty string gives capacities 16, 24, 36 and so on: the 17th
    // byte finds 16 full and takes 16 + 8.
    capacity = capacity + capacity / 2;
    if (capacity < needed) capacity = needed;
    if (capacity < 16) capacity = 16;
    char* old = m_pchData;
    bool shared = IsShared();
    Allocate(capacity);
    std::memcpy(m_pchData, old, length);
    std::memcpy(m_pchData + length, text, count);
    if (!shared) std::free(reinterpret_cast<CStringHeader*>(old) - 1);
  } else {
    // In s += s the source ends where the destination begins, so the two do not overlap.
    std::memcpy(m_pchData + length, text, count);
  }
  SetLength(needed);
}

int CString::NextChar(int index) const {
  // For the bytes C4 E3 61 the steps go 0, 2, 3. A lead byte in last place counts as one
  // character, which keeps the result within the length.
  return IsLead(m_pchData[index]) && index + 1 < GetLength() ? index + 2 : index + 1;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) AssignBytes(other.m_pchData, other.GetLength());
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    // After Release this string is on the shared block, so the swap hands that to the source and
    // takes its text.
    Release();
    std::swap(m_pchData, other.m_pchData);
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  AssignBytes(text, SafeLength(text));
  return *this;
}

CString& CString::operator=(char ch) {
  AssignBytes(&ch, 1);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  AppendBytes(other.m_pchData, other.GetLength());
  return *this;
}

CString& CString::operator+=(const char* text) {
  AppendBytes(text, SafeLength(text));
  return *this;
}

CString& CString::operator+=(char ch) {
  AppendBytes(&ch, 1);
  return *this;
}

void CString::Empty() { Release(); }

char CString::GetAt(int index) const { return index >= 0 && index < GetLength() ? m_pchData[index] : '\0'; }

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_pchData[index] = ch;
}

char* CString::GetBuffer(int minLength) {
  if (minLength < GetLength()) minLength = GetLength();
  // Even a request for 0 bytes gets a block of its own, because the caller may write through the
  // pointer.
  if (IsShared()) {
    Allocate(minLength);
  } else {
    Reserve(minLength);
  }
  return m_pchData;
}

char* CString::GetBufferSetLength(int length) {
  if (length < 0) length = 0;
  GetBuffer(length);
  SetLength(length);
  return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
  if (IsShared()) return;
  int capacity = Header()->capacity;
  // The count stops at the capacity, so a buffer filled without a NUL is not read past its end.
  if (newLength < 0) newLength = static_cast<int>(strnlen(m_pchData, capacity));
  if (newLength > capacity) newLength = capacity;
  SetLength(newLength);
}

// strcmp promises only the sign of its answer, so Sign reduces it to -1, 0 or 1.
int CString::Compare(const char* text) const { return Sign(std::strcmp(m_pchData, text ? text : "")); }

int CString::CompareNoCase(const char* text) const {
  const auto* a = reinterpret_cast<const unsigned char*>(m_pchData);
  const auto* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (;;) {
    unsigned char ca = *a, cb = *b;
    if (ca >= 0x80 || cb >= 0x80) {
      // A two-byte character compares exactly, trail byte included.
      if (ca != cb) return ca < cb ? -1 : 1;
      ca = *++a, cb = *++b;
      // Trail bytes may have the values of ASCII letters, so they are not folded: C4 41 and C4 61
      // differ, while 41 and 61 alone are equal.
      if (ca != cb) return ca < cb ? -1 : 1;
      // A lone lead byte at the end of both texts has the NUL as its trail, and the loop must stop
      // before stepping past it.
      if (ca == 0) return 0;
    } else {
      ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
      cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
      if (ca != cb) return ca < cb ? -1 : 1;
      if (ca == 0) return 0;
    }
    ++a, ++b;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  int length = GetLength();
  if (first < 0) first = 0;
  if (first >= length || count <= 0) return CString();
  // Comparing with length - first avoids the sum first + count, which could overflow for a large
  // count.
  if (count > length - first) count = length - first;
  return CString(m_pchData + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  int length = GetLength();
  if (count <= 0) return CString();
  if (count >= length) return *this;
  return CString(m_pchData + length - count, count);
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // In GBK a trail byte can equal an ASCII character such as the backslash; stepping by characters
  // keeps it from matching.
  for (int i = start; i < GetLength(); i = NextChar(i))
    if (m_pchData[i] == ch) return i;
  return -1;
}

int CString::Find(const char* text, int start) const {
  int length = GetLength();
  int n = SafeLength(text);
  if (start < 0) start = 0;
  if (start > length) return -1;
  // An empty text matches at once at start, the end of the string included.
  if (n == 0) return start;
  for (int i = start; i + n <= length; i = NextChar(i))
    if (std::memcmp(m_pchData + i, text, n) == 0) return i;
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (int i = 0; i < GetLength(); i = NextChar(i))
    if (m_pchData[i] == ch) found = i;
  return found;
}

void CString::MakeUpper() {
  for (int i = 0; i < GetLength(); i = NextChar(i)) m_pchData[i] = AsciiUpper(m_pchData[i]);
}

void CString::MakeLower() {
  for (int i = 0; i < GetLength(); i = NextChar(i)) m_pchData[i] = AsciiLower(m_pchData[i]);
}

void CString::TrimLeft() {
  int i = 0;
  while (i < GetLength() && IsAsciiSpace(m_pchData[i])) ++i;
  // The source is this string's own tail. It fits the block, so AssignBytes takes its memmove
  // branch.
  if (i > 0) AssignBytes(m_pchData + i, GetLength() - i);
}

void CString::TrimRight() {
  // Walk forwards: a trail byte may look like anything.
  int end = 0;
  // end is the offset behind the last character that is no space: for "ab  " it becomes 1, then 2,
  // and the string is cut to 2. All spaces leave it at 0.
  for (int i = 0; i < GetLength(); i = NextChar(i))
    if (!IsAsciiSpace(m_pchData[i])) end = NextChar(i);
  if (end < GetLength()) SetLength(end);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    Empty();
    return;
  }
  // vsnprintf uses up its va_list, so the measuring pass and the writing pass each get a copy.
  va_list probe;
  va_copy(probe, args);
  int n = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (n <= 0) {
    Empty();
    return;
  }
  // A fresh string, because the format or an argument may be this one.
  CString result;
  // result is still on the shared block, so Allocate has no old block to lose.
  result.Allocate(n);
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(result.m_pchData, n + 1, format, copy);
  va_end(copy);
  result.SetLength(n);
  *this = std::move(result);
}

int CString::Replace(char oldCh, char newCh) {
  if (oldCh == newCh) return 0;
  int count = 0;
  for (int i = 0; i < GetLength(); i = NextChar(i))
    if (m_pchData[i] == oldCh) m_pchData[i] = newCh, ++count;
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  int oldLength = SafeLength(oldText);
  // An empty search text would match at the same offset again and again.
  if (oldLength == 0) return 0;
  int newLength = SafeLength(newText);
  CString result;
  int count = 0, copied = 0;
  // The search runs over the unchanged original, so newText may contain oldText without being
  // replaced again. For "a--b--" with "--" to "+", the matches at 1 and 4 append "a+" and "b+",
  // copied ends at 6, and the result is "a+b+" with count 2.
  for (int at = Find(oldText); at >= 0; at = Find(oldText, at + oldLength)) {
    result.AppendBytes(m_pchData + copied, at - copied);
    result.AppendBytes(newText, newLength);
    copied = at + oldLength;
    ++count;
  }
  if (count == 0) return 0;
  result.AppendBytes(m_pchData + copied, GetLength() - copied);
  *this = std::move(result);
  return count;
}

// A NUL character becomes a text of length 0 for the other overload, so nothing is inserted.
int CString::Insert(int index, char ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const char* text) {
  int n = SafeLength(text);
  if (n == 0) return GetLength();
  if (index < 0) index = 0;
  // An index past the end appends, and a negative one inserts at the front.
  if (index > GetLength()) index = GetLength();
  CString result;
  result.Reserve(GetLength() + n);
  result.AppendBytes(m_pchData, index);
  result.AppendBytes(text, n);
  result.AppendBytes(m_pchData + index, GetLength() - index);
  *this = std::move(result);
  return GetLength();
}

int CString::Delete(int index, int count) {
  int length = GetLength();
  if (index < 0) index = 0;
  if (count <= 0 || index >= length) return length;
  if (count > length - index) count = length - index;
  // Deleting 3 bytes at 2 from "abcdef" moves the single byte "f" to offset 2, and SetLength(3)
  // leaves "abf".
  std::memmove(m_pchData + index, m_pchData + index + count, length - index - count);
  SetLength(length - count);
  return GetLength();
}

// This and the overloads below append to a deep copy of the left operand, so neither operand
// changes. A null const char* adds nothing.
CString operator+(const CString& a, const CString& b) {
  CString s(a);
  s += b;
  return s;
}

CString operator+(const CString& a, const char* b) {
  CString s(a);
  s += b;
  return s;
}

CString operator+(const char* a, const CString& b) {
  CString s(a);
  s += b;
  return s;
}

CString operator+(const CString& a, char b) {
  CString s(a);
  s += b;
  return s;
}

CString operator+(char a, const CString& b) {
  // Uses the explicit character constructor with its default repeat of 1.
  CString s(a);
  s += b;
  return s;
}
