// The GIF codec: loading, the block parser and the LZW image decoder.
#include "gif_codec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "picture_limits.h"

namespace {
#pragma pack(push, 1)
struct CodeEntry {
  uint8_t suffix;
  uint8_t unused;
  uint16_t prefix;
  uint16_t link;
};
#pragma pack(pop)
static_assert(sizeof(CodeEntry) == 6 && sizeof(CodeEntry) * 4096 == GIF_CODE_TABLE_BYTES);

void PutDword(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }
}  // namespace

CGifCodec::~CGifCodec() {
  DropFrame();
  FreeData();
}

void CGifCodec::Reset() {
  DropFrame();
  FreeData();
  m_screenWidth = m_screenHeight = 0;
  m_frameWidth = m_frameHeight = m_frameTop = m_frameLeft = 0;
  m_disposal = 0;
  m_transparent = m_transparentIndex = 0;
  m_transparentColour = 0xFFFFFF;
  m_delay = 0;
}

void CGifCodec::FreeData() {
  std::free(m_globalTable);
  m_globalTable = nullptr;
  m_globalColours = 0;
  std::free(m_data);
  m_data = nullptr;
  m_dataLength = 0;
  m_position = 0;
}

void CGifCodec::DropFrame() { std::free(TakeFrame()); }

uint8_t* CGifCodec::TakeFrame() {
  uint8_t* frame = m_decodedDib;
  m_decodedDib = nullptr;
  m_decodedDibSize = 0;
  return frame;
}

int CGifCodec::Load(const uint8_t* bytes, int length) {
  FreeData();
  if (!bytes || length <= 13) return 0;
  if (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0) return 0;
  m_screenWidth = Word(bytes + 6);
  m_screenHeight = Word(bytes + 8);
  // The logical screen may be larger than the data (frames need not cover
  // it), but it becomes a bitmap of 32-bit pixels, so it stays within the
  // picture ceiling (a side of 0 is left for the drawing code to refuse).
  if (BoundedBlockSize(std::max(m_screenWidth, 1), std::max(m_screenHeight, 1), 4) < 0) return 0;
  int entries = 0;
  if (bytes[10] & 0x80) {
    entries = 1 << ((bytes[10] & 7) + 1);
    if (13 + 3 * entries >= length) return 0;
    m_globalTable = static_cast<uint8_t*>(std::malloc(3 * entries));
    if (!m_globalTable) return 0;
    std::memcpy(m_globalTable, bytes + 13, 3 * entries);
    m_globalColours = entries;
  }
  const int rest = length - 13 - 3 * entries;
  m_data = static_cast<uint8_t*>(std::malloc(rest));
  if (!m_data) {
    FreeData();
    return 0;
  }
  std::memcpy(m_data, bytes + 13 + 3 * entries, rest);
  m_dataLength = rest;
  return 1;
}

uint8_t* CGifCodec::FirstFrame() {
  Rewind();
  return NextFrame();
}

bool CGifCodec::ReadByte(uint8_t* out) {
  if (m_position < 0 || m_position >= m_dataLength) return false;
  *out = m_data[m_position++];
  return true;
}

bool CGifCodec::SkipBytes(int count) {
  if (count < 0 || count > m_dataLength - m_position) return false;
  m_position += count;
  return true;
}

bool CGifCodec::SkipSubBlocks() {
  uint8_t size;
  for (;;) {
    if (!ReadByte(&size)) return false;
    if (size == 0) return true;  // the terminator
    if (!SkipBytes(size)) return false;
  }
}

uint8_t* CGifCodec::NextFrame() {
  DropFrame();
  if (!m_data) return nullptr;
  int returns = 0;
  uint8_t block;
  while (ReadByte(&block)) {
    switch (block) {
      case 0x00:
      case 0x3B:
        // A trailer starts the data again; twice in one call without an image ends the search.
        Rewind();
        if (++returns >= 2) return nullptr;
        continue;
      case 0x2C: return DecodeImage();
      case 0x21: {
        uint8_t label;
        if (!ReadByte(&label)) return nullptr;
        switch (label) {
          case 0xF9: {
            // Size byte, flags, delay, transparent index, terminator; the size is not checked.
            if (m_dataLength - m_position < 6) return nullptr;
            const uint8_t* p = m_data + m_position;
            m_disposal = p[1] & 0x1C;
            m_transparent = p[1] & 1;
            m_delay = Word(p + 2);
            m_transparentIndex = p[4];
            SkipBytes(6);
            break;
          }
          case 0x01:
            if (!SkipBytes(13) || !SkipSubBlocks()) return nullptr;
            break;
          case 0xFE:
            if (!SkipSubBlocks()) return nullptr;
            break;
          case 0xFF:
            if (!SkipBytes(12) || !SkipSubBlocks()) return nullptr;
            break;
          default: return nullptr;
        }
        continue;
      }
      default: return nullptr;
    }
  }
  Rewind();
  return nullptr;
}

