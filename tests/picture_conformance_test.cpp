// The loader against two public conformance suites that nobody in this
// project made: the PngSuite (its corrupt x* files must be refused, every
// other file must show as a viewer on an sRGB screen shows it) and the BMP
// suite's good set. The references are decoded by ImageMagick at build time
// (fixtures/make_suite_references.sh), not by the loader's libraries.
#include <gtest/gtest.h>
#include <png.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "picture_fixtures.h"
#include "picture_loading.h"

using kotest::LoadExact;
using kotest::PicturePtr;
using kotest::ReadBytes;

// The largest block and the sum of all blocks asked of malloc since they
// were last cleared: libpng, zlib and the loader all allocate through it.
static size_t g_largestMalloc = 0, g_totalMalloc = 0;
extern "C" void* __real_malloc(size_t size);
extern "C" void* __wrap_malloc(size_t size) {
  g_largestMalloc = std::max(g_largestMalloc, size);
  g_totalMalloc += size;
  return __real_malloc(size);
}

namespace {
namespace fs = std::filesystem;

// The files of a folder with this extension, by name without it.
std::vector<std::string> NamesIn(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kPngSuite = KOVERT_PNG_SUITE;
const std::string kBmpSuite = KOVERT_BMP_SUITE;
const std::string kReferences = KOVERT_SUITE_REFERENCES;

void ExpectSuite(const std::string& folder, const char* extension, size_t atLeast) {
  ASSERT_GE(NamesIn(folder, extension).size(), atLeast)
      << folder << ": the conformance suites are fetched by scripts/setup.sh";
}

// The simplified interface's decode, which the loader gave before 16-bit
// files were read its own way.
std::vector<uint8_t> SimplifiedBgra(const std::vector<uint8_t>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  }
  png_image_free(&image);
  return pixels;
}

TEST(PngSuite, EveryFileShowsAsAViewerShowsItAndEveryCorruptOneIsRefused) {
  ExpectSuite(kPngSuite, ".png", 150);
  int corrupt = 0, deepInterlaced = 0;
  for (const std::string& name : NamesIn(kPngSuite, ".png")) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadBytes(kPngSuite + "/" + name + ".png");
    ASSERT_GT(bytes.size(), 33u);
    PicturePtr picture = LoadExact(bytes);
    if (name[0] == 'x') {
      EXPECT_EQ(picture, nullptr);
      ++corrupt;
      continue;
    }
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->kind, PIC_PNG);
    const std::vector<uint8_t> want = ReadBytes(kReferences + "/png/" + name + ".rgba");
    ASSERT_EQ(want.size(), static_cast<size_t>(picture->size));
    int worst = 0;
    for (size_t i = 0; i < want.size(); i += 4) {
      const uint8_t* got = picture->data + i;  // blue, green, red, alpha
      worst = std::max({worst, std::abs(got[2] - want[i]), std::abs(got[1] - want[i + 1]),
                        std::abs(got[0] - want[i + 2]), std::abs(got[3] - want[i + 3])});
    }
    EXPECT_LE(worst, 2);
    const int depth = bytes[24], interlaced = bytes[28];
    deepInterlaced += depth == 16 && interlaced;
    // Below 16 bits the pixels are still exactly those of before.
    if (depth < 16) {
      EXPECT_EQ(SimplifiedBgra(bytes), std::vector<uint8_t>(picture->data, picture->data + picture->size));
    }
  }
  EXPECT_EQ(corrupt, 14);
  EXPECT_GE(deepInterlaced, 4);
}

// Pixels of a BMP picture unlike the reference of the suite's file `key`
// (set/name), or -1 when the sizes differ.
int DifferingPixels(const Picture& picture, const std::string& key) {
  const std::vector<uint8_t> want = ReadBytes(kReferences + "/bmp/" + key + ".rgb");
  if (picture.kind != PIC_BMP || want.size() != static_cast<size_t>(picture.size)) return -1;
  // The block is blue, green, red, bottom row first; the reference red,
  // green, blue, top row first.
  const size_t row = static_cast<size_t>(picture.width) * 3;
  int differ = 0;
  for (int y = 0; y < picture.height; ++y)
    for (size_t x = 0; x < row; x += 3) {
      const uint8_t* got = picture.data + (picture.height - 1 - y) * row + x;
      const uint8_t* ref = want.data() + y * row + x;
      differ += got[0] != ref[2] || got[1] != ref[1] || got[2] != ref[0];
    }
  return differ;
}

// The suite's good files the loader refuses: compressed, 16-bit and
// bit-field bitmaps, and the OS/2 1.x header.
const std::set<std::string> kRefusedGoodBmps = {
    "pal4rle", "pal8rle",                  // RLE
    "rgb16",   "rgb16-565", "rgb16-565pal",  // 16 bits
    "rgb32bf",                             // bit fields
    "pal8os2",                             // 12-byte header
};

