#pragma once
// CGifCodec: the GIF codec, without a window or a device. Load keeps a copy of
// a file's global colour table and of the blocks after the logical screen
// descriptor; FirstFrame and NextFrame walk the blocks (graphic control,
// comment, plain-text and application extensions, images) and decode the
// next image into a packed DIB, the frame, together with where it lies on the
// logical screen and the control values in force for it. The picture loader
// keeps the first frame as a GIF picture's pixels; the picture window turns
// frames into bitmaps and animates them.
//
// Every read is bounded by the data's end: blocks that run past it end the
// parse, image data that ends early reads as all-ones codes. The logical
// screen and each image stay within the picture ceiling (picture_limits.h).
//
// Includes no window or device header, so that it builds and tests alone.
#include <cstdint>

// The frame's layout: a 40-byte device-independent bitmap header (8 bits per
// pixel, negative height: top row first), 256 palette entries of blue, green,
// red and 0, the rows of colour indices padded to 4 bytes, and last the code
// table the decoder worked in.
constexpr int GIF_DIB_HEADER_BYTES = 1064;
constexpr int GIF_CODE_TABLE_BYTES = 4096 * 6;

class CGifCodec {
public:
  CGifCodec() = default;
  ~CGifCodec();
  CGifCodec(const CGifCodec&) = delete;
  CGifCodec& operator=(const CGifCodec&) = delete;

  // 1 when `bytes` start with a GIF87a or GIF89a signature and the colour
  // table fits; what an earlier Load kept is dropped first. The control
  // values carry over from an earlier file (Reset clears them).
  int Load(const uint8_t* bytes, int length);
  void Reset();  // as newly made
  bool Loaded() const { return m_data != nullptr; }

  // Decode the first image, or the next one after the read position (the
  // blocks start again after a trailer). The answer is the new frame
  // (m_decodedDib), or null when there is no image or it is damaged; the
  // frame before it is dropped either way.
  uint8_t* FirstFrame();
  uint8_t* NextFrame();
  // The frame, now the caller's (std::free); null when there is none.
  uint8_t* TakeFrame();
  void Rewind() { m_position = 0; }
  // Nothing but the trailer is left after the read position.
  bool AtLastBlock() const { return m_position >= m_dataLength - 1; }

  // Logical screen.
  int32_t m_screenWidth = 0, m_screenHeight = 0;
  // The image last decoded, on the logical screen.
  int32_t m_frameWidth = 0, m_frameHeight = 0, m_frameTop = 0, m_frameLeft = 0;
  // Graphic control values; each control block replaces them and they stay
  // for the images after it. Disposal keeps the flag bits as they stand
  // (method << 2: 4 leave, 8 background, 12 previous).
  int32_t m_disposal = 0;
  int32_t m_transparent = 0, m_transparentIndex = 0;
  uint32_t m_transparentColour = 0xFFFFFF;  // red | green << 8 | blue << 16
  int32_t m_delay = 0;                      // hundredths of a second
  // Read position within the blocks.
  int32_t m_position = 0;
  int32_t m_dataLength = 0;
  // The frame, the codec's until taken.
  uint8_t* m_decodedDib = nullptr;
  int32_t m_decodedDibSize = 0;

private:
  void FreeData();
  void DropFrame();
  uint8_t* DecodeImage();
  bool ReadByte(uint8_t* out);
  bool SkipBytes(int count);
  bool SkipSubBlocks();
  uint8_t ReadCodeByte();
  int ReadCode();
  bool ImageFull() const;
  void PutPixel(uint8_t index);

  uint8_t* m_globalTable = nullptr;
  int32_t m_globalColours = 0;
  uint8_t* m_data = nullptr;
  // Image decoder state.
  uint8_t m_imageFlags = 0;
  uint8_t* m_pixelRows = nullptr;
  int32_t m_framePixelBytes = 0;
  int32_t m_frameStride = 0;
  int32_t m_pass = 0, m_passRow = 0;
  int32_t m_column = 0, m_row = 0;
  uint8_t m_bitBuffer = 0;
  int32_t m_bitsLeft = 0;
  int32_t m_codeSize = 0;
  int32_t m_resetCodeSize = 0;
  int32_t m_subBlockUsed = 0, m_subBlockSize = 0;
  bool m_dataExhausted = false;  // the code reader ran past the data
};
