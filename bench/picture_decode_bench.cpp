// Decoding the same PNG and JPEG (a few megapixels, written by ImageMagick at
// build time) through the picture loader, through libpng's and libjpeg's own
// interfaces called directly, and through OleLoadPicture, in one run. Each
// figure is the best of several rounds; the ratios are printed. Before any
// timing, the loader's pixels are checked against the direct decode's.
//
// The direct JPEG decode is the one a user of libjpeg-turbo writes: the same
// library (with its SIMD code), its memory source, and its default red, green,
// blue rows, top row first.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "picture_fixtures.h"
#include "picture_loading.h"

namespace {
constexpr int kRounds = 12;

double Seconds(const std::function<bool()>& decode) {
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  if (!decode()) return 1e30;
  QueryPerformanceCounter(&b);
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

bool OurLoader(const std::vector<uint8_t>& bytes) {
  Picture* p = LoadPictureData(bytes.data(), static_cast<int>(bytes.size()));
  ReleasePicture(p);
  return p != nullptr;
}

// Pixels of a direct decode, top row first.
struct Decoded {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> pixels;
};

// Blue, green, red, alpha through libpng's simplified interface, the
// library's own shortest way to the loader's layout.
Decoded DirectPng(const std::vector<uint8_t>& bytes) {
  Decoded out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  image.format = PNG_FORMAT_BGRA;
  // Not zero-filled, as the loader's block is not.
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
  if (png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
  }
  png_image_free(&image);
  return out;
}

// Red, green, blue: the library's default output.
Decoded DirectJpeg(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  const size_t row = size_t(cinfo.output_width) * cinfo.output_components;
  Decoded out;
  out.pixels.reset(new uint8_t[row * cinfo.output_height]);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowPointer = out.pixels.get() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &rowPointer, 1);
  }
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

bool SameSize(const Picture* p, const Decoded& d, int bytesPerPixel) {
  return p && d.pixels && p->width == d.width && p->height == d.height &&
         p->size == d.width * d.height * bytesPerPixel;
}

// The loader's PNG block is the direct decode's layout.
bool SamePngPixels(const Picture* p, const Decoded& d) {
  return SameSize(p, d, 4) && std::memcmp(p->data, d.pixels.get(), p->size) == 0;
}

// The loader's JPEG block is blue, green, red, bottom row first.
bool SameJpegPixels(const Picture* p, const Decoded& d) {
  if (!SameSize(p, d, 3)) return false;
  const size_t row = size_t(d.width) * 3;
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* ours = p->data + row * (d.height - 1 - y);
    const uint8_t* theirs = d.pixels.get() + row * y;
    for (size_t x = 0; x < row; x += 3)
      if (ours[x] != theirs[x + 2] || ours[x + 1] != theirs[x + 1] || ours[x + 2] != theirs[x]) return false;
  }
  return true;
}

bool OleLoad(const std::vector<uint8_t>& bytes) {
  HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(global), bytes.data(), bytes.size());
  GlobalUnlock(global);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(global, TRUE, &stream))) return false;
  IPicture* picture = nullptr;
  HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture));
  if (picture) picture->Release();
  stream->Release();
  return SUCCEEDED(hr);
}

struct Ratios {
  double direct, ole;
};

// The three decoders take turns within each round, so that a change in the
// machine's load falls on all of them; the best round of each counts.
Ratios Report(const char* kind, const std::vector<uint8_t>& bytes, const std::function<bool()>& direct) {
  double ours = 1e30, lib = 1e30, ole = 1e30;
  for (int i = 0; i < kRounds; ++i) {
    ours = std::min(ours, Seconds([&] { return OurLoader(bytes); }));
    lib = std::min(lib, Seconds(direct));
    ole = std::min(ole, Seconds([&] { return OleLoad(bytes); }));
  }
  std::printf("%s: loader %.1f ms, library direct %.1f ms, OleLoadPicture %.1f ms\n", kind, ours * 1e3, lib * 1e3,
              ole * 1e3);
  std::printf("%s: loader / direct = %.3f (target <= 1.05), loader / OleLoadPicture = %.3f (target < 1)\n", kind,
              ours / lib, ours / ole);
  return {ours / lib, ours / ole};
}

// The pixels the loader answers for `bytes`, checked by `same` against the direct decode.
bool Matches(const char* kind, const std::vector<uint8_t>& bytes, const Decoded& direct,
             bool (*same)(const Picture*, const Decoded&)) {
  kotest::PicturePtr picture(LoadPictureData(bytes.data(), static_cast<int>(bytes.size())));
  const bool ok = same(picture.get(), direct);
  std::printf("%s: loader pixels %s the direct decode's\n", kind, ok ? "equal" : "DIFFER from");
  return ok;
}
}  // namespace

int main() {
  CoInitialize(nullptr);
  auto png = kotest::FixtureBytes("bench.png");
  auto jpeg = kotest::FixtureBytes("bench.jpg");
  if (png.empty() || jpeg.empty()) {
    std::printf("picture fixtures missing\n");
    return 1;
  }
  const bool pngSame = Matches("PNG", png, DirectPng(png), SamePngPixels);
  const bool jpegSame = Matches("JPEG", jpeg, DirectJpeg(jpeg), SameJpegPixels);
  if (!pngSame || !jpegSame) return 1;
  const Ratios p = Report("PNG 2048x1536", png, [&] { return DirectPng(png).pixels != nullptr; });
  const Ratios j = Report("JPEG 2048x1536", jpeg, [&] { return DirectJpeg(jpeg).pixels != nullptr; });
  CoUninitialize();
  std::printf("ratio jpeg: %.3f\nratio png: %.3f\nratio jpeg_vs_ole: %.3f\nratio png_vs_ole: %.3f\n", j.direct,
              p.direct, j.ole, p.ole);
  return 0;
}
