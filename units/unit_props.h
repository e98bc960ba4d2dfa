// CUnitProps, the base of every unit's property record, and the routines that
// move a record through an archive: template bytes in, a global memory block
// out, and the text helpers the records' Serialize bodies share.
#pragma once
#include <windows.h>

#include <algorithm>

#include "archive.h"
#include "byte_buffer.h"
#include "exceptions.h"
#include "collections.h"
#include "cstring.h"
#include "unit_contract.h"

class CUnitProps {
public:
  virtual ~CUnitProps() = default;
  // Every field to its default; the base has no fields.
  virtual void Reset() {}
  // 1 on success, 0 on failure; the base resets when loading.
  virtual int Serialize(CArchive& ar);
};

// Resets props and reads it from the bytes; no bytes or length < 1 keep the
// defaults and answer 1. Otherwise the answer of Serialize.
// One scalar field of a property record: stored or loaded as a 32-bit
// word, so that one list of fields serves both directions.
template <class T>
void ExchangeWord(CArchive& ar, T& field) {
  static_assert(sizeof(T) == 4);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(field);
  } else {
    DWORD v = 0;
    ar >> v;
    field = static_cast<T>(v);
  }
}

// The same for a word that must stay within lowest..highest to be usable:
// loading clamps a value from outside data into that range.
template <class T>
void ExchangeBoundedWord(CArchive& ar, T& field, T lowest, T highest) {
  ExchangeWord(ar, field);
  if (ar.IsLoading()) field = std::clamp(field, lowest, highest);
}

// The frame of every property record's Serialize: storing writes `current`
// as the version; loading resets the record, reads the version and refuses
// one above `current`. fields(version) then exchanges the fields (fields a
// later version added only when version is at least that one). An archive
// exception answers 0.
template <class Fields>
int SerializeVersioned(CUnitProps& props, CArchive& ar, int current, Fields fields) {
  try {
    int version = current;
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(current);
    } else {
      props.Reset();
      LONG stored = 0;
      ar >> stored;
      if (stored > current) return 0;
      version = static_cast<int>(stored);
    }
    fields(version);
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

int LoadUnitProps(CUnitProps* props, const void* bytes, int length);
// The record written into a new movable global block (the caller's), its
// size through size; null and size 0 when Serialize fails.
HGLOBAL SaveUnitProps(CUnitProps* props, int* size);

// int32 length, then the characters without NUL; loading stops the text at
// its first NUL. Archive errors leave as archive exceptions.
void SerializeText(CString& text, CArchive& ar);
// Font data (a CByteBuffer) through the archive; loading bounds it (BoundFontData).
void SerializeFontData(CByteBuffer& font, CArchive& ar);
// Bounds the height and width of 60-byte font data to kMaxFontPixels either
// way (other data is left alone): the system would otherwise spend minutes
// painting the text of a damaged template or of a size set by a program.
void BoundFontData(CByteBuffer& font);
// About four times the height of a large screen: any font a unit can show
// whole, and glyphs GDI still draws in a moment.
constexpr LONG kMaxFontPixels = 1000;
// The element count in the archive's count form, then every element as SerializeText.
void SerializeTextArray(CStringArray& texts, CArchive& ar);
// The converter sees every element in order (text, 0, user).
void ConvertTextArray(CStringArray& texts, TextConverterFn converter, uint32_t user);
// Null assigns the empty text.
void AssignText(CString& text, const char* value);