// Image data bytes across the sub-blocks; past the data, or at the block
// terminator (which stays unread), 0xFF.
uint8_t CGifCodec::ReadCodeByte() {
  if (m_subBlockUsed >= m_subBlockSize) {
    if (m_position >= m_dataLength || m_data[m_position] == 0) {
      m_dataExhausted = true;
      return 0xFF;
    }
    m_subBlockSize = m_data[m_position++];
    m_subBlockUsed = 0;
  }
  if (m_position >= m_dataLength) {
    m_dataExhausted = true;
    return 0xFF;
  }
  ++m_subBlockUsed;
  return m_data[m_position++];
}

int CGifCodec::ReadCode() {
  int code = 0;
  for (int got = 0; got < m_codeSize;) {
    if (m_bitsLeft == 0) {
      m_bitBuffer = ReadCodeByte();
      m_bitsLeft = 8;
    }
    int take = m_codeSize - got < m_bitsLeft ? m_codeSize - got : m_bitsLeft;
    code |= (m_bitBuffer & ((1 << take) - 1)) << got;
    m_bitBuffer = static_cast<uint8_t>(m_bitBuffer >> take);
    m_bitsLeft -= take;
    got += take;
  }
  return code;
}

bool CGifCodec::ImageFull() const {
  if (m_imageFlags & 0x40) return m_pass > 4;
  return m_row >= m_frameHeight;
}

void CGifCodec::PutPixel(uint8_t index) {
  const bool interlaced = (m_imageFlags & 0x40) != 0;
  const int row = interlaced ? m_passRow : m_row;
  int64_t offset = static_cast<int64_t>(row) * m_frameStride + m_column;
  if (!interlaced || m_pass <= 4) {
    if (offset < m_framePixelBytes) m_pixelRows[offset] = index;
  }
  if (++m_column < m_frameWidth) return;
  m_column = 0;
  if (!interlaced) {
    ++m_row;
    return;
  }
  static const int kStep[] = {0, 8, 8, 4, 2};
  if (m_pass > 4) return;
  m_passRow += kStep[m_pass];
  // Passes whose first row lies past a short image are skipped, so that
  // their rows go to the next pass that has any.
  while (m_pass <= 4 && m_passRow >= m_frameHeight) {
    ++m_pass;
    m_passRow = m_pass <= 4 ? 16 >> m_pass : 0;
  }
}

