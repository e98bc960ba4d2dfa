// Background music and single MIDI sounds on the application's MIDI player:
// the music thread that walks the music list, its start and stop, and the
// MIDI side of playing sound data.
//
// The music event wakes the thread: the application's player sets it when
// its stream closes (the piece ended or was stopped), StopMidi when it asks
// the thread to end. The event lives as long as the thread; the music lock
// guards the handle against its close.
#include <windows.h>

#include "runtime_app.h"

namespace {

constexpr DWORD kSongWaitStepMs = 500;
constexpr DWORD kIdlePassMs = 500;  // after a pass where no piece played
constexpr DWORD kThreadEndWaitMs = 10000;

DWORD WINAPI MusicThreadProc(void* app) {
  try {
    static_cast<CRuntimeApp*>(app)->RunMusic();
  } catch (...) {
  }
  return 0;
}

}  // namespace

void CRuntimeApp::WakeMusicThread() {
  std::lock_guard lock(m_musicLock);
  if (m_musicEvent) ::SetEvent(m_musicEvent);
}

bool CRuntimeApp::MusicGoesOn() const { return m_musicState < kMusicStopRequested; }

// Waits up to ms for the music event; false when a stop was asked for.
bool CRuntimeApp::WaitMusic(DWORD ms) {
  if (!MusicGoesOn()) return false;
  ::WaitForSingleObject(m_musicEvent, ms);
  return MusicGoesOn();
}

void CRuntimeApp::ClearMusicState() {
  m_musicData.Free();
  m_musicItems.clear();
  m_musicRepeat = 0;
  m_musicPause = 0;
  {
    std::lock_guard lock(m_musicLock);
    m_musicEvent = nullptr;
  }
  m_musicState = kMusicStopped;
}

void CRuntimeApp::StopMidi() {
  int running = kMusicRunning;
  if (m_musicState.compare_exchange_strong(running, kMusicStopRequested)) WakeMusicThread();
  if (m_musicThread) {
    ::WaitForSingleObject(m_musicThread, kThreadEndWaitMs);
    ::CloseHandle(m_musicThread);
    m_musicThread = nullptr;
  }
  if (!m_musicData.IsEmpty()) m_midiPlayer.Close();
  ClearMusicState();
}

void CRuntimeApp::StartMusic(int repeat, int pause, CByteBuffer& data, std::vector<MusicItem> items) {
  StopMidi();
  m_musicRepeat = repeat;
  m_musicPause = pause;
  m_musicData.Swap(data);
  m_musicItems = std::move(items);
  m_musicState = kMusicRunning;
  m_musicThread = ::CreateThread(nullptr, 0, &MusicThreadProc, this, 0, nullptr);
  if (!m_musicThread) ClearMusicState();
}

int CRuntimeApp::PlayMidiSound(const void* bytes, int length, int loop) {
  StopMidi();
  if (!m_musicData.Append(bytes, length)) return 1;
  if (m_midiPlayer.Open(m_musicData.GetData(), length, nullptr)) m_midiPlayer.Play(loop);
  return 1;
}

void CRuntimeApp::RunMusic() {
  if (m_musicState != kMusicRunning) return ClearMusicState();
  HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) {
    m_musicState = kMusicStopped;
    return;
  }
  {
    std::lock_guard lock(m_musicLock);
    m_musicEvent = event;
  }
  std::vector<bool> failed(m_musicItems.size());
  CByteBuffer file;
  int remaining = m_musicRepeat;  // 0 or less: without end
  while (MusicGoesOn()) {
    bool played = false;
    for (size_t i = 0; i < m_musicItems.size() && MusicGoesOn(); ++i) {
      if (failed[i]) continue;
      const MusicItem& item = m_musicItems[i];
      const uint8_t* bytes = m_musicData.GetData() + item.offset;
      int length = item.length;
      if (length < 0) {
        length = file.ReadFile(reinterpret_cast<const char*>(bytes), -1);
        if (length < 0) failed[i] = true;
        if (length <= 0) continue;
        bytes = file.GetData();
      }
      if (!m_midiPlayer.Open(bytes, length, nullptr)) {
        failed[i] = true;
        continue;
      }
      ::ResetEvent(event);
      if (!m_midiPlayer.Play(0)) {
        failed[i] = true;
        continue;
      }
      played = true;
      while (WaitMusic(kSongWaitStepMs) && ::WaitForSingleObject(event, 0) != WAIT_OBJECT_0) {
      }
      ::ResetEvent(event);
      if (m_musicPause > 0) WaitMusic(static_cast<DWORD>(m_musicPause) * 100);
    }
    if (remaining > 0 && --remaining == 0) break;
    if (!played) {
      ::ResetEvent(event);
      WaitMusic(kIdlePassMs);
    }
  }
  m_midiPlayer.Close();
  ClearMusicState();
  ::CloseHandle(event);
}