TEST(BmpSuite, GoodFilesOfTheLoadersKindsDecodeExactlyAndTheOthersAreRefused) {
  const std::string good = kBmpSuite + "/g";
  ExpectSuite(good, ".bmp", 20);
  const std::vector<std::string> names = NamesIn(good, ".bmp");
  for (const std::string& refused : kRefusedGoodBmps)
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), refused)) << refused << " is not in the suite";
  int decoded = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    PicturePtr picture = LoadExact(ReadBytes(good + "/" + name + ".bmp"));
    if (kRefusedGoodBmps.count(name)) {
      EXPECT_EQ(picture, nullptr);
      continue;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(DifferingPixels(*picture, "g/" + name), 0);
    ++decoded;
  }
  EXPECT_EQ(decoded + kRefusedGoodBmps.size(), names.size());
}

// The suite's bad and questionable files: none may read or write outside
// its buffers; those the loader's kinds cannot hold are refused.
TEST(BmpSuite, BadAndQuestionableFilesAreRefusedOrDecodeWhole) {
  const std::set<std::string> shown = {
      // bad: sizes and counts the pixels do not depend on, a negative width
      "b/baddens1", "b/baddens2", "b/badbitssize", "b/badfilesize", "b/badheadersize", "b/badplanes",
      "b/badwidth", "b/pal8badindex",
      // questionable: odd palettes and headers of the loader's kinds
      "q/pal1p1", "q/pal8offs", "q/pal8oversizepal", "q/rgb24largepal", "q/rgb24lprof",
      "q/rgb24prof", "q/rgb32fakealpha", "q/pal8os2v2"};
  // The suite shows these as its 8-bit picture; the tool misreads the first
  // (its palette after a 64-byte header) and refuses the second.
  const std::map<std::string, std::string> sameAs = {{"q/pal8os2v2", "g/pal8"}, {"q/pal8oversizepal", "g/pal8"}};
  int seen = 0;
  for (const char* set : {"b", "q"})
    for (const std::string& name : NamesIn(kBmpSuite + "/" + set, ".bmp")) {
      const std::string key = std::string(set) + "/" + name;
      SCOPED_TRACE(key);
      PicturePtr picture = LoadExact(ReadBytes(kBmpSuite + "/" + key + ".bmp"));
      EXPECT_EQ(picture != nullptr, shown.count(key) == 1);
      if (picture && set[0] == 'q') {
        EXPECT_EQ(DifferingPixels(*picture, sameAs.count(key) ? sameAs.at(key) : key), 0);
      } else if (picture) {
        EXPECT_EQ(picture->size, picture->width * picture->height * 3);
      }
      ++seen;
    }
  EXPECT_GE(seen, 30);
}

void PutBe32(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}
void PutChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(b, static_cast<uint32_t>(data.size()));
  const size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  PutBe32(b, static_cast<uint32_t>(crc32(0, &b[start], static_cast<uInt>(b.size() - start))));
}

// A 57-byte file: the signature, a good header, then a chunk that declares
// `length` bytes and holds 16.
std::vector<uint8_t> TinyPngWithHugeChunk(uint32_t width, uint32_t height, const char* type, uint32_t length) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, width);
  PutBe32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
  PutChunk(b, "IHDR", header);
  PutBe32(b, length);
  b.insert(b.end(), type, type + 4);
  b.resize(57, 'x');
  return b;
}

TEST(PngLimits, NothingLargerThanTheFileCanHoldIsAllocated) {
  struct Case {
    const char* type;
    uint32_t width, height, length;
  } cases[] = {
      {"tEXt", 1, 1, 0x7FFFFFFF},
      {"tEXt", 1, 1, 7999000},  // within libpng's own limit
      {"zTXt", 1, 1, 7999000},
      {"iTXt", 1, 1, 7999000},
      {"eXIf", 1, 1, 7999000},
      {"sPLT", 1, 1, 7999000},
      {"IDAT", 4096, 4096, 0x7FFFFFFF},  // 64 MiB of pixels, within the picture ceiling
      {"IDAT", 4096, 4096, 16},          // a length libpng takes: only the rows' size stops it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.length));
    const std::vector<uint8_t> bytes = TinyPngWithHugeChunk(c.width, c.height, c.type, c.length);
    ASSERT_EQ(bytes.size(), 57u);
    g_largestMalloc = 0;
    PicturePtr picture = LoadExact(bytes);
    EXPECT_EQ(picture, nullptr);
    EXPECT_LT(g_largestMalloc, 256u * 1024);
  }
}
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// A whole PNG of one row: the header (`depth` bits, colour type `colourType`),
// then `extra`'s chunks, then the row's samples and the end.
std::vector<uint8_t> OneRowPng(uint32_t width, int depth, int colourType,
                               const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra,
                               const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, width);
  PutBe32(header, 1);
  header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0, 0});
  PutChunk(b, "IHDR", header);
  for (const auto& chunk : extra) PutChunk(b, chunk.first, chunk.second);
  std::vector<uint8_t> row = {0};  // no filter
  row.insert(row.end(), samples.begin(), samples.end());
  PutChunk(b, "IDAT", Deflated(row));
  PutChunk(b, "IEND", {});
  return b;
}

