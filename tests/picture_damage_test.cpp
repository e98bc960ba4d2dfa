// Damaged and hostile picture files: each answers null (or, where the format
// allows it, a picture) and never reads or writes outside its buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "picture_fixtures.h"
#include "picture_loading.h"

using kotest::FixtureBytes;
using kotest::LoadExact;
using kotest::PicturePtr;

namespace {
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
void PutBe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}
// A PNG header of another size, with its check sum made good again.
void PngSize(std::vector<uint8_t>& b, uint32_t width, uint32_t height) {
  PutBe(b, 16, width, 4);
  PutBe(b, 20, height, 4);
  PutBe(b, 29, static_cast<uint32_t>(crc32(0, &b[12], 17)), 4);
}
// A baseline JPEG frame header of another size.
void JpegSize(std::vector<uint8_t>& b, int width, int height) {
  for (size_t at = 2; at + 9 < b.size(); ++at)
    if (b[at] == 0xFF && b[at + 1] == 0xC0) {
      PutBe(b, at + 5, static_cast<uint32_t>(height), 2);
      PutBe(b, at + 7, static_cast<uint32_t>(width), 2);
      return;
    }
}
// Offset of the first image descriptor of a GIF fixture (after its global
// table and any extensions).
size_t GifImageAt(const std::vector<uint8_t>& b) {
  size_t at = 13 + ((b[10] & 0x80) ? 3 * (1u << ((b[10] & 7) + 1)) : 0);
  while (at < b.size() && b[at] == 0x21) {
    at += 2;
    while (at < b.size() && b[at] != 0) at += b[at] + 1;
    ++at;
  }
  return at;
}
// Offset of the image of an icon file's entry (icons.ico's pictures take its
// last entry, the 48-pixel one).
size_t IconImageAt(const std::vector<uint8_t>& b, int entry = 2) { return Le32(b, 6 + 16 * entry + 12); }
// An icon file of one entry whose image is `image`.
std::vector<uint8_t> IconOf(const std::vector<uint8_t>& image) {
  const uint8_t head[22] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  std::vector<uint8_t> b(sizeof head + image.size());
  std::memcpy(b.data(), head, sizeof head);
  std::memcpy(b.data() + sizeof head, image.data(), image.size());
  Put32(b, 14, static_cast<uint32_t>(image.size()));
  return b;
}
struct Damage {
  const char* name;
  const char* fixture;
  std::function<void(std::vector<uint8_t>&)> patch;
  bool decodes = false;  // the format defines a picture for this damage
};

