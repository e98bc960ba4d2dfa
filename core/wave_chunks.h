// Finds the format and the samples in RIFF WAVE bytes held in memory. The
// bytes come from programs and files, so every size is checked against the
// length given before anything is read; nothing here touches a device.
//
// Layout (little-endian): "RIFF", the RIFF size, "WAVE", then from offset 12
// chunks of a 4-byte identifier, a 4-byte size and the data. Either of "fmt "
// and "data" may come first; other chunks are skipped.
#pragma once
#include <cstdint>

struct WaveChunks {
  const uint8_t* format = nullptr;  // the "fmt " chunk's data
  uint32_t formatSize = 0;          // as far as the input holds it
  const uint8_t* samples = nullptr;  // the "data" chunk's data
  uint32_t sampleSize = 0;           // as far as the input holds it
};

// 36 bytes or more, "RIFF" at 0, "WAVE" at 8, and both chunks found: true.
// A chunk is first walked to directly after its data; when that finds no
// "fmt " or no "data", the walk is made once more with a pad byte after
// each odd-sized chunk, as standard RIFF files have. A chunk that claims
// more than the input holds is cut at the end of the input.
bool FindWaveChunks(const void* bytes, int length, WaveChunks& found);
