// CString: the multibyte (GBK) text object the runtime passes around.
// One pointer wide; the pointer addresses the characters, and the length and
// capacity sit in a small header just before them. Copies are deep.
//
// Multibyte rule used by every character-wise operation (searches, case
// changes, trimming, replacing): a byte >= 0x80 starts a two-byte character
// unless it is the last byte. Offsets and lengths are always in bytes.
// A null const char* counts as the empty text everywhere.
//
// Not done: resource loading, wide-character conversions, reference counting.
#pragma once
#include <windows.h>

#include <cstdarg>

struct CStringHeader {
  int length;    // bytes in use, not counting the NUL
  int capacity;  // bytes available, not counting the NUL
};

class CString {
public:
  CString() noexcept;
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString(const char* text);
  CString(const char* text, int count);
  explicit CString(char ch, int repeat = 1);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);
  CString& operator=(char ch);

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  int GetLength() const { return Header()->length; }
  BOOL IsEmpty() const { return Header()->length == 0; }
  void Empty();

  operator const char*() const { return m_pchData; }

  // Out-of-range indexes read as 0 and are ignored by SetAt.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);

  // Room for at least minLength bytes plus the NUL; the length is unchanged
  // until ReleaseBuffer (-1: up to the first NUL).
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  int Compare(const char* text) const;        // -1, 0 or 1, bytes unsigned
  int CompareNoCase(const char* text) const;  // ASCII letters folded

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // Matches start on character boundaries only; -1 when not found.
  int Find(char ch, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char ch) const;

  void MakeUpper();
  void MakeLower();
  void TrimLeft();   // ASCII white space
  void TrimRight();

  void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  int Replace(char oldCh, char newCh);                 // answers the count replaced
  int Replace(const char* oldText, const char* newText);
  int Insert(int index, char ch);                      // answer the new length
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

private:
  CStringHeader* Header() const { return reinterpret_cast<CStringHeader*>(m_pchData) - 1; }
  bool IsShared() const;
  void Allocate(int capacity);  // fresh block, length 0; the old one is not freed
  void Release();
  void Reserve(int capacity);   // keeps the text
  void SetLength(int length);
  void AssignBytes(const char* text, int count);
  void AppendBytes(const char* text, int count);
  int NextChar(int index) const;

  char* m_pchData;
};
static_assert(sizeof(CString) == sizeof(char*));

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
