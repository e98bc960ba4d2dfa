// Icon and cursor files: one directory entry is picked and made into an
// icon (cursors too: their hot spot is not used here).
#include <algorithm>

#include "file.h"
#include "icon_image.h"
#include "picture_loading.h"

namespace {
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
}  // namespace

Picture* LoadIconPicture(CFile* file, int preference) {
  if (!file) return nullptr;
  uint8_t* image = nullptr;
  try {
    uint8_t head[6];
    if (file->Read(head, 6) != 6) return nullptr;
    int type = Word(head + 2), count = Word(head + 4);
    if (Word(head) != 0 || (type != 1 && type != 2) || count <= 0) return nullptr;
    const int wantWidth = preference == 1 ? 32 : 16;
    uint8_t entry[16], chosen[16];
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      file->Seek(6 + 16 * i, CFile::begin);
      if (file->Read(entry, 16) != 16) return nullptr;
      std::copy(entry, entry + 16, chosen);
      found = entry[2] >= 16 && entry[0] == wantWidth;
    }
    uint32_t bytes = Dword(chosen + 8), offset = Dword(chosen + 12);
    // The image must lie within the file before its block is allocated.
    DWORD length = file->GetLength();
    if (bytes == 0 || bytes > length || offset > length - bytes) return nullptr;
    image = static_cast<uint8_t*>(AllocPictureBlock(static_cast<int>(bytes)));
    if (!image) return nullptr;
    file->Seek(static_cast<LONG>(offset), CFile::begin);
    int width = 0, height = 0;
    HICON icon = nullptr;
    // The image's own sizes, checked against its bytes, are what the system sees.
    if (file->Read(image, bytes) == bytes && IconImageSize(image, bytes, &width, &height)) {
      icon = CreateIconFromResourceEx(image, bytes, TRUE, 0x30000, width, height, LR_DEFAULTCOLOR);
      int bitCount = bytes >= 40 ? Word(image + 14) : 0;
      if (!icon && bitCount != 16) icon = CreateIconFromResource(image, bytes, TRUE, 0x30000);
    }
    FreePictureBlock(image);
    image = nullptr;
    if (!icon) return nullptr;
    Picture* picture = NewPicture();
    if (!picture) {
      DestroyIcon(icon);
      return nullptr;
    }
    picture->kind = type == 1 ? PIC_ICON : PIC_CURSOR;
    picture->width = width;
    picture->height = height;
    picture->icon = icon;
    return picture;
  } catch (CException* e) {
    e->Delete();
  }
  FreePictureBlock(image);
  return nullptr;
}
