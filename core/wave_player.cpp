// The WAV player (see wave_player.h). Threads: the caller, one feeder per
// playback, and the multimedia system's thread that runs WaveOutCallback.
// The list lock guards ActiveWaves (added to by PlayWave, removed from by each
// feeder as it ends, walked by the stops); a playback's own lock guards its
// free-buffer count (feeder and callback) and the restart of a loop. The
// semaphore holds one count per buffer the feeder may fill: the callback
// releases one for each buffer the device hands back.
#include "wave_player.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "wave_chunks.h"

namespace {
constexpr int kBufferCount = 20;
constexpr DWORD kBufferBytes = 15360;
// A feeder that gets no buffer back for this long gives up.
constexpr DWORD kNoBufferBackMs = 8888;
// How long StopAllWaves(1) waits, in all, for the feeders to end.
constexpr DWORD kStopWaitMs = 10000;

static_assert(sizeof(WAVEFORMATEX) == 18);

// All headers and buffers of one playback in one zeroed block from the
// process heap; header i points at buffer i.
struct WaveBufferBlock {
  WAVEHDR headers[kBufferCount];
  char buffers[kBufferCount][kBufferBytes];
};

WaveBufferBlock* AllocWaveHeaders() {
  auto* block = static_cast<WaveBufferBlock*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(WaveBufferBlock)));
  if (block)
    for (int i = 0; i < kBufferCount; ++i) block->headers[i].lpData = block->buffers[i];
  return block;
}

void FreeWaveHeaders(WaveBufferBlock* block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
}

void CALLBACK WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);

// One playing sound. Once its feeder runs, the feeder owns it and frees it,
// with everything it holds, as it ends.
struct WavePlayback {
  std::unique_ptr<char[]> samples;
  HWAVEOUT device = nullptr;
  DWORD length = 0;
  WaveBufferBlock* block = nullptr;
  int freeBuffers = kBufferCount;
  int nextBuffer = 0;
  DWORD sent = 0;
  HANDLE thread = nullptr;
  HANDLE bufferSemaphore = nullptr;
  HANDLE stopEvent = nullptr;
  std::mutex lock;
  bool loop = false;

  WavePlayback() = default;
  WavePlayback(const WavePlayback&) = delete;
  WavePlayback& operator=(const WavePlayback&) = delete;
  ~WavePlayback() {
    if (device) waveOutClose(device);
    FreeWaveHeaders(block);
    for (HANDLE handle : {thread, bufferSemaphore, stopEvent})
      if (handle) CloseHandle(handle);
  }

  int FreeBuffers() {
    std::lock_guard<std::mutex> guard(lock);
    return freeBuffers;
  }

  void Unprepare(WAVEHDR& header) {
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &header, sizeof header);
  }
  void UnprepareAll() {
    for (WAVEHDR& header : block->headers) Unprepare(header);
  }

  // Queues the next slice of the samples in the next buffer; false when
  // nothing remains to be sent.
  bool QueueNextSlice() {
    DWORD slice = std::min(length - sent, kBufferBytes);
    if (slice == 0) return false;
    WAVEHDR& header = block->headers[nextBuffer];
    std::memcpy(header.lpData, samples.get() + sent, slice);
    header.dwBufferLength = slice;
    header.dwFlags = 0;
    sent += slice;
    {
      std::lock_guard<std::mutex> guard(lock);
      --freeBuffers;
    }
    waveOutPrepareHeader(device, &header, sizeof header);
    waveOutWrite(device, &header, sizeof header);
    nextBuffer = (nextBuffer + 1) % kBufferCount;
    return true;
  }

  // Back to the first sample once every buffer is home: the semaphore is
  // emptied and refilled, so that all 20 buffers are in flight again.
  void Restart() {
    std::lock_guard<std::mutex> guard(lock);
    sent = 0;
    nextBuffer = 0;
    freeBuffers = kBufferCount;
    while (WaitForSingleObject(bufferSemaphore, 0) == WAIT_OBJECT_0) {
    }
    ReleaseSemaphore(bufferSemaphore, kBufferCount, nullptr);
  }

  // Runs until the sound has ended, been stopped, or no buffer came back in
  // time. The results of the device calls are not needed: a buffer the device
  // refused never comes back, and the wait's time limit ends the playback.
  void Feed() {
    const HANDLE waits[2] = {bufferSemaphore, stopEvent};
    for (;;) {
      // With both signalled the semaphore comes first: a stop is seen once
      // no buffer is left to fill.
      if (WaitForMultipleObjects(2, waits, FALSE, kNoBufferBackMs) != WAIT_OBJECT_0) break;
      if (FreeBuffers() < 1) continue;
      Unprepare(block->headers[nextBuffer]);
      if (QueueNextSlice() || FreeBuffers() < kBufferCount) continue;
      if (!loop) {
        UnprepareAll();
        return;
      }
      Restart();
    }
    waveOutPause(device);
    waveOutReset(device);  // hands every queued buffer back
    UnprepareAll();
  }
};

std::mutex g_activeWavesLock;
std::vector<WavePlayback*> g_activeWaves;  // in start order

