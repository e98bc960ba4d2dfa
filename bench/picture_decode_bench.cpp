// Decoding the same PNG and JPEG (a few megapixels, written by ImageMagick at
// build time) through the picture loader, through libpng's and libjpeg's own
// interfaces called directly, and through OleLoadPicture, in one run. Each
// figure is the best of several rounds; the ratios are printed.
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

bool DirectPng(const std::vector<uint8_t>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_BGRA;
  // Not zero-filled, as the loader's block is not.
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
  bool ok = png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool DirectJpeg(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  const size_t row = size_t(cinfo.output_width) * cinfo.output_components;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[row * cinfo.output_height]);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowPointer = pixels.get() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &rowPointer, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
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

// The three decoders take turns within each round, so that a change in the
// machine's load falls on all of them; the best round of each counts.
void Report(const char* kind, const std::vector<uint8_t>& bytes, const std::function<bool()>& direct) {
  double ours = 1e30, lib = 1e30, ole = 1e30;
  for (int i = 0; i < kRounds; ++i) {
    ours = std::min(ours, Seconds([&] { return OurLoader(bytes); }));
    lib = std::min(lib, Seconds(direct));
    ole = std::min(ole, Seconds([&] { return OleLoad(bytes); }));
  }
  std::printf("%s: loader %.1f ms, library direct %.1f ms, OleLoadPicture %.1f ms\n", kind, ours * 1e3, lib * 1e3,
              ole * 1e3);
  std::printf("%s: loader / direct = %.3f (target <= 1.10), loader / OleLoadPicture = %.3f (target < 1)\n", kind,
              ours / lib, ole > 0 ? ours / ole : 0.0);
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
  Report("PNG 2048x1536", png, [&] { return DirectPng(png); });
  Report("JPEG 2048x1536", jpeg, [&] { return DirectJpeg(jpeg); });
  CoUninitialize();
  return 0;
}
