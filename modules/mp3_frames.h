// Recognising MPEG audio layer III data: the first frame of a file and the
// format it announces. The file is untrusted; every offset is checked
// before it is read. No window or sound header is needed here.
#pragma once
#include <cstddef>
#include <cstdint>

struct Mp3FrameInfo {
  size_t offset = 0;     // where the first frame starts
  int sampleRate = 0;    // Hz
  int channels = 0;      // 1 or 2
  int bitRate = 0;       // bits per second of that frame
  int frameLength = 0;   // bytes of that frame, padding included
  bool mpeg1 = false;    // MPEG-1 (1152 samples a frame) or MPEG-2/2.5 (576)
};

// One four-byte frame header; false unless it is a layer III header with a
// known bit rate and sample rate.
bool ParseMp3FrameHeader(const uint8_t* header, Mp3FrameInfo& info);

// The first frame of the data after an ID3v2 tag, found within the first
// 64 KiB and confirmed by a second header of the same kind right after it
// (unless the frame ends the data). False when there is none.
bool FindFirstMp3Frame(const uint8_t* data, size_t size, Mp3FrameInfo& info);
