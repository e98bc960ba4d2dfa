#include "mp3_player.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "mp3_decoder.h"
#include "mp3_frames.h"
#include "mp3_module_contract.h"
#include "pcm_output.h"

namespace {
// Input handed to the codec at a time: about a quarter second at 128 kbit/s.
constexpr DWORD kInputChunk = 4096;
// How long a playing device may keep every buffer (each far shorter) before
// the file is given up.
constexpr DWORD kStallMs = 5000;
constexpr DWORD kStopWaitMs = 5000;
// Files larger than this are not read.
constexpr DWORD kMaxFileBytes = 256u << 20;

std::vector<uint8_t> ReadWholeFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxFileBytes) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

// A device buffer holds a quarter second, whole sample frames; what the
// codec decodes beyond that it holds for the next buffer.
DWORD BufferBytesFor(const WAVEFORMATEX& pcm) {
  DWORD bytes = pcm.nAvgBytesPerSec / 4;
  return bytes - bytes % pcm.nBlockAlign;
}
}  // namespace

Mp3Player::Mp3Player(std::vector<std::string> files, int repeat)
    : m_files(std::move(files)), m_repeat(repeat) {
  m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_control = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_done = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

Mp3Player::~Mp3Player() {
  for (HANDLE h : {m_stop, m_control, m_done, m_thread})
    if (h) CloseHandle(h);
}

bool Mp3Player::Start() {
  if (!Stop() || !m_stop || !m_control || !m_done) return false;
  // The thread holds the module, so that it is not unloaded under it.
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&ThreadMain), &self))
    return false;
  ResetEvent(m_stop);
  ResetEvent(m_done);
  m_running = true;
  m_thread = CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
  if (!m_thread) {
    m_running = false;
    SetEvent(m_done);
    FreeLibrary(self);
    return false;
  }
  return true;
}

void Mp3Player::SetPaused(bool paused) {
  m_paused = paused;
  SetEvent(m_control);
}

int Mp3Player::State() const {
  if (!m_running) return mp3module::kStateFinished;
  return m_paused ? mp3module::kStatePaused : mp3module::kStatePlaying;
}

bool Mp3Player::Stop() {
  if (!m_thread) return true;
  SetEvent(m_stop);
  // The done event: the thread leaves the module only after it, which may
  // wait for the loader. The handle: a thread that the end of the process
  // took never sets the event.
  const HANDLE ends[] = {m_done, m_thread};
  DWORD waited = WaitForMultipleObjects(2, ends, FALSE, kStopWaitMs);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_OBJECT_0 + 1) return false;
  CloseHandle(m_thread);
  m_thread = nullptr;
  return true;
}

DWORD WINAPI Mp3Player::ThreadMain(void* self) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThreadMain), &module);
  auto* player = static_cast<Mp3Player*>(self);
  try {
    player->Run();
  } catch (...) {
  }
  player->m_running = false;
  SetEvent(player->m_done);  // the last use of the player
  FreeLibraryAndExitThread(module, 0);
}

void Mp3Player::Run() {
  for (int pass = 0; m_repeat == 0 || pass < m_repeat; ++pass) {
    bool played = false;
    for (const std::string& name : m_files) {
      if (WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0) return;
      played |= PlayFile(name);
    }
    if (!played) return;
  }
}

bool Mp3Player::PlayFile(const std::string& name) {
  std::vector<uint8_t> data = ReadWholeFile(name);
  Mp3FrameInfo frame;
  if (!FindFirstMp3Frame(data.data(), data.size(), frame)) return false;
  Mp3Decoder decoder;
  if (!decoder.Open(frame)) return false;
  PcmOutput output;
  if (!output.Open(decoder.Pcm(), BufferBytesFor(decoder.Pcm()))) return false;
  if (m_paused) output.Pause();

  bool played = false;
  size_t at = frame.offset;
  bool held = false;   // the codec may hold decoded samples back
  bool ended = false;  // nothing more comes out of the codec
  for (;;) {
    int index = 0;
    while (!ended) {
      uint8_t* buffer = output.FreeBuffer(index);
      if (!buffer) break;
      DWORD input = held ? 0 : static_cast<DWORD>(std::min<size_t>(kInputChunk, data.size() - at));
      bool last = at + input >= data.size();
      DWORD used = 0, produced = 0;
      if (!decoder.Convert(data.data() + at, input, buffer, output.BufferBytes(), last, used, produced)) {
        ended = true;  // what is queued still plays
        break;
      }
      at += std::min(used, input);
      held = produced == output.BufferBytes();
      if (produced > 0) {
        if (!output.Write(index, produced)) return played;
        played = true;
      } else if (input == 0 ? at >= data.size() : used == 0) {
        ended = true;  // drained at the end, or the codec takes no more
      }
    }
    if (ended && output.Idle()) return played;
    if (!WaitForDevice(output)) return played;
  }
}

bool Mp3Player::WaitForDevice(PcmOutput& output) {
  const HANDLE handles[] = {m_stop, m_control, output.Event()};
  // Paused, the device keeps its buffers for as long as the pause lasts.
  switch (WaitForMultipleObjects(3, handles, FALSE, m_paused ? INFINITE : kStallMs)) {
    case WAIT_OBJECT_0 + 1:
      if (m_paused) {
        output.Pause();
      } else {
        output.Resume();
      }
      return true;
    case WAIT_OBJECT_0 + 2:
      return true;
    default:  // the stop, a device that stalled, or a failed wait
      return false;
  }
}
