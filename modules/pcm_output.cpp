/*
 * Plays PCM from equal slices of one memory block, each with its own wave header. After Open, the
 * feeder takes a slice from FreeBuffer, fills it and passes its index to Write. A slice is the
 * device's while m_queued is set and WHDR_DONE is not, the test FreeBuffer and Idle share.
 */
#include "pcm_output.h"

PcmOutput::~PcmOutput() { Close(); }

bool PcmOutput::Open(const WAVEFORMATEX& format, DWORD bufferBytes) {
  m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!m_event) return false;
  if (waveOutOpen(&m_device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_event), 0, CALLBACK_EVENT) != 0) {
    m_device = nullptr;
    return false;
  }
  m_bufferBytes = bufferBytes;
  m_memory.assign(static_cast<size_t>(bufferBytes) * kBufferCount, 0);
  for (int i = 0; i < kBufferCount; ++i) {
    m_headers[i].lpData = reinterpret_cast<LPSTR>(m_memory.data() + static_cast<size_t>(i) * bufferBytes);
    m_headers[i].dwBufferLength = bufferBytes;
    if (waveOutPrepareHeader(m_device, &m_headers[i], sizeof(WAVEHDR)) != 0) return false;
  }
  return true;
}

void PcmOutput::Close() {
  if (m_device) {
    // Reset hands every queued buffer back at once.
    waveOutReset(m_device);
    // A header can be unprepared only once the device has given it back, hence after the reset.
    // The flag check skips headers Open never prepared.
    for (WAVEHDR& header : m_headers)
      if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_device, &header, sizeof(WAVEHDR));
    waveOutClose(m_device);
    m_device = nullptr;
  }
  if (m_event) CloseHandle(m_event);
  m_event = nullptr;
}

uint8_t* PcmOutput::FreeBuffer(int& index) {
  for (int i = 0; i < kBufferCount; ++i) {
    if (m_queued[i] && !(m_headers[i].dwFlags & WHDR_DONE)) continue;
    m_queued[i] = false;
    index = i;
    return reinterpret_cast<uint8_t*>(m_headers[i].lpData);
  }
  return nullptr;
}

bool PcmOutput::Write(int index, DWORD bytes) {
  WAVEHDR& header = m_headers[index];
  header.dwBufferLength = bytes;
  header.dwFlags &= ~WHDR_DONE;
  if (waveOutWrite(m_device, &header, sizeof(WAVEHDR)) != 0) return false;
  // Set only after the device accepts the buffer, so FreeBuffer offers a refused one again.
  m_queued[index] = true;
  return true;
}

bool PcmOutput::Idle() const {
  for (int i = 0; i < kBufferCount; ++i)
    if (m_queued[i] && !(m_headers[i].dwFlags & WHDR_DONE)) return false;
  return true;
}