uint8_t* CGifCodec::DecodeImage() {
  uint8_t d[9];
  for (uint8_t& b : d)
    if (!ReadByte(&b)) return nullptr;
  m_frameLeft = Word(d);
  m_frameTop = Word(d + 2);
  m_frameWidth = Word(d + 4);
  m_frameHeight = Word(d + 6);
  m_imageFlags = d[8];
  // Data that ends early still fills the frame, so its size is bounded by
  // the picture ceiling alone.
  if (BoundedBlockSize(m_frameWidth, m_frameHeight, 1) < 0) return nullptr;
  m_frameStride = ((m_frameWidth - 1) | 3) + 1;
  const int total = BoundedBlockSize(m_frameStride, m_frameHeight, 1, GIF_DIB_HEADER_BYTES + GIF_CODE_TABLE_BYTES);
  if (total < 0) return nullptr;
  m_framePixelBytes = m_frameStride * m_frameHeight;

  auto* block = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(total)));
  if (!block) return nullptr;
  PutDword(block, 40);
  PutDword(block + 4, static_cast<uint32_t>(m_frameWidth));
  PutDword(block + 8, static_cast<uint32_t>(-m_frameHeight));
  block[12] = 1;
  block[14] = 8;
  PutDword(block + 32, 256);
  PutDword(block + 36, 256);
  uint8_t* palette = block + 40;
  m_pixelRows = block + GIF_DIB_HEADER_BYTES;
  auto* table = reinterpret_cast<CodeEntry*>(m_pixelRows + m_framePixelBytes);

  auto fail = [&]() -> uint8_t* {
    std::free(block);
    m_pixelRows = nullptr;
    return nullptr;
  };

  // Colour table: the local one from the data, else the global copy.
  const uint8_t* colours = m_globalTable;
  int count = m_globalColours;
  if (m_imageFlags & 0x80) {
    count = 1 << ((m_imageFlags & 7) + 1);
    if (m_dataLength - m_position < 3 * count) return fail();
    colours = m_data + m_position;
    SkipBytes(3 * count);
  }
  for (int i = 0; i < count; ++i) {
    palette[i * 4] = colours[i * 3 + 2];
    palette[i * 4 + 1] = colours[i * 3 + 1];
    palette[i * 4 + 2] = colours[i * 3];
  }
  // An index past the table reads the palette's zero-filled rest.
  if (m_transparent) {
    const uint8_t* q = palette + m_transparentIndex * 4;
    m_transparentColour = q[2] | (q[1] << 8) | (q[0] << 16);
  }

  uint8_t minimum;
  if (!ReadByte(&minimum)) return fail();
  // Wider roots would not fit the 4096-entry table; a size of 0 has no end code of its own.
  if (minimum < 1 || minimum > 11) return fail();
  const int clear = 1 << minimum, end = clear + 1, firstFree = clear + 2;
  m_resetCodeSize = minimum + 1;
  m_codeSize = m_resetCodeSize;
  int nextFree = firstFree;
  m_pass = 1;
  m_passRow = 0;
  m_row = 0;
  m_column = 0;
  m_bitsLeft = 0;
  m_bitBuffer = 0;
  m_subBlockUsed = m_subBlockSize = 0;
  m_dataExhausted = false;

  // The string of `code`, root first: prefixes are followed down and linked
  // back up. -1 when a prefix is not smaller than its code.
  auto unroll = [&](int code) -> int {
    int c = code;
    while (c >= firstFree) {
      int p = table[c].prefix;
      if (p >= c) return -1;
      table[p].link = static_cast<uint16_t>(c);
      c = p;
    }
    return c;
  };
  auto emit = [&](int code, int root) {
    PutPixel(static_cast<uint8_t>(root));
    for (int c = root; c != code;) {
      c = table[c].link;
      PutPixel(table[c].suffix);
    }
  };
  auto add = [&](uint8_t suffix, int prefix) {
    if (nextFree >= 4096) return;
    table[nextFree].suffix = suffix;
    table[nextFree].prefix = static_cast<uint16_t>(prefix);
    ++nextFree;
    if (nextFree == (1 << m_codeSize) && m_codeSize < 12) ++m_codeSize;
  };

  int previous = -1;  // a stream that does not begin with a clear code starts as after one
  for (;;) {
    // Data that ran out decodes as all-ones codes until the image is full.
    if (m_dataExhausted && ImageFull()) break;
    int code = ReadCode();
    if (code == end) break;
    if (code == clear || previous < 0) {
      if (code == clear) {
        m_codeSize = m_resetCodeSize;
        nextFree = firstFree;
        code = ReadCode();
      }
      if (code > firstFree) return fail();
      PutPixel(static_cast<uint8_t>(code));
      previous = code;
      continue;
    }
    if (code < nextFree) {
      int root = unroll(code);
      if (root < 0) return fail();
      emit(code, root);
      add(static_cast<uint8_t>(root), previous);
    } else {
      int root = unroll(previous);
      if (root < 0) return fail();
      emit(previous, root);
      PutPixel(static_cast<uint8_t>(root));
      add(static_cast<uint8_t>(root), previous);
    }
    previous = code;
  }

  // The rest of the image's data: what is left of this sub-block and the terminator.
  SkipBytes(m_subBlockSize - m_subBlockUsed < m_dataLength - m_position ? m_subBlockSize - m_subBlockUsed
                                                                         : m_dataLength - m_position);
  SkipSubBlocks();
  m_pixelRows = nullptr;
  m_decodedDib = block;
  m_decodedDibSize = total;
  return block;
}
