// PCM through the default wave-out device, a few buffers deep. The device
// signals Event() each time it hands a buffer back, so the one thread that
// feeds it waits instead of polling.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <vector>

class PcmOutput {
public:
  static constexpr int kBufferCount = 4;

  PcmOutput() = default;
  ~PcmOutput();
  PcmOutput(const PcmOutput&) = delete;
  PcmOutput& operator=(const PcmOutput&) = delete;

  // False when no device takes the format.
  bool Open(const WAVEFORMATEX& format, DWORD bufferBytes);
  HANDLE Event() const { return m_event; }
  DWORD BufferBytes() const { return m_bufferBytes; }

  // A buffer the device does not hold, null when it holds them all.
  uint8_t* FreeBuffer(int& index);
  // Queues the first `bytes` of buffer `index`; false when the device refuses.
  bool Write(int index, DWORD bytes);
  bool Idle() const;

  void Pause() { waveOutPause(m_device); }
  void Resume() { waveOutRestart(m_device); }

private:
  void Close();

  HWAVEOUT m_device = nullptr;
  HANDLE m_event = nullptr;
  DWORD m_bufferBytes = 0;
  std::vector<uint8_t> m_memory;
  WAVEHDR m_headers[kBufferCount]{};
  bool m_queued[kBufferCount]{};
};
