// Gradient rendering, tiling, mitred frames and the stored form.
#include "gradient_fill.h"

#include <algorithm>
#include <cstring>

#include "archive.h"
#include "dc.h"
#include "exceptions.h"

namespace {
// FillRect steps by this size in both directions, so a 120 x 60 rectangle becomes six tiles:
// widths 50, 50 and 20 in rows 50 and 10 high.
constexpr int kTile = 50;  // tiles are at most kTile x kTile pixels

HDC DcOf(CDC* dc) { return dc ? dc->m_hDC : nullptr; }

bool ValidMode(int mode) { return mode >= 1 && mode <= 8; }

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Position along the gradient of the pixel (x, y) of a w x h image, and the
// gradient's length, per direction.
int64_t PositionOf(int mode, int64_t x, int64_t y, int64_t w, int64_t h) {
  // The position is 0 at the edge or corner where the first stop sits; y counts down from the
  // image's top row. In a 10 x 4 image, mode 4 gives 0 at the top right pixel (9, 0) and 12 at the
  // bottom left pixel (0, 3).
  switch (mode) {
    case 1: return y;
    case 2: return x;
    case 3: return x + y;
    case 4: return (w - 1 - x) + y;
    case 5: return h - 1 - y;
    case 6: return w - 1 - x;
    case 7: return (w - 1 - x) + (h - 1 - y);
    // Build and FillRect let only modes 1 to 8 through, so this branch is mode 8, which starts at
    // the bottom left corner.
    default: return x + (h - 1 - y);
  }
}

// Diagonal positions run up to w + h - 2, but the length follows the shorter side. A 100 x 20
// image has length 40 and positions up to 118; ColourAt64 gives everything past the end the last
// stop.
int64_t LengthOf(int mode, int64_t w, int64_t h) {
  if (mode == 1 || mode == 5) return h;
  if (mode == 2 || mode == 6) return w;
  return 2 * std::min(w, h);
}

// A COLORREF keeps red in its low byte, while a 32-bit DIB pixel keeps blue there, so the channels
// change places here.
inline uint32_t PixelOf(int red, int green, int blue) {
  return static_cast<uint32_t>(blue) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(red) << 16;
}
}  // namespace

// The fixed header fields are set once, in both copies of the header; MakePartBitmap later fills
// in just the width and height.
CGradientFill::CGradientFill() : m_mode(0), m_width(0), m_height(0), m_stopCount(0), m_part{} {
  std::memset(&m_header, 0, sizeof m_header);
  m_header.biSize = sizeof(BITMAPINFOHEADER);
  m_header.biPlanes = 1;
  m_header.biBitCount = 32;
  m_header.biCompression = BI_RGB;
  std::memset(&m_info, 0, sizeof m_info);
  m_info.bmiHeader = m_header;
  Reset();
}

CGradientFill::~CGradientFill() {
  m_pixels.Free();
  m_stops.Free();
}

// Mode 0 is the mark for "nothing built", which MakePartBitmap and Serialize test. The sizes, stop
// count and part keep their old values, so they mean nothing while the mode is 0.
void CGradientFill::Reset() {
  m_pixels.Free();
  m_stops.Free();
  m_mode = 0;
}

void CGradientFill::ColourAt(int position, int length, int* red, int* green, int* blue) const {
  ColourAt64(position, length, red, green, blue);
}

// Finds the segment between two stops that holds p and mixes its ends. With length 100 and three
// stops a segment is 50 long, so p = 75 lies in segment 1, halfway from stop 1 to stop 2.
void CGradientFill::ColourAt64(int64_t p, int64_t length, int* red, int* green, int* blue) const {
  *red = *green = *blue = 0;
  int n = m_stopCount;
  const uint32_t* stops = m_stops.GetDwords();
  if (n < 1 || !stops || m_stops.GetSize() < n * 4) return;
  // Whole-number division: a length of 10 with four stops gives segments of 3, and position 9
  // already has the last colour. With fewer positions than segments s is 0, and the first stop is
  // used throughout.
  int64_t s = n > 1 ? length / (n - 1) : 0;
  int64_t k = s ? p / s : 0;
  if (k < 0) k = 0;
  // Also covers a single stop, where n - 2 is -1, so that stops[k + 1] below stays inside the
  // table.
  if (k > n - 2) {
    COLORREF last = stops[n - 1];
    *red = GetRValue(last);
    *green = GetGValue(last);
    *blue = GetBValue(last);
    return;
  }
  long double f = s ? static_cast<long double>(p % s) / static_cast<long double>(s) : 0.0L;
  if (f > 1) f = 1;
  // A negative p leaves a negative remainder; it is held at the first stop.
  if (f < 0) f = 0;
  COLORREF a = stops[k], b = stops[k + 1];
  // The cast cuts towards zero, so halfway from 0 to 255 is 127, and halfway from 255 to 0 is 128.
  auto mix = [f](int from, int to) { return from + static_cast<int>(f * (to - from)); };
  *red = mix(GetRValue(a), GetRValue(b));
  *green = mix(GetGValue(a), GetGValue(b));
  *blue = mix(GetBValue(a), GetBValue(b));
}

