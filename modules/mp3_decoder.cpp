/*
 * Wraps one ACM stream that turns layer III data into 16-bit PCM. Open derives both formats from a
 * parsed frame header and has to succeed before Convert is called. Convert handles one pair of
 * buffers per call and reports the bytes used and produced, from which the caller works out where
 * to go on; m_started carries the stream's state between calls.
 */
#include "mp3_decoder.h"

Mp3Decoder::~Mp3Decoder() {
  if (m_stream) acmStreamClose(m_stream, 0);
}

bool Mp3Decoder::Open(const Mp3FrameInfo& frame) {
  MPEGLAYER3WAVEFORMAT source{};
  source.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  source.wfx.nChannels = static_cast<WORD>(frame.channels);
  source.wfx.nSamplesPerSec = static_cast<DWORD>(frame.sampleRate);
  // Bits to bytes: 128000 bit/s gives 16000.
  source.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame.bitRate / 8);
  source.wfx.nBlockAlign = 1;
  source.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  source.wID = MPEGLAYER3_ID_MPEG;
  source.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  source.nBlockSize = static_cast<WORD>(frame.frameLength);
  source.nFramesPerBlock = 1;

  m_pcm = WAVEFORMATEX{};
  m_pcm.wFormatTag = WAVE_FORMAT_PCM;
  m_pcm.nChannels = source.wfx.nChannels;
  m_pcm.nSamplesPerSec = source.wfx.nSamplesPerSec;
  m_pcm.wBitsPerSample = 16;
  // Two bytes per sample and channel: stereo gives 4, and at 44100 Hz the next line gives 176400
  // bytes per second.
  m_pcm.nBlockAlign = static_cast<WORD>(m_pcm.nChannels * 2);
  m_pcm.nAvgBytesPerSec = m_pcm.nSamplesPerSec * m_pcm.nBlockAlign;

  return acmStreamOpen(&m_stream, nullptr, &source.wfx, &m_pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) == 0;
}

bool Mp3Decoder::Convert(const uint8_t* in, DWORD inSize, uint8_t* out, DWORD outCapacity, bool last, DWORD& used,
                         DWORD& produced) {
  used = produced = 0;
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = const_cast<uint8_t*>(in);
  header.cbSrcLength = inSize;
  header.pbDst = out;
  header.cbDstLength = outCapacity;
  if (acmStreamPrepareHeader(m_stream, &header, 0) != 0) return false;
  // The start flag goes with the first conversion only; repeating it would reset the codec in
  // mid-stream.
  DWORD flags = (m_started ? 0 : ACM_STREAMCONVERTF_START) | (last ? ACM_STREAMCONVERTF_END : 0);
  bool ok = acmStreamConvert(m_stream, &header, flags) == 0;
  m_started = true;
  if (ok) {
    used = header.cbSrcLengthUsed;
    produced = header.cbDstLengthUsed;
  }
  // Needed after a failed conversion too, before the caller may free the buffers.
  acmStreamUnprepareHeader(m_stream, &header, 0);
  return ok;
}
