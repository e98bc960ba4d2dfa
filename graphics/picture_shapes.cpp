// Window regions that leave out one colour of a bitmap, and cursors from
// cursor-file bytes.
#include <cstring>
#include <vector>

#include "icon_image.h"
#include "picture_drawing.h"

namespace {
constexpr int kRectStep = 100;   // room grows by this many rectangles
constexpr int kRectBatch = 2000; // rectangles per ExtCreateRegion

// Rectangles gathered in a region-data block in movable global memory,
// turned into a region every kRectBatch rectangles and OR-ed into the result.
class RegionGatherer {
public:
  RegionGatherer() { Open(); }
  ~RegionGatherer() {
    if (m_block) GlobalFree(m_block);
    if (m_result) DeleteObject(m_result);
  }
  bool Ok() const { return m_block != nullptr; }

  bool Add(LONG left, LONG top, LONG right, LONG bottom) {
    if (m_count == m_room) {
      HGLOBAL grown = GlobalReAlloc(m_block, BlockSize(m_room + kRectStep), GMEM_MOVEABLE);
      if (!grown) return false;
      m_block = grown;
      m_room += kRectStep;
    }
    auto* data = static_cast<RGNDATA*>(GlobalLock(m_block));
    if (!data) return false;
    RECT* rects = reinterpret_cast<RECT*>(data->Buffer);
    rects[m_count] = {left, top, right, bottom};
    RECT& bound = data->rdh.rcBound;
    if (left < bound.left) bound.left = left;
    if (top < bound.top) bound.top = top;
    if (right > bound.right) bound.right = right;
    if (bottom > bound.bottom) bound.bottom = bottom;
    data->rdh.nCount = ++m_count;
    GlobalUnlock(m_block);
    return m_count < kRectBatch || Combine();
  }

  // The remainder joins the result; a result is made even from no rectangles
  // (a bitmap all in the key colour gives an empty region, not none).
  HRGN Finish() {
    if ((m_count > 0 || !m_result) && !Combine()) return nullptr;
    HRGN answer = m_result;
    m_result = nullptr;
    return answer;
  }

private:
  static SIZE_T BlockSize(int rects) { return sizeof(RGNDATAHEADER) + sizeof(RECT) * rects; }

  void Open() {
    m_room = kRectStep;
    m_count = 0;
    m_block = GlobalAlloc(GMEM_MOVEABLE, BlockSize(m_room));
    Empty();
  }

  void Empty() {
    m_count = 0;
    auto* data = m_block ? static_cast<RGNDATA*>(GlobalLock(m_block)) : nullptr;
    if (!data) return;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = 0;
    data->rdh.nRgnSize = 0;
    data->rdh.rcBound = {0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    GlobalUnlock(m_block);
  }

  bool Combine() {
    auto* data = static_cast<RGNDATA*>(GlobalLock(m_block));
    if (!data) return false;
    if (m_count == 0) data->rdh.rcBound = {0, 0, 0, 0};
    HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(BlockSize(m_count)), data);
    GlobalUnlock(m_block);
    if (!part) return false;
    if (!m_result) {
      m_result = part;
    } else {
      CombineRgn(m_result, m_result, part, RGN_OR);
      DeleteObject(part);
    }
    Empty();
    return true;
  }

  HGLOBAL m_block = nullptr;
  int m_room = 0;
  int m_count = 0;
  HRGN m_result = nullptr;
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF colour) {
  BITMAP bm;
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  int width = bm.bmWidth, height = bm.bmHeight;
  HDC copyDc = CreateCompatibleDC(nullptr), sourceDc = CreateCompatibleDC(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP copy = copyDc ? CreateDIBSection(copyDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  HRGN answer = nullptr;
  if (copy && bits && sourceDc) {
    HGDIOBJ oldCopy = SelectObject(copyDc, copy), oldSource = SelectObject(sourceDc, bitmap);
    BitBlt(copyDc, 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
    // The key as the bitmap can hold it: write it into a pixel and read it
    // back. A bitmap too small for the probe pixel uses the colour as given.
    COLORREF key = colour & 0xFFFFFF;
    COLORREF old = GetPixel(sourceDc, 1, 1);
    if (old != CLR_INVALID) {
      SetPixel(sourceDc, 1, 1, colour);
      COLORREF held = GetPixel(sourceDc, 1, 1);
      if (held != CLR_INVALID) key = held;
      SetPixel(sourceDc, 1, 1, old);
    }
    GdiFlush();
    SelectObject(sourceDc, oldSource);
    BITMAP dib;
    GetObjectA(copy, sizeof dib, &dib);
    int stride = (dib.bmWidthBytes + 3) & ~3;
    uint8_t kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
    RegionGatherer gather;
    bool ok = gather.Ok();
    const auto* base = static_cast<const uint8_t*>(bits);
    for (int y = 0; ok && y < height; ++y) {
      const uint8_t* row = base + static_cast<size_t>(height - 1 - y) * stride;
      for (int x = 0; ok && x < width;) {
        auto inside = [&](int i) {
          const uint8_t* p = row + 4 * i;
          return !(p[0] == kb && p[1] == kg && p[2] == kr);
        };
        if (!inside(x)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < width && inside(x)) ++x;
        ok = gather.Add(start, y, x, y + 1);
      }
    }
    if (ok) answer = gather.Finish();
    SelectObject(copyDc, oldCopy);
  }
  if (copy) DeleteObject(copy);
  if (copyDc) DeleteDC(copyDc);
  if (sourceDc) DeleteDC(sourceDc);
  return answer;
}

HRGN RegionFromPictureData(const void* bytes, int length, COLORREF colour) {
  HBITMAP bitmap = RenderPictureData(bytes, length, colour);
  if (!bitmap) return nullptr;
  HRGN region = CreateRegionFromBitmap(bitmap, colour);
  DeleteObject(bitmap);
  return region;
}

HCURSOR CreateCursorFromData(const void* bytes, int length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || length <= 22 || Word(p) != 0 || Word(p + 2) != 2 || Word(p + 4) == 0) return nullptr;
  uint16_t hotX = Word(p + 10), hotY = Word(p + 12);
  uint32_t size = Dword(p + 14), offset = Dword(p + 18);
  if (size == 0 || offset > static_cast<uint32_t>(length) || size > static_cast<uint32_t>(length) - offset)
    return nullptr;
  // The image's own sizes, checked against its bytes, are what the system sees.
  int width = 0, height = 0;
  if (!IconImageSize(p + offset, size, &width, &height)) return nullptr;
  // The resource form of a cursor: the hot spot word, then the image.
  std::vector<uint8_t> block(size + 4);
  uint32_t hot = hotX | static_cast<uint32_t>(hotY) << 16;
  std::memcpy(block.data(), &hot, 4);
  std::memcpy(block.data() + 4, p + offset, size);
  return CreateIconFromResourceEx(block.data(), size + 4, FALSE, 0x30000, width, height, LR_DEFAULTCOLOR);
}