int CGradientFill::Build(int mode, int width, int height, const COLORREF* stops, int count, RECT* part) {
  // These refusals come before Reset and leave an earlier gradient intact; later failures leave
  // the object empty. The upper limit on count keeps count * 4 within an int. The stops must not
  // point into m_stops, which Reset frees before they are copied.
  if (!ValidMode(mode) || count < 2 || count > 0x7FFFFFFF / 4 || !stops) return 0;
  Reset();
  if (width <= 0 && height <= 0) return 0;
  RECT area = {0, 0, width, height};
  if (part) {
    part->left = std::max<LONG>(part->left, 0);
    part->top = std::max<LONG>(part->top, 0);
    part->right = std::min<LONG>(part->right, width);
    part->bottom = std::min<LONG>(part->bottom, height);
    if (part->right <= part->left || part->bottom <= part->top) return 0;
    area = *part;
  }
  int pw = RectWidth(area), ph = RectHeight(area);
  int64_t bytes = static_cast<int64_t>(pw) * ph * 4;
  // The product is formed in 64 bits, so an oversized image is refused before its size is narrowed
  // to an int. MakePartBitmap relies on this limit when it multiplies the same sides as ints.
  if (pw <= 0 || ph <= 0 || bytes > 0x7FFFFFFF) return 0;
  uint8_t* pixels = m_pixels.Alloc(static_cast<int>(bytes));
  if (!pixels) return 0;
  std::memset(pixels, 0, static_cast<size_t>(bytes));
  if (!m_stops.Alloc(count * 4)) {
    Reset();
    return 0;
  }
  std::memcpy(m_stops.GetData(), stops, static_cast<size_t>(count) * 4);
  m_stopCount = count;
  // Set only after both buffers have been allocated, so a nonzero mode means that pixels and stops
  // are there.
  m_mode = mode;
  m_width = width;
  m_height = height;
  m_part = area;

  // Length and positions refer to the whole image, not the part, so that separately built tiles
  // join without a seam: a tile starting at x = 100 in mode 2 begins at position 100.
  int64_t length = LengthOf(mode, width, height);
  auto* out = reinterpret_cast<uint32_t*>(pixels);
  // Buffer row r holds image row area.bottom - 1 - r (bottom row first).
  auto rowOf = [&](int y) { return out + static_cast<size_t>(area.bottom - 1 - y) * pw; };
  int r, g, b;
  // Each row has one colour here, so one lookup per row is enough.
  if (mode == 1 || mode == 5) {
    for (int y = area.top; y < area.bottom; ++y) {
      ColourAt64(PositionOf(mode, 0, y, width, height), length, &r, &g, &b);
      std::fill_n(rowOf(y), pw, PixelOf(r, g, b));
    }
  } else if (mode == 2 || mode == 6) {
    // All rows are alike in these modes: the top one is computed and copied to the others.
    uint32_t* first = rowOf(area.top);
    for (int x = area.left; x < area.right; ++x) {
      ColourAt64(PositionOf(mode, x, 0, width, height), length, &r, &g, &b);
      first[x - area.left] = PixelOf(r, g, b);
    }
    for (int y = area.top + 1; y < area.bottom; ++y) std::copy_n(first, pw, rowOf(y));
  } else {
    for (int y = area.top; y < area.bottom; ++y) {
      uint32_t* row = rowOf(y);
      for (int x = area.left; x < area.right; ++x) {
        ColourAt64(PositionOf(mode, x, y, width, height), length, &r, &g, &b);
        row[x - area.left] = PixelOf(r, g, b);
      }
    }
  }
  return 1;
}

HBITMAP CGradientFill::MakePartBitmap(CDC* dc) {
  HDC hdc = DcOf(dc);
  int pw = RectWidth(m_part), ph = RectHeight(m_part);
  // The mode is tested before the sizes are multiplied, because m_part may be left over from a
  // gradient already dropped.
  if (!hdc || !m_mode || pw <= 0 || ph <= 0 || m_pixels.GetSize() < pw * ph * 4) return nullptr;
  m_header.biWidth = m_info.bmiHeader.biWidth = pw;
  m_header.biHeight = m_info.bmiHeader.biHeight = ph;
  // The new bitmap belongs to the caller, who must release it with DeleteObject.
  return CreateDIBitmap(hdc, &m_header, CBM_INIT, m_pixels.GetData(), &m_info, DIB_RGB_COLORS);
}

