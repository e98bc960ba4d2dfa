// Property records through archives: template bytes are read through a
// loading archive over a memory file; a record is written through a storing
// archive over a shared-memory file whose global block is handed out.
#include "unit_props.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "exceptions.h"
#include "mem_file.h"
#include "shared_file.h"
#include "unit_support.h"

int CUnitProps::Serialize(CArchive& ar) {
  if (ar.IsLoading()) Reset();
  return 1;
}

int LoadUnitProps(CUnitProps* props, const void* bytes, int length) {
  if (!props) return 0;
  props->Reset();
  if (!bytes || length < 1) return 1;
  try {
    // Growth 0: the caller's bytes are the file's contents, read in place.
    CMemFile file(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<UINT>(length), 0);
    CArchive ar(&file, CArchive::load, 4096);
    int answer = props->Serialize(ar);
    ar.Abort();
    return answer;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

HGLOBAL SaveUnitProps(CUnitProps* props, int* size) {
  if (size) *size = 0;
  if (!props) return nullptr;
  try {
    CSharedFile file(GMEM_MOVEABLE, 4096);
    int answer;
    {
      CArchive ar(&file, CArchive::store, 4096);
      answer = props->Serialize(ar);
      if (answer == 1) {
        ar.Close();
      } else {
        ar.Abort();
      }
    }
    if (answer != 1) return nullptr;
    DWORD length = file.GetLength();
    HGLOBAL block = file.Detach();
    if (!block) return nullptr;
    // Shrink to the data.
    if (HGLOBAL smaller = ::GlobalReAlloc(block, length ? length : 1, GMEM_MOVEABLE)) block = smaller;
    if (size) *size = static_cast<int>(length);
    return block;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

void SerializeText(CString& text, CArchive& ar) {
  if (ar.IsStoring()) {
    int length = text.GetLength();
    ar << static_cast<LONG>(length);
    if (length > 0) ar.Write(static_cast<const char*>(text), static_cast<UINT>(length));
    return;
  }
  text.Empty();
  LONG length = 0;
  ar >> length;
  if (length <= 0) return;
  // Read in pieces: a damaged length then ends at the end of the archive
  // instead of asking for a huge block first.
  std::string read;
  char piece[1024];
  LONG left = length;
  while (left > 0) {
    UINT want = static_cast<UINT>(std::min<LONG>(left, sizeof piece));
    if (ar.Read(piece, want) != want) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
    read.append(piece, want);
    left -= static_cast<LONG>(want);
  }
  // The text ends at its first NUL.
  text = CString(read.c_str(), static_cast<int>(strnlen(read.c_str(), read.size())));
}

void SerializeFontData(CByteBuffer& font, CArchive& ar) {
  font.Serialize(ar);
  if (ar.IsLoading()) BoundFontData(font);
}

void BoundFontData(CByteBuffer& font) {
  if (font.GetSize() != kFontDataSize || !font.GetData()) return;
  LOGFONTA logFont;
  std::memcpy(&logFont, font.GetData(), sizeof logFont);
  logFont.lfHeight = std::clamp(logFont.lfHeight, -kMaxFontPixels, kMaxFontPixels);
  logFont.lfWidth = std::clamp(logFont.lfWidth, -kMaxFontPixels, kMaxFontPixels);
  std::memcpy(font.GetData(), &logFont, sizeof logFont);
}

void SerializeTextArray(CStringArray& texts, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(texts.GetSize()));
    for (int i = 0; i < texts.GetSize(); ++i) SerializeText(texts.ElementAt(i), ar);
    return;
  }
  texts.RemoveAll();
  DWORD count = ar.ReadCount();
  // Each element needs at least its 4-byte length; grow one by one so that a
  // damaged count fails at the archive's end.
  for (DWORD i = 0; i < count; ++i) {
    CString text;
    SerializeText(text, ar);
    texts.Add(text);
  }
}

void ConvertTextArray(CStringArray& texts, TextConverterFn converter, uint32_t user) {
  if (!converter) return;
  for (int i = 0; i < texts.GetSize(); ++i) {
    CString& text = texts.ElementAt(i);
    int length = text.GetLength();
    char* characters = text.GetBuffer(length);
    converter(characters, 0, user);
    text.ReleaseBuffer(length);
  }
}

void AssignText(CString& text, const char* value) {
  if (value) {
    text = value;
  } else {
    text.Empty();
  }
}
