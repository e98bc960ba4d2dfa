// The pictures mutation driver: mutated picture files (every kind the loaders
// read, icons and cursors among them) are loaded, prepared and drawn into a
// memory device context, made into a region and, for cursor files, into a
// cursor; everything made is released again. A picture that loads must be
// one the drawing code can rely on.
#include <windows.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dc.h"
#include "mutation.h"
#include "picture_drawing.h"
#include "picture_fixtures.h"
#include "picture_limits.h"
#include "picture_loading.h"

namespace {
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
uint32_t Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
void PutBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
bool IsPng(const uint8_t* p, size_t size) { return size >= 33 && p[0] == 0x89 && std::memcmp(p + 1, "PNG", 3) == 0; }

// The fixtures, and a few files the tool does not write: a version-3
// monochrome PCX (the kind the loader reads), an icon and a cursor whose
// image is PNG data, and a one-pixel GIF.
std::vector<std::vector<uint8_t>> Seeds() {
  const char* names[] = {"p1.bmp",       "p4.bmp",          "p8.bmp",      "t24.bmp",         "rle.bmp",
                         "icons.ico",    "cursor.ico",      "cursor.cur",  "pcx256.pcx",      "mono.pcx",
                         "baseline.jpg", "progressive.jpg", "grey.jpg",    "alpha.png",       "palette.png",
                         "deep.png",     "transparent.gif", "interlaced.gif", "animated.gif"};
  std::vector<std::vector<uint8_t>> seeds;
  for (const char* name : names) {
    std::vector<uint8_t> bytes = kotest::FixtureBytes(name);
    if (bytes.empty()) mutation::Fail(std::string("missing fixture ") + name);
    seeds.push_back(std::move(bytes));
  }
  std::vector<uint8_t> mono = kotest::FixtureBytes("mono.pcx");
  mono[1] = 3;
  seeds.push_back(mono);
  for (int type : {1, 2}) {
    const std::vector<uint8_t> png = kotest::FixtureBytes("alpha.png");
    std::vector<uint8_t> file = {0, 0, static_cast<uint8_t>(type), 0, 1, 0, 37, 23, 0, 0, 3, 0, 4, 0};
    for (uint32_t v : {static_cast<uint32_t>(png.size()), 22u})
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    file.insert(file.end(), png.begin(), png.end());
    seeds.push_back(file);
  }
  seeds.push_back({'G', 'I', 'F', '8', '9', 'a', 5, 0, 4, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
                   ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
  return seeds;
}

void AddIconFields(const std::vector<uint8_t>& b, std::set<size_t>& fields) {
  fields.insert(4);
  for (size_t i = 0; i < Le16(b, 4) && i < 4 && 22 + 16 * i <= b.size(); ++i) {
    const size_t entry = 6 + 16 * i;
    for (size_t at : {0, 2, 4, 6, 8, 12}) fields.insert(entry + at);
    const size_t image = Le32(b, entry + 12);
    if (image + 40 > b.size()) continue;
    if (IsPng(&b[image], b.size() - image)) {
      fields.insert({image + 16, image + 18, image + 20, image + 22});
    } else {
      for (size_t at : {0, 4, 8, 12, 14, 16, 20, 32}) fields.insert(image + at);  // BITMAPINFOHEADER
    }
  }
}

void AddGifFields(const std::vector<uint8_t>& b, std::set<size_t>& fields) {
  fields.insert({6, 8, 10});  // logical screen, flags
  size_t at = 13 + ((b[10] & 0x80) ? 3 * (1u << ((b[10] & 7) + 1)) : 0);
  while (at + 10 < b.size()) {
    if (b[at] == 0x21) {
      if (b[at + 1] == 0xF9) fields.insert({at + 3, at + 4});  // control flags, delay
      at += 2;
    } else if (b[at] == 0x2C) {
      for (size_t f : {1, 3, 5, 7, 9, 10}) fields.insert(at + f);  // place, size, flags, code size
      at += 10 + ((b[at + 9] & 0x80) ? 3 * (1u << ((b[at + 9] & 7) + 1)) : 0) + 1;
    } else {
      return;
    }
    while (at < b.size() && b[at] != 0) at += b[at] + 1;  // sub-blocks
    ++at;
  }
}

void AddJpegFields(const std::vector<uint8_t>& b, std::set<size_t>& fields) {
  for (size_t at = 2; at + 9 < b.size() && b[at] == 0xFF;) {
    const uint8_t marker = b[at + 1];
    fields.insert(at + 2);  // segment length
    if (marker == 0xC0 || marker == 0xC2) fields.insert({at + 4, at + 5, at + 7, at + 9});  // depth, size, components
    if (marker == 0xDA) return;  // the entropy-coded data follows
    at += 2 + Be16(&b[at + 2]);
  }
}

// Byte offsets of the header, count and size fields of every seed.
std::vector<size_t> Fields(const std::vector<std::vector<uint8_t>>& seeds) {
  std::set<size_t> fields;
  for (const std::vector<uint8_t>& b : seeds) {
    switch (SniffPictureData(b.data(), static_cast<int>(b.size()))) {
      case PIC_BMP: fields.insert({2, 10, 14, 18, 22, 26, 28, 30, 34, 46}); break;
      case PIC_ICON:
      case PIC_CURSOR: AddIconFields(b, fields); break;
      case PIC_GIF: AddGifFields(b, fields); break;
      case PIC_PCX256:
      case PIC_PCXMONO: fields.insert({4, 6, 8, 10, 12, 14, 64, 65, 66, 68}); break;  // window, planes, line bytes
      case PIC_PNG: fields.insert({16, 18, 20, 22, 24, 26}); break;  // IHDR size, depth, colour type
      case PIC_JPEG: AddJpegFields(b, fields); break;
      default: break;
    }
  }
  return {fields.begin(), fields.end()};
}

// What the drawing code relies on in a picture that loaded.
void CheckPicture(const Picture* p) {
  if (p->kind == PIC_ICON || p->kind == PIC_CURSOR) {
    if (!p->icon || p->width < 1 || p->height < 1 || p->width > 256 || p->height > 256)
      mutation::Fail("an icon picture without an icon or with sides outside 1..256");
    return;
  }
  if (!p->data || p->size <= 0 || p->size > kMaxPictureBlock || p->width < 0 || p->height < 0 ||
      p->width > kMaxPictureSide || p->height > kMaxPictureSide)
    mutation::Fail("a picture whose block or sides lie outside the picture ceiling");
}

// A memory device context over a small screen-compatible bitmap.
class Canvas {
public:
  Canvas() {
    HDC screen = GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, 64, 64);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_hdc, m_bitmap);
    m_dc.Attach(m_hdc);
  }
  ~Canvas() {
    m_dc.Detach();
    SelectObject(m_hdc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_hdc);
  }
  CDC* dc() { return &m_dc; }

private:
  HDC m_hdc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  CDC m_dc;
};

int loaded = 0;  // cases that made a picture, for the report

void RunPicture(Canvas& canvas, const uint8_t* data, int length) {
  if (Picture* picture = LoadPictureData(data, length)) {
    ++loaded;
    CheckPicture(picture);
    PreparedPicture prepared;
    if (PreparePicture(canvas.dc(), picture, &prepared, 0xFFFFFF)) {
      DrawPreparedPicture(&prepared, 0, 0, -1, -1, SRCCOPY);
      DrawPreparedPicture(&prepared, 3, 5, 40, 30, SRCCOPY);
      DrawPreparedPicture(&prepared, 0, 0, 17, 9, -0xFF00FF);
    }
    ReleasePreparedPicture(&prepared);
    ReleasePicture(picture);
  }
  if (HRGN region = RegionFromPictureData(data, length, 0xFFFFFF)) DeleteObject(region);
  if (length >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 2 && data[3] == 0)
    if (HCURSOR cursor = CreateCursorFromData(data, length)) DestroyCursor(cursor);
}
}  // namespace

int main(int argc, char** argv) {
  const mutation::Options options = mutation::ParseOptions(argc, argv, 2000);
  const std::vector<std::vector<uint8_t>> seeds = Seeds();
  Canvas canvas;
  const int cases = mutation::Run(options, seeds, Fields(seeds), [&](const uint8_t* data, size_t size) {
    const int length = static_cast<int>(size);
    // A PNG header with a wrong check sum goes no further than the check, so
    // a changed header gets its sum made good (in a guarded copy) first.
    if (IsPng(data, size) && Be32(data + 29) != crc32(0, data + 12, 17)) {
      std::vector<uint8_t> fixed(data, data + size);
      PutBe32(&fixed[29], static_cast<uint32_t>(crc32(0, data + 12, 17)));
      mutation::GuardedCopy copy(fixed);
      RunPicture(canvas, copy.Data(), length);
      return;
    }
    RunPicture(canvas, data, length);
  });
  std::printf("fuzz_pictures: %d of %d cases made a picture\n", loaded, cases);
  return 0;
}