// (x, y) is where the top left corner of the built part goes, not that of the whole image.
int CGradientFill::Draw(CDC* dc, int x, int y, DWORD rop) {
  HBITMAP bitmap = MakePartBitmap(dc);
  if (!bitmap) return 0;
  HDC memory = CreateCompatibleDC(dc->m_hDC);
  if (!memory) {
    DeleteObject(bitmap);
    return 0;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc->m_hDC, x, y, RectWidth(m_part), RectHeight(m_part), memory, 0, 0, rop);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return 1;
}

// Uses the object itself as workspace: each tile replaces what was built before, and the object is
// empty after the fill. The clip rectangle is in the same coordinates as rect.
int CGradientFill::FillRect(CDC* dc, const RECT* rect, const RECT* clip, int mode, const COLORREF* stops,
                            int count, DWORD rop) {
  if (!ValidMode(mode) || count < 2 || !stops || !rect || !DcOf(dc)) return 0;
  int width = RectWidth(*rect), height = RectHeight(*rect);
  if (width <= 0 || height <= 0) return 0;
  for (int top = rect->top; top < rect->bottom; top += kTile) {
    for (int left = rect->left; left < rect->right; left += kTile) {
      RECT tile = {left, top, std::min<LONG>(left + kTile, rect->right), std::min<LONG>(top + kTile, rect->bottom)};
      if (clip && !IntersectRect(&tile, &tile, clip)) continue;
      if (IsRectEmpty(&tile)) continue;
      RECT part = tile;
      // Build counts from the gradient's own corner, Draw from the device context's origin, so
      // both forms of the tile are needed.
      OffsetRect(&part, -rect->left, -rect->top);
      if (!Build(mode, width, height, stops, count, &part)) {
        Reset();
        return 0;
      }
      Draw(dc, tile.left, tile.top, rop);
    }
  }
  Reset();
  return 1;
}

int CGradientFill::DrawFrame(CDC* dc, const RECT* rect, int outside, const RECT* clip, const SIZE* thickness,
                             const COLORREF* stops, int count, int option, DWORD rop) {
  HDC hdc = DcOf(dc);
  if (count < 2 || !stops || !rect || !thickness || !hdc) return 0;
  int tx = thickness->cx, ty = thickness->cy;
  if (tx <= 0 || ty <= 0) return 0;
  RECT outer, inner;
  // With 1, rect is the opening and the frame grows around it; otherwise the frame lies inside
  // rect, and its thickness is cut to half of each side: a thickness of 8 in a width of 10 becomes
  // 5.
  if (outside == 1) {
    inner = *rect;
    outer = inner;
    InflateRect(&outer, tx, ty);
  } else {
    outer = *rect;
    tx = std::min(tx, RectWidth(outer) / 2);
    ty = std::min(ty, RectHeight(outer) / 2);
    if (tx <= 0 || ty <= 0) return 0;
    inner = outer;
    InflateRect(&inner, -tx, -ty);
  }

  // The option is read as decimal digits, and only whether a digit is odd counts: 110 both
  // reverses and mirrors the stops.
  int units = option % 10, tens = option / 10 % 10, hundreds = option / 100 % 10, thousands = option / 1000 % 10;
  CByteBuffer prepared;
  if (!prepared.Append(stops, count * 4)) return 0;
  uint32_t* s = prepared.GetDwords();
  if (tens & 1) std::reverse(s, s + count);
  // Mirrors the list without doubling its last stop: A B C becomes A B C B A, five stops from
  // three.
  if (hundreds & 1) {
    for (int i = count - 2; i >= 0; --i)
      if (!prepared.AppendDword(prepared.GetDwords()[i])) return 0;
    count = 2 * count - 1;
  }
  // Taken only now, since the appends above may have moved the buffer.
  const auto* list = reinterpret_cast<const COLORREF*>(prepared.GetData());
  bool unitsOdd = units & 1, thousandsOdd = thousands & 1;
  int topMode = 1;
  int bottomMode = unitsOdd ? 1 : -1;
  int leftMode = thousandsOdd ? -2 : 2;
  int rightMode = (unitsOdd != thousandsOdd) ? 2 : -2;

  RECT band = {outer.left, outer.top, outer.right, inner.top};
  if (!FillRect(dc, &band, clip, topMode, list, count, rop)) return 0;
  band = {outer.left, inner.bottom, outer.right, outer.bottom};
  if (!FillRect(dc, &band, clip, bottomMode, list, count, rop)) return 0;

  // The side bands are clipped along the corners' diagonals so that the top
  // and bottom bands show in the other half of each corner.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn answers 1 only when a clip region is set, and copies it into a region that must
  // already exist. Without one, restore passes null, which removes the clipping again.
  bool hadClip = saved && GetClipRgn(hdc, saved) == 1;
  auto restore = [&] { SelectClipRgn(hdc, hadClip ? saved : nullptr); };
  auto clipTo = [&](POINT (&corners)[4]) {
    LPtoDP(hdc, corners, 4);  // clip regions are in device units
    HRGN polygon = CreatePolygonRgn(corners, 4, WINDING);
    if (polygon) {
      // Intersecting keeps the caller's own clip region in force.
      ExtSelectClipRgn(hdc, polygon, RGN_AND);
      DeleteObject(polygon);
    }
  };
  int answer = 1;
  // For an outer rectangle of 100 x 60 at the origin and a thickness of 10, the corners are (0,
  // 0), (0, 60), (10, 50) and (10, 10).
  POINT left[4] = {{outer.left, outer.top}, {outer.left, outer.bottom}, {inner.left, inner.bottom}, {inner.left, inner.top}};
  clipTo(left);
  band = {outer.left, outer.top, inner.left, outer.bottom};
  // A failure is noted rather than returned, so that the clip region is still restored and the
  // saved one deleted.
  if (!FillRect(dc, &band, clip, leftMode, list, count, rop)) answer = 0;
  // Must come before the right band, whose shape would otherwise be intersected with the left one.
  restore();
  if (answer) {
    POINT right[4] = {{inner.right, inner.top}, {inner.right, inner.bottom}, {outer.right, outer.bottom}, {outer.right, outer.top}};
    clipTo(right);
    band = {inner.right, outer.top, outer.right, outer.bottom};
    if (!FillRect(dc, &band, clip, rightMode, list, count, rop)) answer = 0;
    restore();
  }
  if (saved) DeleteObject(saved);
  return answer;
}

