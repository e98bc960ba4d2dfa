/*
 * Finds where the audio of an MP3 file begins and what format it has. The search skips a leading
 * ID3v2 tag, then tries each byte position as a frame header and confirms a hit by the header that
 * should follow it. The frame length worked out from the header fields links the two.
 */
#include "mp3_frames.h"

namespace {
// kbit/s by bit-rate index (1..14) for MPEG-1 and for MPEG-2/2.5, layer III.
constexpr int kBitRatesMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kBitRatesMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// Hz by sample-rate index (0..2), by version bits (0 = 2.5, 2 = 2, 3 = 1).
constexpr int kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// Counted from the end of the tag, so a large tag does not use up the search.
constexpr size_t kSearchSpan = 64 * 1024;

// Bytes an ID3v2 tag at the start takes (header, body, footer); 0 without one.
size_t Id3v2Length(const uint8_t* data, size_t size) {
  if (size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3') return 0;
  for (int i = 6; i < 10; ++i)
    if (data[i] & 0x80) return 0;  // not a syncsafe size: no tag
  // Each size byte carries 7 bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, and the tag takes 267 bytes
  // without a footer.
  size_t body = (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9];
  size_t footer = (data[5] & 0x10) ? 10 : 0;
  return 10 + body + footer;
}

// The bit rate is left out because it may change from frame to frame within one stream.
bool SameStream(const Mp3FrameInfo& a, const Mp3FrameInfo& b) {
  return a.mpeg1 == b.mpeg1 && a.sampleRate == b.sampleRate && a.channels == b.channels;
}
}  // namespace

// Reads four bytes, which the caller must have available. On false, info is unchanged.
bool ParseMp3FrameHeader(const uint8_t* h, Mp3FrameInfo& info) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  int version = (h[1] >> 3) & 3;
  int layer = (h[1] >> 1) & 3;
  int bitIndex = h[2] >> 4;
  int rateIndex = (h[2] >> 2) & 3;
  // Besides the reserved values this rejects free-format frames (index 0), whose length the header
  // does not give. It also keeps the table lookups in range and the sample rate below from being
  // 0.
  if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return false;
  info.mpeg1 = version == 3;
  info.sampleRate = kSampleRates[version][rateIndex];
  info.bitRate = (info.mpeg1 ? kBitRatesMpeg1 : kBitRatesMpeg2)[bitIndex] * 1000;
  info.channels = (h[3] >> 6) == 3 ? 1 : 2;
  int padding = (h[2] >> 1) & 1;
  // At 128000 bit/s and 44100 Hz, MPEG-1 gives 417 bytes after integer division, or 418 with
  // padding.
  info.frameLength = (info.mpeg1 ? 144 : 72) * info.bitRate / info.sampleRate + padding;
  return true;
}

bool FindFirstMp3Frame(const uint8_t* data, size_t size, Mp3FrameInfo& info) {
  size_t start = Id3v2Length(data, size);
  if (start >= size) return false;
  size_t last = size - start < kSearchSpan ? size : start + kSearchSpan;
  for (size_t at = start; at + 4 <= last; ++at) {
    Mp3FrameInfo here;
    if (!ParseMp3FrameHeader(data + at, here)) continue;
    size_t next = at + static_cast<size_t>(here.frameLength);
    if (next > size) continue;
    // Sync bits also turn up by chance, so a matching second header is required. With fewer than
    // four bytes left after the frame there is none to read, and the first header is enough.
    if (next + 4 <= size) {
      Mp3FrameInfo following;
      if (!ParseMp3FrameHeader(data + next, following) || !SameStream(here, following)) continue;
    }
    here.offset = at;
    info = here;
    return true;
  }
  return false;
}