// Texts packed nearly a thousandfold ahead of the pixels, in a file padded
// by a private chunk: inflated and stored, they would cost 70 times the file.
TEST(PngLimits, TextsAheadOfThePixelsAreNotInflated) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> extra = {{"prVt", std::vector<uint8_t>(200000, 7)}};
  std::vector<uint8_t> text = {'k', 0, 0};  // keyword, compression method
  const std::vector<uint8_t> packed = Deflated(std::vector<uint8_t>(150000, 'a'));
  text.insert(text.end(), packed.begin(), packed.end());
  for (int i = 0; i < 100; ++i) extra.push_back({"zTXt", text});
  const std::vector<uint8_t> bytes = OneRowPng(1, 8, 6, extra, {10, 20, 30, 40});
  g_totalMalloc = 0;
  PicturePtr picture = LoadExact(bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::vector<uint8_t>(picture->data, picture->data + 4), (std::vector<uint8_t>{30, 20, 10, 40}));
  EXPECT_LT(g_totalMalloc, bytes.size());
}

// An RGB ICC profile of 3144 bytes shaped like sRGB's (white point,
// primaries, a 1024-step curve) that libpng does not know as sRGB.
std::vector<uint8_t> SrgbLikeProfile() {
  std::vector<uint8_t> p(3144, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  auto sig = [](const char* s) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
  };
  put(0, 3144);
  put(8, 0x02100000);
  put(12, sig("mntr"));
  put(16, sig("RGB "));
  put(20, sig("XYZ "));
  put(36, sig("acsp"));
  put(68, 0xF6D6);  // D50
  put(72, 0x10000);
  put(76, 0xD32D);
  const struct {
    const char* tag;
    uint32_t x, y, z;
  } points[] = {{"wtpt", 0xF6D6, 0x10000, 0xD32D},
                {"rXYZ", 0x6FA2, 0x38F5, 0x0390},
                {"gXYZ", 0x6299, 0xB785, 0x18DA},
                {"bXYZ", 0x24A0, 0x0F84, 0xB6CF}};
  put(128, 7);  // tags
  auto tag = [&](size_t& entry, const char* name, size_t data, uint32_t size) {
    put(entry, sig(name));
    put(entry + 4, static_cast<uint32_t>(data));
    put(entry + 8, size);
    entry += 12;
  };
  size_t entry = 132, data = 132 + 7 * 12;
  for (const auto& point : points) {
    tag(entry, point.tag, data, 20);
    put(data, sig("XYZ "));
    put(data + 8, point.x);
    put(data + 12, point.y);
    put(data + 16, point.z);
    data += 20;
  }
  // One curve for the three channels.
  for (const char* name : {"rTRC", "gTRC", "bTRC"}) tag(entry, name, data, 12 + 2048);
  put(data, sig("curv"));
  put(data + 8, 1024);
  for (int i = 0; i < 1024; ++i) {
    const double v = i / 1023.0, linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    const auto step = static_cast<uint32_t>(std::lround(linear * 65535));
    p[data + 12 + 2 * i] = static_cast<uint8_t>(step >> 8);
    p[data + 13 + 2 * i] = static_cast<uint8_t>(step);
  }
  return p;
}

// A 16-bit file whose only colour information is a profile longer than the
// whole file keeps the linear-light reading the simplified interface gives
// it: a quarter of full scale shows about 136, not 64.
TEST(PngGamma, ASixteenBitFileWithOnlyAProfileLongerThanItselfIsLinearLight) {
  std::vector<uint8_t> icc = {'s', 'R', 'G', 'B', 0, 0};  // name, compression method
  const std::vector<uint8_t> packed = Deflated(SrgbLikeProfile());
  icc.insert(icc.end(), packed.begin(), packed.end());
  const std::vector<uint8_t> bytes = OneRowPng(1, 16, 2, {{"iCCP", icc}}, {0x40, 0, 0x40, 0, 0x40, 0});
  ASSERT_LT(bytes.size(), 3144u);
  PicturePtr picture = LoadExact(bytes);
  ASSERT_TRUE(picture);
  const std::vector<uint8_t> got(picture->data, picture->data + picture->size);
  EXPECT_EQ(got, SimplifiedBgra(bytes));
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(got[channel], 136, 2);
}

// Only the entries an index can reach are kept of a colour table, however
// many the header declares.
TEST(BmpLimits, AMillionDeclaredColoursAreNotStored) {
  const uint32_t colours = 1000000, offBits = 54 + 4 * colours;
  std::vector<uint8_t> b(offBits + 4, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()));
  put(10, offBits);
  put(14, 40);  // header size
  put(18, 1);   // 1 x 1
  put(22, 1);
  b[26] = 1;  // planes
  b[28] = 8;  // bits per pixel
  put(46, colours);
  const size_t entry200 = 54 + 4 * 200;
  b[entry200] = 9;  // blue, green, red
  b[entry200 + 1] = 8;
  b[entry200 + 2] = 7;
  b[offBits] = 200;
  g_largestMalloc = 0;
  PicturePtr picture = LoadExact(b);
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::vector<uint8_t>(picture->data, picture->data + 3), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_LT(g_largestMalloc, 64u * 1024);
}
}  // namespace