const Damage kDamaged[] = {
    {"bmp_huge_width", "t24.bmp", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }},
    {"bmp_min_width", "t24.bmp", [](auto& b) { Put32(b, 18, 0x80000000u); }},
    {"bmp_zero_height", "t24.bmp", [](auto& b) { Put32(b, 22, 0); }},
    {"bmp_wide_and_tall", "t24.bmp", [](auto& b) { Put32(b, 18, 65536), Put32(b, 22, 65536); }},
    {"bmp_16_bits", "t24.bmp", [](auto& b) { Put16(b, 28, 16); }},
    {"bmp_huge_palette", "p8.bmp", [](auto& b) { Put32(b, 46, 0xFFFFFFFFu); }},
    {"bmp_palette_past_offbits", "p8.bmp", [](auto& b) { Put32(b, 10, 54 + 4 * 10); }},
    {"bmp_offbits_past_end", "p4.bmp", [](auto& b) { Put32(b, 10, 0x7FFFFFF0u); }},
    {"bmp_taller_than_file", "p4.bmp", [](auto& b) { Put32(b, 22, 4000); }},
    {"ico_offset_past_end", "icons.ico", [](auto& b) { Put32(b, 6 + 2 * 16 + 12, 0xFFFFFF00u); }},
    {"ico_bytes_past_end", "icons.ico", [](auto& b) { Put32(b, 6 + 2 * 16 + 8, 0x7FFFFFFFu); }},
    {"ico_many_entries", "icons.ico", [](auto& b) { Put16(b, 4, 0xFFFF); }},
    {"ico_tiny_image", "icons.ico", [](auto& b) { Put32(b, 6 + 2 * 16 + 8, 12); }},
    // Icon images are made by the system, which trusts their sizes: each is
    // checked against the image's own bytes first.
    {"ico_image_no_width", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 4, 0); }},
    {"ico_image_no_height", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 8, 1); }},
    {"ico_image_negative_width", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 4, -48); }},
    {"ico_image_negative_height", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 8, -96); }},
    {"ico_image_wider_than_data", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 4, 4000); }},
    {"ico_image_taller_than_data", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 8, 2 * 200); }},
    {"ico_image_no_mask", "icons.ico", [](auto& b) { Put32(b, 6 + 2 * 16 + 8, 40 + 48 * 48 * 4); }},
    {"ico_image_no_bits", "icons.ico", [](auto& b) { Put16(b, IconImageAt(b) + 14, 0); }},
    {"ico_image_huge_palette", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b) + 32, 0x7FFFFFFF); }},
    {"ico_image_huge_header", "icons.ico", [](auto& b) { Put32(b, IconImageAt(b), 0x7FFFFFFF); }},
    {"ico_entry_no_width_huge_size", "icons.ico",
     [](auto& b) { b[6 + 32] = 0, Put32(b, IconImageAt(b) + 4, 0), Put32(b, IconImageAt(b) + 8, 0x7FFFFFFF); }},
    {"ico_png_image", "alpha.png", [](auto& b) { b = IconOf(b); }, true},
    {"ico_png_image_no_width", "alpha.png", [](auto& b) { PngSize(b, 0, 23), b = IconOf(b); }},
    {"ico_png_image_huge", "alpha.png", [](auto& b) { PngSize(b, 60000, 60000), b = IconOf(b); }},
    {"ico_png_image_cut_in_header", "alpha.png", [](auto& b) { b.resize(20), b = IconOf(b); }},
    {"cur_image_no_width", "cursor.cur", [](auto& b) { Put32(b, IconImageAt(b, 0) + 4, 0); }},
    {"cur_image_wider_than_data", "cursor.cur", [](auto& b) { Put32(b, IconImageAt(b, 0) + 4, 0x7FFF); }},
    // Sizes a header claims are checked against the picture ceiling and the
    // bytes there are before anything is allocated by them.
    {"bmp_no_bits_huge_width", "t24.bmp", [](auto& b) { Put16(b, 28, 0), Put32(b, 18, 400000), Put32(b, 22, 900); }},
    {"bmp_past_ceiling", "t24.bmp", [](auto& b) { Put16(b, 28, 1), Put32(b, 18, 20000), Put32(b, 22, 1); }},
    {"pcx_window_past_ceiling", "pcx256.pcx", [](auto& b) { Put16(b, 8, 20000), Put16(b, 10, 20000); }},
    {"pcx_planes_past_ceiling", "pcx256.pcx", [](auto& b) { b[65] = 3, Put16(b, 66, 0x7FFF), Put16(b, 10, 5000); }},
    {"pcx_mono_window_past_ceiling", "pcx256.pcx", [](auto& b) { b[1] = 3, b[3] = 1, b[65] = 1, Put16(b, 8, 30000), Put16(b, 10, 30000); }},
    {"gif_screen_past_ceiling", "transparent.gif", [](auto& b) { Put16(b, 6, 0xFFFF), Put16(b, 8, 0xFFFF); }},
    {"gif_frame_past_ceiling", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); Put16(b, at + 5, 16384), Put16(b, at + 7, 4097); }},
    {"gif_frame_wider_than_ceiling", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); Put16(b, at + 5, 16385), Put16(b, at + 7, 1); }},
    {"png_past_ceiling", "alpha.png", [](auto& b) { PngSize(b, 20000, 20000); }},
    {"png_huge_header", "alpha.png", [](auto& b) { PngSize(b, 60000, 60000); }},
    {"jpeg_past_ceiling", "baseline.jpg", [](auto& b) { JpegSize(b, 10000, 10000); }},
    {"jpeg_wider_than_ceiling", "baseline.jpg", [](auto& b) { JpegSize(b, 16385, 8); }},
    {"pcx_huge_size", "pcx256.pcx", [](auto& b) { Put16(b, 8, 0x7FFF), Put16(b, 10, 0x7FFF), Put16(b, 66, 0x7FFF); }},
    {"pcx_negative_size", "pcx256.pcx", [](auto& b) { Put16(b, 4, 100); }},
    {"pcx_no_bytes_per_line", "pcx256.pcx", [](auto& b) { Put16(b, 66, 0); }},
    {"pcx_negative_bytes_per_line", "pcx256.pcx", [](auto& b) { Put16(b, 66, -8); }},
    {"pcx_no_planes", "pcx256.pcx", [](auto& b) { b[65] = 0; }},
    {"gif_table_past_end", "transparent.gif", [](auto& b) { b[10] |= 0x87; b.resize(400); }},
    {"gif_huge_frame", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); Put16(b, at + 5, 0xFFFF), Put16(b, at + 7, 0xFFFF); }},
    {"gif_zero_frame", "transparent.gif", [](auto& b) { Put16(b, GifImageAt(b) + 5, 0); }},
    {"gif_code_size_12", "transparent.gif", [](auto& b) { b[GifImageAt(b) + 10] = 12; }},
    {"gif_local_table_past_end", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); b[at + 9] |= 0x87; b.resize(at + 40); }},
    // Image data that ends early reads as all-ones codes: a picture all the same.
    {"gif_sub_block_past_end", "transparent.gif", [](auto& b) { b[GifImageAt(b) + 11] = 0xFF; }, true},
    {"gif_extension_past_end", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); b.resize(at); b.push_back(0x21); b.push_back(0xFE); b.push_back(200); }},
    {"gif_control_at_end", "transparent.gif", [](auto& b) { size_t at = GifImageAt(b); b.resize(at); b.push_back(0x21); b.push_back(0xF9); b.push_back(4); }},
    {"gif_only_trailer", "transparent.gif", [](auto& b) { b.resize(13 + 3 * 32); b.push_back(0x3B); }},
    {"png_bad_crc", "alpha.png", [](auto& b) { b[40] ^= 0xFF; }},
    {"png_block_past_32_bits", "alpha.png", [](auto& b) { PngSize(b, 40000, 40000); }},
    {"png_taller_than_data", "alpha.png", [](auto& b) { PngSize(b, 37, 4000); }},
    {"jpeg_block_past_32_bits", "baseline.jpg", [](auto& b) { JpegSize(b, 65000, 65000); }},
    {"jpeg_no_data", "baseline.jpg", [](auto& b) { b.resize(2); b.resize(6, 0xFF); }},
};

