// JPEG files through libjpeg, read from a CByteSource; decoder errors end
// the decode by a long jump back into DecodeJpegRows, so no object with a
// destructor may live in the frames between (DecodeJpegRows and the source
// routines hold only plain data).
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "byte_source.h"
#include "file.h"
#include "picture_limits.h"
#include "picture_loading.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

// Colour rows are written by the library in their final channel order.
#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo with its extended colour spaces (JCS_EXT_BGR) is needed"
#endif

int CFileByteSource::Read(void* buffer, int count) {
  if (!m_file || count <= 0) return 0;
  try {
    return static_cast<int>(m_file->Read(buffer, static_cast<UINT>(count)));
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

namespace {
constexpr int kSourceBuffer = 4096;

struct JpegSource {
  jpeg_source_mgr pub;
  CByteSource* source;
  JOCTET* buffer;
  boolean startOfFile;
};

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// The library shows no messages: warnings and traces are dropped.
void JpegSilentMessage(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr cinfo) { reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = TRUE; }

boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  int got = src->source->Read(src->buffer, kSourceBuffer);
  if (got <= 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A made-up end of image lets a truncated file end.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(got);
  src->startOfFile = FALSE;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    JpegFillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

void SetJpegByteSource(j_decompress_ptr cinfo, CByteSource* source) {
  if (!cinfo->src) {
    auto* src = static_cast<JpegSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceBuffer));
    cinfo->src = &src->pub;
  }
  auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
  src->pub.init_source = JpegInitSource;
  src->pub.fill_input_buffer = JpegFillInputBuffer;
  src->pub.skip_input_data = JpegSkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = JpegTermSource;
  src->source = source;
  src->pub.next_input_byte = nullptr;
  src->pub.bytes_in_buffer = 0;
}

void CopyJpegRowGrey(const JSAMPLE* samples, uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, row += 3) row[0] = row[1] = row[2] = samples[x];
}

// CMYK samples (YCCK files come out of the library as CMYK too) as red,
// green, blue, or blue, green, red when `bgr`. Files with an Adobe marker
// store the inks inverted (0 is full ink), as Adobe's programs write them;
// each colour is then the product of its ink and black: R = C * K / 255.
void CopyJpegRowCmyk(const JSAMPLE* samples, uint8_t* row, int width, bool inverted, bool bgr) {
  const int flip = inverted ? 0 : 255;
  for (int x = 0; x < width; ++x, samples += 4, row += 3) {
    const int k = samples[3] ^ flip;
    const int first = ((samples[0] ^ flip) * k + 127) / 255, second = ((samples[1] ^ flip) * k + 127) / 255,
              third = ((samples[2] ^ flip) * k + 127) / 255;
    row[0] = static_cast<uint8_t>(bgr ? third : first);
    row[1] = static_cast<uint8_t>(second);
    row[2] = static_cast<uint8_t>(bgr ? first : third);
  }
}

uint8_t* DecodeJpegRows(CByteSource* source, int* width, int* height, void* (*alloc)(int), bool pictureOrder);
}  // namespace

// Decodes into a new block from `alloc` (freed with FreePictureBlock on a
// fault): width x height pixels of red, green, blue, top row first.
uint8_t* DecodeJpeg(CByteSource* source, int* width, int* height, void* (*alloc)(int)) {
  return DecodeJpegRows(source, width, height, alloc, false);
}

namespace {
// pictureOrder: each row goes straight to its place in the picture's layout
// (blue, green, red, bottom row first), which saves the swap and flip passes
// over the whole block. Colour rows are written there by the library itself.
uint8_t* DecodeJpegRows(CByteSource* source, int* width, int* height, void* (*alloc)(int), bool pictureOrder) {
  *width = *height = 0;
  jpeg_decompress_struct cinfo;
  JpegError error;
  uint8_t* volatile block = nullptr;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = JpegErrorExit;
  error.pub.output_message = JpegSilentMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    FreePictureBlock(block);
    *width = *height = 0;
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  // The decoder's own arrays (a progressive file keeps every coefficient)
  // stay within the picture ceiling: past it the decoder would need a
  // backing store, which it does not have, and fails.
  cinfo.mem->max_memory_to_use = kMaxPictureBlock;
  SetJpegByteSource(&cinfo, source);
  jpeg_read_header(&cinfo, TRUE);
  // A frame header past the ceiling is refused before the decoder sizes
  // anything by it.
  if (BoundedBlockSize(cinfo.image_width, cinfo.image_height, 3) < 0) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  if (pictureOrder && cinfo.out_color_space == JCS_RGB) cinfo.out_color_space = JCS_EXT_BGR;
  // Four-colour files: the library converts YCCK to CMYK, this code CMYK to RGB.
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) cinfo.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  const int size = BoundedBlockSize(w, h, 3);
  if (size > 0) block = static_cast<uint8_t*>(alloc(size));
  if (!block) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  const int components = cinfo.output_components;
  const bool cmyk = cinfo.out_color_space == JCS_CMYK;
  // Other component counts (no colour space the library knows) are not
  // converted; such pictures show black.
  if (components != 1 && components != 3 && !cmyk) std::memset(block, 0, size);
  const bool invertedInks = cinfo.saw_Adobe_marker != 0;
  *width = w;
  *height = h;
  // Grey and CMYK rows are read into this scratch row.
  JSAMPARRAY samples = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(w * components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int line = static_cast<int>(cinfo.output_scanline);
    uint8_t* row = block + static_cast<size_t>(pictureOrder ? h - 1 - line : line) * w * 3;
    JSAMPROW target = components == 3 ? row : samples[0];
    jpeg_read_scanlines(&cinfo, &target, 1);
    if (components == 1) CopyJpegRowGrey(samples[0], row, w);
    if (cmyk) CopyJpegRowCmyk(samples[0], row, w, invertedInks, pictureOrder);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return block;
}
}  // namespace

Picture* LoadJpegPicture(CFile* file) {
  if (!file) return nullptr;
  CFileByteSource source(file);
  int width = 0, height = 0;
  uint8_t* block = DecodeJpegRows(&source, &width, &height, AllocPictureBlock, true);
  if (!block) return nullptr;
  return PictureOfBlock(PIC_JPEG, width, height, block, width * height * 3);
}