void CGradientFill::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The pixels are not stored; loading renders them again from the stops, sizes and part.
    bool complete = m_mode != 0 && m_stopCount >= 0 && m_stops.GetSize() == m_stopCount * 4;
    // A record whose stops do not match its count is stored as nothing built,
    // so that a reader never takes what follows for stops.
    ar << static_cast<WORD>(GRADIENT_ARCHIVE_TAG) << static_cast<LONG>(complete ? m_mode : 0);
    if (!complete) return;
    ar << static_cast<LONG>(m_width) << static_cast<LONG>(m_height) << static_cast<LONG>(m_stopCount);
    ar << static_cast<LONG>(m_part.left) << static_cast<LONG>(m_part.top) << static_cast<LONG>(m_part.right)
       << static_cast<LONG>(m_part.bottom);
    ar.Write(m_stops.GetData(), static_cast<UINT>(m_stopCount) * 4);
    return;
  }
  Reset();
  WORD tag = 0;
  ar >> tag;
  if (tag != GRADIENT_ARCHIVE_TAG) AfxThrowArchiveException(CArchiveException::genericException);
  LONG mode = 0;
  ar >> mode;
  if (mode == 0) return;
  LONG width, height, count;
  RECT part;
  ar >> width >> height >> count;
  ar >> part.left >> part.top >> part.right >> part.bottom;
  if (count < 0 || count > 0x7FFFFFFF / 4) AfxThrowArchiveException(CArchiveException::genericException);
  // The stops are taken in slices as the archive yields them, so a count
  // larger than the data neither reads past it nor allocates for it.
  CByteBuffer stops;
  // Cannot overflow after the check on count above.
  int want = count * 4;
  while (stops.GetSize() < want) {
    int slice = std::min(want - stops.GetSize(), 4096);
    int at = stops.GetSize();
    if (!stops.Resize(at + slice)) {
      Reset();
      AfxThrowArchiveException(CArchiveException::genericException);
    }
    if (ar.Read(stops.GetData() + at, static_cast<UINT>(slice)) != static_cast<UINT>(slice)) {
      Reset();
      AfxThrowArchiveException(CArchiveException::genericException);
    }
  }
  // Build checks the mode, stop count and part itself; a record it refuses leaves the object empty
  // and raises no exception.
  Build(mode, width, height, reinterpret_cast<const COLORREF*>(stops.GetData()), count, &part);
}