class DamagedPictures : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPictures, AnswerNull) {
  std::vector<uint8_t> bytes = FixtureBytes(GetParam().fixture);
  ASSERT_FALSE(bytes.empty());
  GetParam().patch(bytes);
  PicturePtr picture(LoadExact(bytes));
  EXPECT_EQ(picture != nullptr, GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPictures, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of every fixture loads or answers null without harm; where the
// format cannot end early the answer is null.
TEST(DamagedPictures, TruncatedFiles) {
  struct Fixture {
    const char* name;
    bool mayDecodeShort;  // JPEG and GIF decode what is there
  } fixtures[] = {{"p1.bmp", false},         {"p8.bmp", false},        {"t24.bmp", false},
                  {"icons.ico", false},      {"cursor.cur", false},    {"pcx256.pcx", true},
                  {"baseline.jpg", true},    {"progressive.jpg", true}, {"alpha.png", false},
                  {"palette.png", false},    {"transparent.gif", true}, {"interlaced.gif", true}};
  for (const Fixture& f : fixtures) {
    std::vector<uint8_t> bytes = FixtureBytes(f.name);
    ASSERT_FALSE(bytes.empty()) << f.name;
    // libpng accepts a PNG cut after its image data (in its last chunks).
    size_t complete = bytes.size();
    const bool png = std::string(f.name).ends_with(".png");
    for (size_t at = 8; png && at + 8 <= bytes.size(); at += 12 + Be32(&bytes[at]))
      if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0) complete = at + 12 + Be32(&bytes[at]);
    const size_t step = bytes.size() > 600 ? bytes.size() / 300 : 1;
    for (size_t n = 1; n < bytes.size(); n += step) {
      PicturePtr picture(LoadExact(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)));
      if (!f.mayDecodeShort && n < complete) {
        EXPECT_EQ(picture, nullptr) << f.name << " cut at " << n;
      }
    }
  }
}

TEST(DamagedPictures, JpegCutInsideTheDataStillDecodes) {
  std::vector<uint8_t> bytes = FixtureBytes("baseline.jpg");
  bytes.resize(bytes.size() * 2 / 3);
  PicturePtr picture(LoadExact(bytes));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 41);
  EXPECT_EQ(picture->height, 19);
}

// A run longer than the row is cut at the row's end: it neither writes past
// the block nor shifts the rows after it.
TEST(DamagedPictures, PcxRunsPastTheRowEnd) {
  std::vector<uint8_t> b(128, 0);
  b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8;
  Put16(b, 8, 3), Put16(b, 10, 1);  // 4 x 2
  b[65] = 1;
  Put16(b, 66, 4);
  const uint8_t data[] = {0xFF, 0x07, 0xC4, 0x09};  // 63 x 7, then 4 x 9
  b.insert(b.end(), data, data + sizeof data);
  PicturePtr p(LoadExact(b));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->size, 1064 + 8);
  const uint8_t rows[] = {7, 7, 7, 7, 9, 9, 9, 9};
  EXPECT_EQ(std::memcmp(p->data + 1064, rows, 8), 0);

  // Monochrome: a run of 63 bytes in a row of 2.
  b[1] = 3, b[3] = 1;
  Put16(b, 8, 15);  // 16 x 2
  PicturePtr mono(LoadExact(b));
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->kind, PIC_PCXMONO);
  ASSERT_EQ(mono->size, 4);
  const uint8_t bits[] = {7, 7, 9, 9};
  EXPECT_EQ(std::memcmp(mono->data, bits, 4), 0);
}
}  // namespace
