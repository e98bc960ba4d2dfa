/*
 * Converts text between the system code page, UTF-8 and UTF-16, with UTF-16 as the middle step
 * whenever code-page text and UTF-8 meet. The two UTF codecs decode and encode by hand, while the
 * code-page steps call the Windows conversion functions. Each conversion sizes the caller's
 * buffer, writes into it and returns an address inside it, so the result lasts only until that
 * buffer is changed or destroyed. Input must not lie in the output buffer, which is emptied before
 * the text is read.
 */
#include "code_page.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace {
void SetFlag(int* flag) {
  if (flag) *flag = 1;
}

// Writes one to four bytes and answers how many; the caller provides the room. 0x20AC falls in the
// three-byte range and becomes E2 82 AC.
int PutUtf8(uint8_t* out, uint32_t cp) {
  if (cp < 0x80) {
    out[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | cp >> 6);
    out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | cp >> 12);
    out[1] = static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | cp >> 18);
  out[1] = static_cast<uint8_t>(0x80 | (cp >> 12 & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

bool IsHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

char* Utf16ToUtf8(const wchar_t* text, int length, CByteBuffer& buffer, int* byteCount, int* error) {
  if (error) *error = 0;
  if (!text) length = 0;
  else if (length < 0) length = static_cast<int>(std::wcslen(text));
  buffer.Free();
  // Four bytes a unit is an upper bound: a single unit needs at most three, and a surrogate pair
  // needs four for its two units. The extra byte holds the NUL.
  auto* out = buffer.Alloc(4 * length + 1);
  if (!out) {
    if (byteCount) *byteCount = 0;
    return nullptr;
  }
  int n = 0;
  for (int i = 0; i < length; ++i) {
    uint16_t u = text[i];
    if (IsHighSurrogate(u)) {
      if (i + 1 == length) {
        SetFlag(error);
        break;
      }
      uint16_t next = text[++i];
      if (!IsLowSurrogate(next)) {
        SetFlag(error);
        continue;
      }
      // Each surrogate carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      n += PutUtf8(out + n, 0x10000 + ((u - 0xD800u) << 10) + (next - 0xDC00u));
    } else if (IsLowSurrogate(u)) {
      SetFlag(error);
    } else {
      n += PutUtf8(out + n, u);
    }
  }
  out[n] = 0;
  // Trimming the worst-case block may move it, so the answer is taken from the buffer again and
  // not from out.
  buffer.Resize(n + 1);
  if (byteCount) *byteCount = n;
  return reinterpret_cast<char*>(buffer.GetData());
}

wchar_t* Utf8ToUtf16(const char* bytes, int length, CByteBuffer& buffer, int* unitCount, int* error) {
  if (error) *error = 0;
  if (!bytes) length = 0;
  else if (length < 0) length = TextLength(bytes);
  buffer.Free();
  // One unit per input byte is enough, since even a four-byte sequence yields only two units; the
  // last two bytes hold the zero unit.
  auto* out = reinterpret_cast<uint16_t*>(buffer.Alloc(2 * length + 2));
  if (!out) {
    if (unitCount) *unitCount = 0;
    return nullptr;
  }
  const auto* in = reinterpret_cast<const uint8_t*>(bytes);
  int n = 0;
  for (int i = 0; i < length;) {
    uint8_t b = in[i];
    if (b < 0x80) {
      out[n++] = b;
      ++i;
      continue;
    }
    int extra;
    uint32_t value;
    // The lead byte's range gives the number of continuation bytes, and the mask keeps its payload
    // bits.
    if (b >= 0xC0 && b <= 0xDF) extra = 1, value = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2, value = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF7) extra = 3, value = b & 0x07;
    else if (b >= 0xF8 && b <= 0xFB) extra = 4, value = b & 0x03;
    else if (b >= 0xFC && b <= 0xFD) extra = 5, value = b & 0x01;
    else {
      SetFlag(error);
      break;
    }
    // The last continuation byte must lie inside the input: with length 3, a three-byte sequence
    // starting at 1 would need index 3 and is cut.
    if (i + extra >= length) {
      SetFlag(error);
      break;
    }
    bool broken = false;
    for (int k = 1; k <= extra; ++k) {
      uint8_t c = in[i + k];
      if ((c & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      // Each continuation byte adds six low bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
      value = value << 6 | (c & 0x3F);
    }
    if (broken) {
      SetFlag(error);
      break;
    }
    // The whole sequence is consumed before its value is judged, so a value too large for UTF-16
    // is skipped and decoding goes on.
    i += extra + 1;
    if (value <= 0xFFFF) {
      out[n++] = static_cast<uint16_t>(value);
    } else if (value <= 0x10FFFF) {
      // Splits the value into a pair: 0x1F600 leaves 0xF600, which gives D83D and DE00.
      value -= 0x10000;
      out[n++] = static_cast<uint16_t>(0xD800 + (value >> 10));
      out[n++] = static_cast<uint16_t>(0xDC00 + (value & 0x3FF));
    } else {
      // Five- and six-byte forms beyond U+10FFFF have no UTF-16 form.
      SetFlag(error);
    }
  }
  out[n] = 0;
  buffer.Resize(2 * n + 2);
  if (unitCount) *unitCount = n;
  return reinterpret_cast<wchar_t*>(buffer.GetData());
}

uint8_t* AnsiToUtf8(CByteBuffer& buffer, const char* text, int utf16, int addTerminator) {
  buffer.Free();
  if (!text) text = "";
  // The count includes the NUL, so an empty text converts to one zero unit.
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  CByteBuffer wide;
  auto* w = reinterpret_cast<wchar_t*>(wide.Alloc(2 * units));
  if (!w || MultiByteToWideChar(CP_ACP, 0, text, -1, w, units) != units) return nullptr;
  // The NUL leaves the count but stays in w, where the UTF-16 branch picks it up when a terminator
  // is wanted.
  --units;
  if (utf16) {
    buffer.Append(w, 2 * (units + (addTerminator ? 1 : 0)));
    return buffer.GetData();
  }
  int bytes = 0;
  Utf16ToUtf8(w, units, buffer, &bytes, nullptr);
  if (addTerminator)
    buffer.Resize(bytes + 1);
  else
    buffer.Resize(bytes);
  // Empty text without a terminator leaves the buffer empty, so null here does not by itself mean
  // failure.
  return buffer.GetData();
}

// A failed or empty conversion falls through to the final AppendByte and yields an empty string.
// Damaged input keeps the part decoded before the error, which is not reported.
char* Utf8ToAnsi(CByteBuffer& buffer, const char* bytes, int length) {
  buffer.Free();
  if (bytes && (length > 0 || (length < 0 && *bytes))) {
    CByteBuffer wide;
    int units = 0;
    wchar_t* w = Utf8ToUtf16(bytes, length, wide, &units, nullptr);
    if (w && units > 0) {
      int size = WideCharToMultiByte(CP_ACP, 0, w, units, nullptr, 0, nullptr, nullptr);
      if (size > 0 && buffer.Alloc(size)) {
        // The explicit unit count means the system call writes no NUL; it is appended at the end.
        int got = WideCharToMultiByte(CP_ACP, 0, w, units, reinterpret_cast<char*>(buffer.GetData()), size,
                                      nullptr, nullptr);
        buffer.Resize(got > 0 ? got : 0);
      }
    }
  }
  buffer.AppendByte(0);
  return reinterpret_cast<char*>(buffer.GetData());
}

// The buffer keeps its worst-case size, so the text ends at the zero unit, not at GetSize: four
// bytes that form two double-byte characters give two units in a buffer of 10 bytes.
wchar_t* AnsiToWide(const char* text, CByteBuffer& buffer) {
  if (!text) return nullptr;
  int length = TextLength(text);
  buffer.Free();
  auto* w = reinterpret_cast<wchar_t*>(buffer.Alloc(2 * length + 2));
  if (!w) return nullptr;
  int units = length ? MultiByteToWideChar(CP_ACP, 0, text, length, w, length) : 0;
  w[units > 0 ? units : 0] = 0;
  return w;
}

char* WideToAnsi(const wchar_t* text, CByteBuffer& buffer) {
  if (!text) return nullptr;
  int length = static_cast<int>(std::wcslen(text));
  // Ask for the size: a code page may need more than two bytes a unit.
  int size = length ? WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
  if (size < 0) size = 0;
  buffer.Free();
  auto* out = reinterpret_cast<char*>(buffer.Alloc(size + 1));
  if (!out) return nullptr;
  int got = size ? WideCharToMultiByte(CP_ACP, 0, text, length, out, size, nullptr, nullptr) : 0;
  out[got > 0 ? got : 0] = 0;
  return out;
}
