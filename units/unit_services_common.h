// Small pieces the units' services share:
// byte and text values of the property value record, style bits changed in
// place, and text conversion of captions and font faces.
#pragma once
#include <windows.h>

#include <cstring>

#include "byte_buffer.h"
#include "cstring.h"
#include "unit_contract.h"
#include "unit_support.h"

// The record's bytes as pointer and length (a null pointer when empty).
inline void BytesToValue(const CByteBuffer& bytes, PropertyValue* value) {
  value->value = reinterpret_cast<uint32_t>(bytes.GetData());
  value->extra = bytes.GetData() ? static_cast<uint32_t>(bytes.GetSize()) : 0;
}
inline void TextToValue(const CString& text, PropertyValue* value) {
  value->value = reinterpret_cast<uint32_t>(static_cast<const char*>(text));
  value->extra = 0;
}
inline void ReplaceBytes(CByteBuffer& buffer, const PropertyValue* value) {
  buffer.Free();
  int length = static_cast<int>(value->extra);
  if (value->value && length > 0) buffer.Append(reinterpret_cast<const void*>(value->value), length);
}
inline int ClampChoice(int value, int highest) { return value < 0 ? 0 : value > highest ? highest : value; }

// Replaces the bits of mask with bits, redraws the frame, then repaints with erase.
inline void ChangeStyleInPlace(HWND window, DWORD mask, DWORD bits) {
  if (!window || !::IsWindow(window)) return;
  DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
  ::SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~mask) | bits));
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window, nullptr, TRUE);
}

// The converter on a text in place (its length unchanged).
inline void ConvertText(CString& text, TextConverterFn converter, uint32_t user) {
  int n = text.GetLength();
  converter(text.GetBuffer(n), 0, user);
  text.ReleaseBuffer(n);
}
// The converter on the face name of 60-byte font data; other data is no font.
inline void ConvertFontFace(CByteBuffer& font, TextConverterFn converter, uint32_t user) {
  if (font.GetSize() != kFontDataSize || !font.GetData()) return;
  // The converter reads a NUL-terminated text: a face that fills all 32
  // bytes goes through a terminated copy.
  char* face = reinterpret_cast<char*>(font.GetData()) + 28;
  char copy[LF_FACESIZE + 1] = {};
  std::memcpy(copy, face, LF_FACESIZE);
  converter(copy, 1, user);
  std::memcpy(face, copy, LF_FACESIZE);
}

// Loads the record from data, converts, and saves it again; 0 on failure.
template <typename Props, typename Convert>
HGLOBAL ConvertUnitTexts(const void* data, int* length, Convert convert) {
  if (!length) return nullptr;
  Props props;
  if (LoadUnitProps(&props, data, *length) != 1) return nullptr;
  convert(props);
  int size = 0;
  HGLOBAL block = SaveUnitProps(&props, &size);
  if (block) *length = size;
  return block;
}
