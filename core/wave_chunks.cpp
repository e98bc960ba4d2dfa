// The RIFF WAVE walk (see wave_chunks.h).
#include "wave_chunks.h"

#include "file_routines.h"

#include <cstring>

namespace {
constexpr uint32_t kFirstChunk = 12;
constexpr uint32_t kChunkHeader = 8;

uint32_t Word32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// One walk from offset 12. It ends once both chunks are known, when the next
// chunk would start at or beyond 12 plus the RIFF size, or at the end of the
// input.
WaveChunks Walk(const uint8_t* bytes, uint32_t length, bool padded) {
  WaveChunks found;
  const uint64_t riffEnd = kFirstChunk + static_cast<uint64_t>(Word32(bytes + 4));
  uint64_t at = kFirstChunk;
  while (at + kChunkHeader <= length && !(found.format && found.samples)) {
    const uint8_t* header = bytes + at;
    uint32_t size = Word32(header + 4);
    uint64_t dataAt = at + kChunkHeader;
    uint32_t held = static_cast<uint32_t>(dataAt + size <= length ? size : length - dataAt);
    if (!found.format && std::memcmp(header, "fmt ", 4) == 0) {
      found.format = bytes + dataAt;
      found.formatSize = held;
    } else if (!found.samples && std::memcmp(header, "data", 4) == 0) {
      found.samples = bytes + dataAt;
      found.sampleSize = held;
    }
    at = dataAt + size + (padded ? size & 1 : 0);
    if (at >= riffEnd) break;
  }
  return found;
}
}  // namespace

bool FindWaveChunks(const void* bytes, int length, WaveChunks& found) {
  auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || length < 36 || !IsWaveData(p, length)) return false;
  found = Walk(p, static_cast<uint32_t>(length), false);
  if (!found.format || !found.samples) found = Walk(p, static_cast<uint32_t>(length), true);
  return found.format && found.samples;
}