void CALLBACK WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* wave = reinterpret_cast<WavePlayback*>(instance);
  // Both under the lock: once the feeder has seen the last buffer back it may
  // end and free the playback, so nothing of it is touched after the unlock.
  try {
    std::lock_guard<std::mutex> guard(wave->lock);
    ++wave->freeBuffers;
    ReleaseSemaphore(wave->bufferSemaphore, 1, nullptr);
  } catch (...) {
  }
}

DWORD WINAPI WaveFeederThread(void* argument) {
  auto* wave = static_cast<WavePlayback*>(argument);
  try {
    wave->Feed();
  } catch (...) {
  }
  {
    std::lock_guard<std::mutex> guard(g_activeWavesLock);
    g_activeWaves.erase(std::remove(g_activeWaves.begin(), g_activeWaves.end(), wave), g_activeWaves.end());
  }
  delete wave;
  return 0;
}

// 1, or -1 when there is no device or none takes the format.
int OpenWaveOut(HWAVEOUT* device, const WAVEFORMATEX* format, WavePlayback* instance) {
  if (waveOutGetNumDevs() == 0) return -1;
  MMRESULT result = waveOutOpen(device, WAVE_MAPPER, format, reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                                reinterpret_cast<DWORD_PTR>(instance), CALLBACK_FUNCTION);
  if (result != MMSYSERR_NOERROR) {
    *device = nullptr;
    return -1;
  }
  return 1;
}

// The "fmt " chunk in a zeroed WAVEFORMATEX (with the extra bytes the chunk
// holds after it); its cbSize never claims more than the chunk holds.
std::vector<char> CopyFormat(const WaveChunks& chunks) {
  std::vector<char> format(std::max<size_t>(sizeof(WAVEFORMATEX), chunks.formatSize), 0);
  std::memcpy(format.data(), chunks.format, chunks.formatSize);
  auto* header = reinterpret_cast<WAVEFORMATEX*>(format.data());
  DWORD extra = chunks.formatSize > sizeof(WAVEFORMATEX) ? chunks.formatSize - sizeof(WAVEFORMATEX) : 0;
  header->cbSize = static_cast<WORD>(std::min<DWORD>(header->cbSize, extra));
  return format;
}

// Under the list lock: sets every listed playback's stop event.
void SignalListed() {
  for (WavePlayback* wave : g_activeWaves) SetEvent(wave->stopEvent);
}
}  // namespace

int PlayWave(const void* bytes, int length, int repeat) {
  WaveChunks chunks;
  if (!FindWaveChunks(bytes, length, chunks) || chunks.formatSize < 16 || chunks.sampleSize == 0) return 0;
  std::unique_ptr<WavePlayback> wave(new (std::nothrow) WavePlayback);
  if (!wave) return 0;
  wave->samples.reset(new (std::nothrow) char[chunks.sampleSize]);
  if (!wave->samples) return 0;
  std::memcpy(wave->samples.get(), chunks.samples, chunks.sampleSize);
  wave->length = chunks.sampleSize;
  wave->loop = repeat != 0;
  wave->block = AllocWaveHeaders();
  wave->stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  wave->bufferSemaphore = CreateSemaphoreA(nullptr, kBufferCount, kBufferCount, nullptr);
  if (!wave->block || !wave->stopEvent || !wave->bufferSemaphore) return 0;
  std::vector<char> format;
  try {
    format = CopyFormat(chunks);
  } catch (...) {
    return 0;
  }
  if (OpenWaveOut(&wave->device, reinterpret_cast<WAVEFORMATEX*>(format.data()), wave.get()) != 1) return 0;
  wave->thread = CreateThread(nullptr, 0, &WaveFeederThread, wave.get(), CREATE_SUSPENDED, nullptr);
  if (!wave->thread) return 0;
  // In the list before the feeder runs, so that a stop right after this call reaches it.
  try {
    std::lock_guard<std::mutex> guard(g_activeWavesLock);
    g_activeWaves.push_back(wave.get());
  } catch (...) {
    TerminateThread(wave->thread, 0);  // never ran
    return 0;
  }
  ResumeThread(wave.release()->thread);
  return 1;
}

int SignalAllWaves() {
  std::lock_guard<std::mutex> guard(g_activeWavesLock);
  SignalListed();
  return 1;
}

void StopAllWaves(int wait) {
  if (!wait) {
    SignalAllWaves();
    return;
  }
  // Each feeder closes its own thread handle as it ends, so the waits are
  // on copies taken while the list still holds the playbacks.
  std::vector<HANDLE> feeders;
  {
    std::lock_guard<std::mutex> guard(g_activeWavesLock);
    for (WavePlayback* wave : g_activeWaves) {
      HANDLE copy = nullptr;
      if (DuplicateHandle(GetCurrentProcess(), wave->thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
        feeders.push_back(copy);
    }
    SignalListed();
  }
  // Not under the list lock: the feeders take it to leave the list.
  DWORD start = GetTickCount();
  for (HANDLE feeder : feeders) {
    DWORD spent = GetTickCount() - start;
    WaitForSingleObject(feeder, spent < kStopWaitMs ? kStopWaitMs - spent : 0);
    CloseHandle(feeder);
  }
}
