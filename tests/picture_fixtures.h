// Picture fixtures written at build time by ImageMagick (see
// fixtures/make_pictures.sh), with the raw pixels the tool decodes from each.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picture_loading.h"

namespace kotest {
inline std::string PictureFixture(const std::string& name) { return std::string(KOVERT_PICTURE_FIXTURES) + "/" + name; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
  }
  return bytes;
}

inline std::vector<uint8_t> FixtureBytes(const std::string& name) { return ReadBytes(PictureFixture(name)); }

struct PictureDeleter {
  void operator()(Picture* p) const { ReleasePicture(p); }
};
using PicturePtr = std::unique_ptr<Picture, PictureDeleter>;
}  // namespace kotest
