// Picture kinds from a file's first bytes (never from its name), and the
// picture entry points that dispatch on the kind.
#include <cstring>

#include "file.h"
#include "mem_file.h"
#include "picture_loading.h"

namespace {
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }
}  // namespace

int SniffPictureKind(const uint8_t* b, int count) {
  if (!b || count < 6) return 0;
  if (b[0] == 0x42 && b[1] == 0x4D) return PIC_BMP;
  if (b[0] == 0xFF && b[1] == 0xD8) return PIC_JPEG;
  if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return PIC_PNG;
  if (Word(b) == 0 && Word(b + 2) == 1 && Word(b + 4) > 0) return PIC_ICON;
  if (Word(b) == 0 && Word(b + 2) == 2 && Word(b + 4) > 0) return PIC_CURSOR;
  if (std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a') return PIC_GIF;
  if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return PIC_PCX256;
  if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return PIC_PCXMONO;
  return 0;
}

int SniffPictureFile(CFile* file) {
  if (!file) return 0;
  try {
    uint8_t head[8];
    UINT got = file->Read(head, 8);
    file->SeekToBegin();
    return got == 8 ? SniffPictureKind(head, 8) : 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

int SniffPicturePath(const char* path) {
  if (!path || !*path) return 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return 0;
  return SniffPictureFile(&file);
}

Picture* LoadPictureFile(const char* path) {
  if (!path || !*path) return nullptr;
  switch (SniffPicturePath(path)) {
    case PIC_JPEG: return LoadJpegPictureFile(path);
    case PIC_BMP: return LoadBmpPictureFile(path);
    case PIC_ICON:
    case PIC_CURSOR: return LoadIconPictureFile(path, 1);
    case PIC_GIF: return LoadGifPictureFile(path);
    case PIC_PCX256:
    case PIC_PCXMONO: return LoadPcxPictureFile(path);
    case PIC_PNG: return LoadPngPictureFile(path);
    default: return nullptr;
  }
}

Picture* LoadPictureData(const void* bytes, int length) {
  if (!bytes || length <= 0) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes);
  // The file is read only, so it is laid over the caller's bytes as they are
  // (no growth: a growable memory file would ignore their contents).
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(length), 0);
  switch (SniffPictureFile(&file)) {
    case PIC_JPEG: return LoadJpegPicture(&file);
    case PIC_BMP: return LoadBmpPicture(&file);
    case PIC_GIF: return LoadGifPicture(&file);
    case PIC_PCX256:
    case PIC_PCXMONO: return DecodePcx(data, length);
    case PIC_PNG: return LoadPngPicture(data, length);
    case PIC_ICON:
    case PIC_CURSOR: return LoadIconPicture(&file, 1);
    default: return nullptr;
  }
}

uint8_t* ReadWholeFile(CFile* file, int* length) {
  *length = 0;
  uint8_t* block = nullptr;
  try {
    DWORD size = file->GetLength();
    if (size == 0 || size > 0x7FFFFFFF) return nullptr;
    block = static_cast<uint8_t*>(AllocPictureBlock(static_cast<int>(size)));
    if (!block) return nullptr;
    if (file->Read(block, size) != size) {
      FreePictureBlock(block);
      return nullptr;
    }
    *length = static_cast<int>(size);
    return block;
  } catch (CException* e) {
    e->Delete();
    FreePictureBlock(block);
    return nullptr;
  }
}

namespace {
template <typename Loader>
Picture* WithOpenFile(const char* path, Loader load) {
  if (!path || !*path) return nullptr;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return nullptr;
  Picture* picture = load(&file);
  file.Abort();
  return picture;
}
}  // namespace

Picture* LoadJpegPictureFile(const char* path) { return WithOpenFile(path, LoadJpegPicture); }
Picture* LoadBmpPictureFile(const char* path) { return WithOpenFile(path, LoadBmpPicture); }
Picture* LoadGifPictureFile(const char* path) { return WithOpenFile(path, LoadGifPicture); }
Picture* LoadPcxPictureFile(const char* path) { return WithOpenFile(path, LoadPcxPictureStream); }
Picture* LoadPngPictureFile(const char* path) { return WithOpenFile(path, LoadPngPictureStream); }
Picture* LoadIconPictureFile(const char* path, int preference) {
  return WithOpenFile(path, [preference](CFile* file) { return LoadIconPicture(file, preference); });
}

const char* GetPictureFileFilter() {
  return "所有图片文件 (*.JPG;*.PNG;*.BMP;*.GIF;*.ICO;*.CUR)|*.JPG;*.PNG;*.BMP;*.GIF;*.ICO;*.CUR|"
         "JPG图片 (*.JPG)|*.JPG|PNG图片 (*.PNG)|*.PNG|BMP图片 (*.BMP)|*.BMP|GIF图片 (*.GIF)|*.GIF|"
         "图标 (*.ICO)|*.ICO|鼠标指针 (*.CUR)|*.CUR|所有文件 (*.*)|*.*||";
}
