// The picture entry points over files and bytes: sniffing a file's kind and
// loading it through the kind's row (picture_kinds.h).
#include "file.h"
#include "picture_kinds.h"
#include "picture_loading.h"

// Turns a path, an open file or a byte block into a picture by its leading bytes. LoadPictureFile
// reads the whole file into a temporary block and passes it to LoadPictureData, which sniffs the
// kind and calls that kind's loader. File exceptions from reading are caught here and become 0 or
// null.
int SniffPictureFile(CFile* file) {
  if (!file) return 0;
  try {
    uint8_t head[8];
    UINT got = file->Read(head, 8);
    // Back to the start, so that a loader given the same file next reads it from its first byte.
    file->SeekToBegin();
    return SniffPictureData(head, static_cast<int>(got));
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

int SniffPictureData(const uint8_t* bytes, int length) {
  return bytes && length >= 8 ? SniffPictureKind(bytes, 8) : 0;
}

Picture* LoadPictureData(const void* bytes, int length) {
  if (!bytes || length <= 0) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes);
  // Unrecognised or too short data sniffs as 0, which has no row in the table, so the answer is
  // null.
  return LoadPictureOfKind(SniffPictureData(data, length), data, length);
}

Picture* LoadPictureFile(const char* path) {
  if (!path || !*path) return nullptr;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return nullptr;
  int length = 0;
  uint8_t* bytes = ReadWholeFile(&file, &length);
  // Abort closes without throwing, unlike Close. A failed read leaves bytes null and length 0,
  // which the next two calls accept.
  file.Abort();
  Picture* picture = LoadPictureData(bytes, length);
  FreePictureBlock(bytes);
  return picture;
}

uint8_t* ReadWholeFile(CFile* file, int* length) {
  *length = 0;
  uint8_t* block = nullptr;
  try {
    DWORD size = file->GetLength();
    // The block size and the returned length are ints, so larger files are refused.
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
    // Still null if GetLength threw, which the free accepts.
    FreePictureBlock(block);
    return nullptr;
  }
}

const char* GetPictureFileFilter() {
  return "所有图片文件 (*.JPG;*.PNG;*.BMP;*.GIF;*.ICO;*.CUR)|*.JPG;*.PNG;*.BMP;*.GIF;*.ICO;*.CUR|"
         "JPG图片 (*.JPG)|*.JPG|PNG图片 (*.PNG)|*.PNG|BMP图片 (*.BMP)|*.BMP|GIF图片 (*.GIF)|*.GIF|"
         "图标 (*.ICO)|*.ICO|鼠标指针 (*.CUR)|*.CUR|所有文件 (*.*)|*.*||";
}
