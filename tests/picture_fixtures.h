// Picture fixtures written at build time by ImageMagick (see
// fixtures/make_pictures.sh), with the raw pixels the tool decodes from each.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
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

// Decodes a copy of exactly the bytes that ends where an inaccessible page
// begins, so that a read past the end faults.
inline PicturePtr LoadExact(const std::vector<uint8_t>& bytes) {
  const size_t page = 4096, span = (bytes.size() + page - 1) / page * page;
  auto* region = static_cast<uint8_t*>(VirtualAlloc(nullptr, span + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  DWORD was;
  if (!region || !VirtualProtect(region + span, page, PAGE_NOACCESS, &was)) {
    if (region) VirtualFree(region, 0, MEM_RELEASE);
    throw std::runtime_error("no guarded region");
  }
  uint8_t* copy = region + span - bytes.size();
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  PicturePtr picture(LoadPictureData(copy, static_cast<int>(bytes.size())));
  VirtualFree(region, 0, MEM_RELEASE);
  return picture;
}
}  // namespace kotest
