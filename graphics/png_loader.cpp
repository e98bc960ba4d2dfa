// PNG files through libpng's full reading interface, from memory, into
// blue, green, red, alpha pixels (not premultiplied), top row first.
//
// The output is what libpng's simplified interface gives for that format
// (the same transforms and gamma settings), with two differences: a 16-bit
// file that states no gamma (no gAMA, sRGB or iCCP) is taken as sRGB, as
// viewers take it, rather than as linear light; and 16-bit interlaced files,
// whose rows that interface misplaces, come out right.
//
// libpng reports errors by a long jump back into DecodePngRows, so no object
// with a destructor may live in the frames between: DecodePngRows and the
// callbacks hold only plain data.
//
// Picture bytes are untrusted: the header's size is checked against the
// picture ceiling before anything is allocated by it, chunks the pixels do
// not need are passed over unread, and nothing the file could not inflate
// to is allocated.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "picture_limits.h"
#include "picture_loading.h"

// Zero would mean no limit at all in the bound below.
static_assert(PNG_USER_CHUNK_MALLOC_MAX > 0, "libpng must bound what one chunk allocates");

namespace {
// A second bound on the ancillary chunks libpng stores (texts, palettes,
// unknown ones), which SkipUnusedChunks already passes over.
constexpr png_uint_32 kChunkCacheMax = 128;
// Deflate packs at most 1032 bytes into one.
constexpr uint64_t kDeflateRatio = 1032;

struct PngInput {
  const uint8_t* bytes;
  size_t length;
  size_t at;
};

void PngReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->length - input->at) png_error(png, "file ends early");
  std::memcpy(out, input->bytes + input->at, count);
  input->at += count;
}

void PngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The library shows no messages: warnings are dropped. One is an error here:
// libpng counts a chunk past the chunk limit as a benign fault and would go
// on to allocate it, whatever the file holds.
void PngWarning(png_structp png, png_const_charp message) {
  if (std::strstr(message, "chunk data is too large")) png_longjmp(png, 1);
}

// Any colour type and depth to 8-bit blue, green, red, alpha, converted from
// the file's gamma to an sRGB screen's.
void SetBgraTransforms(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  const bool deep = png_get_bit_depth(png, info) == 16;
  png_set_expand(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // The gamma taken when the file states none (a gAMA or sRGB chunk wins):
  // sRGB, and linear light only for a 16-bit file with just an ICC profile,
  // which keeps what the simplified interface gives it.
  const bool iccOnly = png_get_valid(png, info, PNG_INFO_iCCP) &&
                       !png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, deep && iccOnly ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (deep) png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_bgr(png);
}

// Every chunk the pixels do not need (texts, suggested palettes, Exif,
// unknown ones) is passed over unstored, before the pixels as after them.
// Kept: the critical chunks, tRNS, and those the conversion reads; iCCP
// among them, for its presence decides the gamma of a 16-bit file.
void SkipUnusedChunks(png_structp png) {
  static const png_byte kUsed[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                   'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, static_cast<int>(sizeof kUsed / 5));
}

// A new block of width x height pixels, or null with both sizes 0.
uint8_t* DecodePngRows(const uint8_t* bytes, int length, int* width, int* height) {
  *width = *height = 0;
  if (length < 8) return nullptr;
  PngInput input{bytes, static_cast<size_t>(length), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  uint8_t* volatile block = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    FreePictureBlock(block);
    return nullptr;
  }
  png_set_read_fn(png, &input, PngReadBytes);
  SkipUnusedChunks(png);
  // Faults that leave the pixels whole (an ancillary chunk out of place or
  // damaged) are passed over, as the simplified interface passes them.
  png_set_benign_errors(png, 1);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  // The limit bounds a chunk and what it inflates to (an ICC profile), so
  // it is what the file could inflate to, within libpng's own default.
  const uint64_t inflatable = kDeflateRatio * static_cast<uint64_t>(length);
  png_set_chunk_malloc_max(png, inflatable < PNG_USER_CHUNK_MALLOC_MAX ? static_cast<png_alloc_size_t>(inflatable)
                                                                        : PNG_USER_CHUNK_MALLOC_MAX);
  png_set_chunk_cache_max(png, kChunkCacheMax);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int size = BoundedBlockSize(w, h, 4);
  if (size < 0) png_error(png, "picture past the ceiling");
  // Nor is a block allocated for rows the file is too short to hold.
  const uint64_t fileRowBytes = (uint64_t{w} * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 + 1;
  if (fileRowBytes * h > kDeflateRatio * (static_cast<uint64_t>(length) + 1)) png_error(png, "rows past the file");
  SetBgraTransforms(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
  block = static_cast<uint8_t*>(AllocPictureBlock(size));
  if (!block) png_error(png, "out of memory");
  // Each pass writes its own pixels of every row in place. The rows are
  // all read; the chunks after them are not, so that a file whose last
  // chunks are damaged or missing still shows, as before.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, block + y * rowBytes, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return block;
}
}  // namespace

Picture* LoadPngPicture(const uint8_t* bytes, int length) {
  if (!bytes || length <= 0) return nullptr;
  int width, height;
  uint8_t* block = DecodePngRows(bytes, length, &width, &height);
  if (!block) return nullptr;
  return PictureOfBlock(PIC_PNG, width, height, block, width * height * 4);
}
