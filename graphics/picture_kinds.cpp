// The table of picture kinds and the look-ups over it.
#include "picture_kinds.h"

#include <cstring>
#include <iterator>

#include "mem_file.h"
#include "picture_loading.h"

namespace {
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

// The loaders that read a CFile, laid over the bytes as they are (read
// only, so the memory file does not grow: a growable one would ignore them).
template <Picture* (*Load)(CFile*)>
Picture* OverBytes(const uint8_t* bytes, int length) {
  CMemFile file(const_cast<BYTE*>(bytes), static_cast<UINT>(length), 0);
  return Load(&file);
}

// Pictures prefer an icon's 32-pixel image.
Picture* LoadIconPrefer32(CFile* file) { return LoadIconPicture(file, 1); }

// No two signatures match the same bytes, so the order rows are tried in
// does not matter; rows stand in code order so that a code finds its row.
constexpr PictureKindRow kKinds[] = {
    {PIC_JPEG, "JPEG", [](const uint8_t* b) { return b[0] == 0xFF && b[1] == 0xD8; }, OverBytes<LoadJpegPicture>},
    {PIC_BMP, "BMP", [](const uint8_t* b) { return b[0] == 0x42 && b[1] == 0x4D; }, OverBytes<LoadBmpPicture>},
    {PIC_ICON, "ICON", [](const uint8_t* b) { return Word(b) == 0 && Word(b + 2) == 1 && Word(b + 4) > 0; },
     OverBytes<LoadIconPrefer32>},
    {PIC_CURSOR, "CURSOR", [](const uint8_t* b) { return Word(b) == 0 && Word(b + 2) == 2 && Word(b + 4) > 0; },
     OverBytes<LoadIconPrefer32>},
    {PIC_GIF, "GIF",
     [](const uint8_t* b) { return std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a'; },
     DecodeGif},
    {PIC_PCX256, "PCX256", [](const uint8_t* b) { return b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8; },
     DecodePcx},
    {PIC_PCXMONO, "PCXMONO", [](const uint8_t* b) { return b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1; },
     DecodePcx},
    {PIC_PNG, "PNG", [](const uint8_t* b) { return b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47; },
     LoadPngPicture},
};

constexpr bool RowsInCodeOrder() {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (kKinds[i].kind != static_cast<int32_t>(i) + 1) return false;
  return true;
}
static_assert(RowsInCodeOrder() && std::size(kKinds) == PIC_PNG);
}  // namespace

const PictureKindRow* FindPictureKind(int kind) {
  return kind >= 1 && kind <= static_cast<int>(std::size(kKinds)) ? &kKinds[kind - 1] : nullptr;
}

const char* PictureKindName(int kind) {
  const PictureKindRow* row = FindPictureKind(kind);
  return row ? row->name : "";
}

Picture* LoadPictureOfKind(int kind, const uint8_t* bytes, int length) {
  const PictureKindRow* row = FindPictureKind(kind);
  return row && bytes && length > 0 ? row->load(bytes, length) : nullptr;
}

int SniffPictureKind(const uint8_t* b, int count) {
  if (!b || count < 6) return 0;
  for (const PictureKindRow& row : kKinds)
    if (row.sniff(b)) return row.kind;
  return 0;
}
