// CGradientFill: multi-colour linear gradients spread evenly along one of
// eight directions. The part of the whole image that is needed is rendered
// into a 32-bit DIB and copied to the device context; rectangles are filled
// in tiles of at most 50 x 50 pixels so no bitmap grows with the rectangle.
// The object can be stored in and rebuilt from an archive.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"

class CArchive;
class CDC;

// First word of a stored gradient (the bytes 42 4A).
constexpr uint16_t GRADIENT_ARCHIVE_TAG = 0x4A42;

class CGradientFill {
public:
  CGradientFill();
  virtual ~CGradientFill();
  virtual void Serialize(CArchive& ar);

  CGradientFill(const CGradientFill&) = delete;
  CGradientFill& operator=(const CGradientFill&) = delete;

  void Reset();
  // Renders `part` (or the whole image) of a width x height gradient; the
  // part is clipped to the image and written back. 1/0.
  int Build(int mode, int width, int height, const COLORREF* stops, int count, RECT* part);
  // The built stops' colour at `position` along a gradient of `length`.
  void ColourAt(int position, int length, int* red, int* green, int* blue) const;
  HBITMAP MakePartBitmap(CDC* dc);
  int Draw(CDC* dc, int x, int y, DWORD rop);
  int FillRect(CDC* dc, const RECT* rect, const RECT* clip, int mode, const COLORREF* stops, int count, DWORD rop);
  int DrawFrame(CDC* dc, const RECT* rect, int outside, const RECT* clip, const SIZE* thickness,
                const COLORREF* stops, int count, int option, DWORD rop);

  int GetMode() const { return m_mode; }
  const RECT& GetPart() const { return m_part; }
  int GetStopCount() const { return m_stopCount; }
  // The built part's pixels: 4 bytes each (blue, green, red, 0), bottom row first.
  const CByteBuffer& GetPixels() const { return m_pixels; }

private:
  void ColourAt64(int64_t position, int64_t length, int* red, int* green, int* blue) const;

  BITMAPINFOHEADER m_header;
  BITMAPINFO m_info;
  CByteBuffer m_pixels;
  int32_t m_mode;
  int32_t m_width;
  int32_t m_height;
  CByteBuffer m_stops;
  int32_t m_stopCount;
  RECT m_part;

  friend struct GradientFillLayout;
};

struct GradientFillLayout {
  static constexpr size_t header = offsetof(CGradientFill, m_header);
  static constexpr size_t info = offsetof(CGradientFill, m_info);
  static constexpr size_t pixels = offsetof(CGradientFill, m_pixels);
  static constexpr size_t mode = offsetof(CGradientFill, m_mode);
  static constexpr size_t stops = offsetof(CGradientFill, m_stops);
  static constexpr size_t part = offsetof(CGradientFill, m_part);
};
static_assert(GradientFillLayout::header == 4 && GradientFillLayout::info == 44);
static_assert(GradientFillLayout::pixels == 88 && GradientFillLayout::mode == 108);
static_assert(GradientFillLayout::stops == 120 && GradientFillLayout::part == 144);
static_assert(sizeof(CGradientFill) == 160);
