// The cell store, the form of one cell in table files and cell blocks; all
// integers little-endian:
//   flags 4, text colour 4, background 4, font size 2, inset 2,
//   name length 4 (0 for the default face), the name without NUL,
//   data length 4 (a text counts its NUL), the data.
// The cached picture is never stored.
#include <cstdlib>
#include <cstring>

#include "archive.h"
#include "store_checks.h"
#include "table_cell.h"

void CTableCell::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const int32_t nameLength = static_cast<int32_t>(strnlen(fontName, kFontNameSize));
    ar << static_cast<DWORD>(flags) << static_cast<DWORD>(textColour) << static_cast<DWORD>(background);
    ar << static_cast<short>(fontSize) << static_cast<short>(inset);
    ar << nameLength;
    ar.Write(fontName, nameLength);
    const int32_t length = data ? dataLength : 0;
    ar << length;
    if (length > 0) ar.Write(data, length);
    return;
  }
  FreeData();
  std::memset(fontName, 0, kFontNameSize);
  DWORD flagWord, text, back;
  short size, insetValue;
  ar >> flagWord >> text >> back >> size >> insetValue;
  flags = flagWord;
  textColour = text;
  background = back;
  fontSize = size;
  inset = insetValue;
  int32_t nameLength;
  ar >> nameLength;
  // The field keeps its NUL: 31 bytes at most.
  if (nameLength > kFontNameSize - 1) ThrowStoreFailure(ar);
  RequireStoreBytes(ar, nameLength);
  ar.Read(fontName, nameLength);
  int32_t length;
  ar >> length;
  RequireStoreBytes(ar, length);
  if (length <= 0) return;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
  if (!block) ThrowStoreFailure(ar);
  block[length] = 0;  // read as text, the block ends inside itself
  data = block;
  dataLength = length;
  ar.Read(block, length);
}
