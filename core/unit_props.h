// CUnitProps, the base of every unit's property record, and the routines that
// move a record through an archive: template bytes in, a global memory block
// out, and the text helpers the records' Serialize bodies share.
#pragma once
#include <windows.h>

#include "archive.h"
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
int LoadUnitProps(CUnitProps* props, const void* bytes, int length);
// The record written into a new movable global block (the caller's), its
// size through size; null and size 0 when Serialize fails.
HGLOBAL SaveUnitProps(CUnitProps* props, int* size);

// int32 length, then the characters without NUL; loading stops the text at
// its first NUL. Archive errors leave as archive exceptions.
void SerializeText(CString& text, CArchive& ar);
// The element count in the archive's count form, then every element as SerializeText.
void SerializeTextArray(CStringArray& texts, CArchive& ar);
// The converter sees every element in order (text, 0, user).
void ConvertTextArray(CStringArray& texts, TextConverterFn converter, uint32_t user);
// Null assigns the empty text.
void AssignText(CString& text, const char* value);
