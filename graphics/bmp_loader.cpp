// BMP files: uncompressed 1, 4, 8, 24 and 32 bits per pixel, with an info
// header of 40 bytes or any longer one (V4, V5, OS/2 2.x), whose first 40
// bytes are read. 16-bit and all compressed bitmaps, and OS/2 1.x files (a
// 12-byte header), are refused. The palette follows the header the file
// states and ends by bfOffBits. Rows stored top row first (negative height)
// are shown that way up.
#include <algorithm>
#include <new>
#include <vector>

#include "file.h"
#include "picture_limits.h"
#include "picture_loading.h"

namespace {
uint32_t Dword(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t Int32(const uint8_t* p) { return static_cast<int32_t>(Dword(p)); }

// Indexed rows go through a 4096-byte buffer.
class BufferedReader {
public:
  explicit BufferedReader(CFile* file) : file_(file) {}
  bool Byte(uint8_t* out) {
    if (at_ == end_) {
      end_ = file_->Read(buffer_, sizeof buffer_);
      at_ = 0;
      if (end_ == 0) return false;
    }
    *out = buffer_[at_++];
    return true;
  }

private:
  CFile* file_;
  uint8_t buffer_[4096];
  UINT at_ = 0, end_ = 0;
};

struct BmpHeader {
  uint32_t offBits;
  uint32_t infoSize;  // biSize: the palette starts 14 + infoSize into the file
  int width, height, bitCount, compression;
  uint32_t colours;
  bool topDown;
};

// Fills `out` (width*height*3, blue, green, red, bottom row first). False on
// any fault.
bool ReadBmpPixels(CFile* file, const BmpHeader& h, uint8_t* out) {
  uint64_t consumed = 54;  // where the file stands
  uint8_t palette[256 * 4];  // blue, green, red, unused per entry
  uint32_t entries = 0;      // those an index can reach
  if (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8) {
    // A table that cannot end before the pixels is refused before it is read.
    consumed = 14ull + h.infoSize;
    if (consumed + 4ull * h.colours > h.offBits) return false;
    if (consumed > 54) file->Seek(static_cast<LONG>(consumed), CFile::begin);
    // Entries past the largest index are passed over by the seek below.
    entries = std::min(h.colours, 1u << h.bitCount);
    if (file->Read(palette, entries * 4) != entries * 4) return false;
    consumed += 4ull * entries;
  } else if (h.bitCount != 24 && h.bitCount != 32) {
    return false;
  }
  if (consumed > h.offBits) return false;
  if (consumed < h.offBits) file->Seek(static_cast<LONG>(h.offBits), CFile::begin);

  // The block is blue, green, red and bottom row first, as a bottom-up file
  // stores its rows: each file row goes straight to its place.
  const size_t rowOut = static_cast<size_t>(h.width) * 3;
  auto rowAt = [&](int r) { return out + (h.topDown ? h.height - 1 - r : r) * rowOut; };
  uint64_t since = 0;  // bytes consumed since offBits
  if (h.bitCount >= 24) {
    const size_t pixelBytes = h.bitCount / 8;
    std::vector<uint8_t> row(static_cast<size_t>(h.width) * pixelBytes);
    for (int r = 0; r < h.height; ++r) {
      if (file->Read(row.data(), static_cast<UINT>(row.size())) != row.size()) return false;
      since += row.size();
      uint8_t* o = rowAt(r);
      for (int x = 0; x < h.width; ++x) {
        const uint8_t* p = &row[x * pixelBytes];
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
        o += 3;
      }
      for (; since % 4 != 0; ++since) {
        uint8_t skip;
        if (file->Read(&skip, 1) != 1) return false;
      }
    }
    return true;
  }
  BufferedReader reader(file);
  const int perByte = 8 / h.bitCount;
  const int mask = (1 << h.bitCount) - 1;
  for (int r = 0; r < h.height; ++r) {
    uint8_t* o = rowAt(r);
    uint8_t byte = 0;
    for (int x = 0; x < h.width; ++x) {
      int slot = x % perByte;
      if (slot == 0) {
        if (!reader.Byte(&byte)) return false;
        ++since;
      }
      uint32_t index = (byte >> (8 - h.bitCount * (slot + 1))) & mask;
      if (index < entries) {
        const uint8_t* entry = &palette[index * 4];
        o[0] = entry[0];
        o[1] = entry[1];
        o[2] = entry[2];
      } else {
        o[0] = o[1] = o[2] = 0;  // an index past the table shows black
      }
      o += 3;
    }
    for (; since % 4 != 0; ++since) {
      uint8_t skip;
      if (!reader.Byte(&skip)) return false;
    }
  }
  return true;
}
}  // namespace

Picture* LoadBmpPicture(CFile* file) {
  if (!file) return nullptr;
  uint8_t* block = nullptr;
  Picture* picture = nullptr;
  try {
    uint8_t head[54];
    if (file->Read(head, 54) != 54 || head[0] != 'B' || head[1] != 'M') return nullptr;
    BmpHeader h{};
    h.offBits = Dword(head + 10);
    h.infoSize = Dword(head + 14);
    if (h.infoSize < 40) return nullptr;
    int32_t w = Int32(head + 18), ht = Int32(head + 22);
    // INT_MIN has no magnitude.
    if (w == INT32_MIN || ht == INT32_MIN) return nullptr;
    h.width = w < 0 ? -w : w;
    h.height = ht < 0 ? -ht : ht;
    h.topDown = ht < 0;
    h.bitCount = head[28] | (head[29] << 8);
    h.compression = Int32(head + 30);
    if (h.compression != 0) return nullptr;
    // Refused depths are refused before anything is allocated for them.
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
      return nullptr;
    h.colours = Dword(head + 46);
    if (h.colours == 0 && h.bitCount <= 8) h.colours = 1u << h.bitCount;
    // Room for the widest file row too, within the picture ceiling.
    if (BoundedBlockSize(h.width, h.height, 4) < 0) return nullptr;
    const int size = h.width * h.height * 3;
    // A header that claims more pixels than the file holds is refused before
    // the block is allocated.
    uint64_t stride = ((static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32) * 4;
    if (h.offBits + stride * h.height > file->GetLength()) return nullptr;
    block = static_cast<uint8_t*>(AllocPictureBlock(size));
    picture = NewPicture();
    if (!block || !picture || !ReadBmpPixels(file, h, block)) throw 0;
    picture->kind = PIC_BMP;
    picture->width = h.width;
    picture->height = h.height;
    picture->data = block;
    picture->size = size;
    return picture;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {  // a row buffer
  } catch (int) {
  }
  FreePictureBlock(block);
  FreePictureBlock(picture);
  return nullptr;
}
