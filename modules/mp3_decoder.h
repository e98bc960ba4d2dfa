// Layer III frames to 16-bit PCM through the system's audio compression
// manager (ACM), one stream per file. The PCM keeps the file's sample rate
// and channels.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstdint>

#include "mp3_frames.h"

class Mp3Decoder {
public:
  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False when no installed codec decodes this stream.
  bool Open(const Mp3FrameInfo& frame);
  const WAVEFORMATEX& Pcm() const { return m_pcm; }

  // Decodes from the input into out. The codec may hold decoded samples
  // back when out is full: call again with no input to have them. `last`
  // says the input is over. False on a codec error.
  bool Convert(const uint8_t* in, DWORD inSize, uint8_t* out, DWORD outCapacity, bool last, DWORD& used,
               DWORD& produced);

private:
  HACMSTREAM m_stream = nullptr;
  WAVEFORMATEX m_pcm{};
  bool m_started = false;
};
