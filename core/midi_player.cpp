// The MIDI player (see midi_player.h): stream, buffers, the merge of the
// tracks into stream events and the device's notices.
#include "midi_player.h"

#include <cstring>

namespace {

constexpr int kBufferBytes = 1024;
constexpr int kEventBytes = 12;  // MIDIEVENT without parameters
constexpr DWORD kStopWaitMs = 2000;
constexpr DWORD kEndThreadWaitMs = 3000;

uint32_t TempoWord(uint32_t tempo) { return static_cast<uint32_t>(MEVT_TEMPO) << 24 | (tempo & 0xFFFFFF); }

bool IsVolumeController(uint8_t status, uint8_t controller) { return (status & 0xF0) == 0xB0 && controller == 7; }

}  // namespace

CMidiPlayer::CMidiPlayer(std::function<void()> onClose)
    : m_onClose(std::move(onClose)), m_closeEvent(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  for (int i = 0; i < 2; ++i) m_buffers[i].header.dwUser = i;
}

CMidiPlayer::~CMidiPlayer() {
  Close();
  // A song-end thread still waiting for the lock finds nothing to do.
  if (m_endThread) {
    ::WaitForSingleObject(m_endThread, kEndThreadWaitMs);
    ::CloseHandle(m_endThread);
  }
  if (m_closeEvent) ::CloseHandle(m_closeEvent);
}

void CMidiPlayer::ResetMembers() {
  m_data = nullptr;
  m_header = {};
  m_tracks.clear();
  m_owner = nullptr;
  m_playing = false;
  m_loop = false;
  m_currentTick = 0;
  m_spanLimit = 0;
  m_tempo = 0;
  m_tempoInsert = false;
  m_nextBuffer = 0;
  m_state = kNormal;
  m_fillStatus = 0;
  m_pending = MidiEvent{};
}

int CMidiPlayer::Open(const void* data, int size, HWND owner) {
  std::lock_guard op(m_opLock);
  if (m_data) Close();
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::lock_guard fill(m_fillLock);
  if (!ParseMidiSong(bytes, size, m_header, m_tracks)) {
    m_tracks.clear();
    return 0;
  }
  m_data = bytes;
  m_owner = owner;
  return OpenStream();
}

// Opens the stream unless it is open, then fills and queues both buffers
// from the tracks' current positions. The stream stays paused.
int CMidiPlayer::OpenStream() {
  if (!m_stream) {
    UINT device = MIDI_MAPPER;
    if (::midiStreamOpen(&m_stream, &device, 1, reinterpret_cast<DWORD_PTR>(&StreamCallback),
                         reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
      m_stream = nullptr;
      return 0;
    }
  }
  MIDIPROPTIMEDIV division{sizeof(MIDIPROPTIMEDIV), m_header.division};
  if (::midiStreamProperty(m_stream, reinterpret_cast<BYTE*>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV) !=
      MMSYSERR_NOERROR)
    return 0;
  for (int i = 0; i < 2; ++i) {
    StreamBuffer& buffer = m_buffers[i];
    buffer.block.assign(kBufferBytes, 0);
    int filled = FillBuffer(i == 0, buffer);
    bool last = filled == kSongEnd;
    if (filled != kFilled && !last) return 0;
    MIDIHDR& header = buffer.header;
    header.lpData = reinterpret_cast<LPSTR>(buffer.block.data());
    header.dwBufferLength = kBufferBytes;
    header.dwBytesRecorded = buffer.written;
    if (!m_prepared && ::midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_stream), &header, sizeof header) !=
                           MMSYSERR_NOERROR)
      return 0;
    if (!QueueBuffer(buffer)) {
      m_prepared = true;
      return 1;
    }
    if (last) break;
  }
  m_nextBuffer = 0;
  m_prepared = true;
  return 1;
}

bool CMidiPlayer::QueueBuffer(StreamBuffer& buffer) {
  buffer.header.dwBytesRecorded = buffer.written;
  ++m_inDevice;
  if (::midiStreamOut(m_stream, &buffer.header, sizeof buffer.header) == MMSYSERR_NOERROR) return true;
  --m_inDevice;
  return false;
}

void CMidiPlayer::FreeBuffers() {
  for (StreamBuffer& buffer : m_buffers) {
    if (m_prepared && m_stream)
      ::midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_stream), &buffer.header, sizeof buffer.header);
    buffer.header.lpData = nullptr;
    buffer.header.dwFlags = 0;
    buffer.block.clear();
  }
  m_prepared = false;
}

int CMidiPlayer::Rewind() {
  if (!m_data) return 0;
  for (MidiTrackCursor& track : m_tracks)
    if (!RewindTrack(track)) return 0;
  m_currentTick = 0;
  return 1;
}

int CMidiPlayer::FillBuffer(bool start, StreamBuffer& buffer) {
  buffer.written = 0;
  buffer.overLimit = false;
  if (start) m_fillStatus = 0;
  bool rewound = false;
  if (m_fillStatus & kEndReached) {
    if (!m_loop) return kSongEnd;
    if (!Rewind()) {
      m_fillStatus = kReadFailed;
      return kReadError;
    }
    m_fillStatus = 0;
    rewound = true;
  }
  if (m_fillStatus & kReadFailed) return kFailedBefore;
  if (m_fillStatus & kEventPending) {
    m_fillStatus &= ~kEventPending;
    if (!m_pending.IsMeta(kMetaEndOfTrack) && WriteEvent(m_pending, buffer) == kFull) {
      m_fillStatus |= kEventPending;
      return kFilled;
    }
  }
  for (;;) {
    MidiTrackCursor* next = nullptr;
    for (MidiTrackCursor& track : m_tracks)
      if (!track.finished && (!next || track.nextTime < next->nextTime)) next = &track;
    if (!next) {
      m_fillStatus |= kEndReached;
      // A looping song with nothing in it would hand empty buffers back and
      // forth without end.
      return rewound && buffer.written == 0 ? kSongEnd : kFilled;
    }
    if (!ReadTrackEvent(*next, m_pending)) {
      m_fillStatus |= kReadFailed;
      return kReadError;
    }
    if (m_pending.IsMeta(kMetaEndOfTrack)) continue;
    if (WriteEvent(m_pending, buffer) == kFull) {
      m_fillStatus |= kEventPending;
      return kFilled;
    }
  }
}

bool CMidiPlayer::PutEvent(StreamBuffer& buffer, uint32_t delta, uint32_t word) {
  if (kBufferBytes - buffer.written < kEventBytes) return false;
  const uint32_t event[3] = {delta, 0, word};
  std::memcpy(buffer.block.data() + buffer.written, event, kEventBytes);
  buffer.written += kEventBytes;
  return true;
}

// An event refused for lack of room keeps its true delta for the next buffer:
// the current tick moves only when an event is written.
int CMidiPlayer::WriteEvent(const MidiEvent& event, StreamBuffer& buffer) {
  if (buffer.written == 0) buffer.startTick = m_currentTick;
  if (m_currentTick - buffer.startTick > m_spanLimit) {
    if (buffer.overLimit) {
      buffer.overLimit = false;
      return kFull;
    }
    buffer.overLimit = true;
  }
  uint32_t delta = event.time - m_currentTick;
  bool isTempo = event.IsMeta(kMetaTempo);
  bool channel = event.status < 0xF0;
  if (event.status != kMidiMeta || isTempo) {
    if (!channel && !isTempo) return kFilled;  // system exclusive is not passed on
    int needed = kEventBytes * ((m_tempoInsert && m_tempo) ? 2 : 1);
    if (kBufferBytes - buffer.written < needed) return kFull;
  } else {
    return kSkipped;
  }
  if (m_tempoInsert) {
    m_tempoInsert = false;
    if (m_tempo) PutEvent(buffer, 0, TempoWord(m_tempo));
  }
  if (channel) {
    m_currentTick = event.time;
    uint32_t word = event.status | event.data1 << 8 | (event.length == 3 ? event.data2 << 16 : 0);
    if (IsVolumeController(event.status, event.data1)) word |= MEVT_F_CALLBACK;
    PutEvent(buffer, delta, word);
    return kFilled;
  }
  // A tempo of 0 would stop the clock and divide by zero: it is ignored.
  uint32_t tempo = event.data.size() >= 3 ? event.data[0] << 16 | event.data[1] << 8 | event.data[2] : 0;
  if (tempo == 0) return kSkipped;
  m_currentTick = event.time;
  PutEvent(buffer, delta, TempoWord(tempo));
  m_tempo = tempo;
  m_spanLimit = static_cast<uint32_t>(static_cast<uint64_t>(m_header.division) * 60000 / tempo);
  return kFilled;
}

int CMidiPlayer::Play(int loop) {
  std::lock_guard op(m_opLock);
  if (m_playing) Stop(1);
  m_state = kNormal;
  // A song queued again from its start plays at the tempo it last had until
  // its own tempo event: say that tempo again first.
  if (!m_loop) m_tempoInsert = true;
  if (!m_stream || ::midiStreamRestart(m_stream) != MMSYSERR_NOERROR) return 0;
  m_loop = loop != 0;
  m_playing = true;
  return 1;
}

// Stops the stream and waits until the device has handed both buffers back;
// reopen: a new stream is queued from where the song stood (from its start
// when it does not loop) for the next Play.
int CMidiPlayer::Stop(int reopen) {
  std::lock_guard op(m_opLock);
  if (m_endPending.exchange(false)) m_state = kStopped;  // the song ended: every buffer is back
  if (m_playing || m_state != kStopped) {
    m_playing = false;
    if (m_state == kNormal) m_state = kStopping;
    if (m_stream) {
      ::ResetEvent(m_closeEvent);
      ::midiStreamStop(m_stream);
      ::midiOutReset(reinterpret_cast<HMIDIOUT>(m_stream));
      if (m_inDevice > 0) ::WaitForSingleObject(m_closeEvent, kStopWaitMs);
    }
    m_state = kStopped;
    m_endPending = false;  // a song end noticed meanwhile is handled here
  }
  m_state = kNormal;
  HMIDISTRM old;
  int result = 1;
  {
    std::lock_guard fill(m_fillLock);
    FreeBuffers();
    old = m_stream;
    m_stream = nullptr;
    m_inDevice = 0;
    if (reopen && m_data) {
      // Rewound first: buffers filled at the song's end would be queued empty,
      // and the device can hand an empty one back before Play starts it.
      if (!m_loop) {
        Rewind();
        m_fillStatus = 0;
      }
      if (!OpenStream()) result = 0;
    }
  }
  if (old) ::midiStreamClose(old);
  if (!result && m_stream) {
    ::midiStreamClose(m_stream);
    m_stream = nullptr;
  }
  return result;
}

void CMidiPlayer::Close() {
  std::lock_guard op(m_opLock);
  if (m_data || m_stream) Stop(0);
  std::lock_guard fill(m_fillLock);
  ResetMembers();
}

void CALLBACK CMidiPlayer::StreamCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
  try {
    auto* player = reinterpret_cast<CMidiPlayer*>(instance);
    auto* header = reinterpret_cast<MIDIHDR*>(p1);
    switch (message) {
      case MOM_CLOSE:
        if (player->m_onClose) player->m_onClose();
        break;
      case MOM_DONE:
        if (header && header->dwUser < 2) player->OnDone(player->m_buffers[header->dwUser]);
        break;
      case MOM_POSITIONCB:
        if (header && header->dwUser < 2) player->OnPosition(player->m_buffers[header->dwUser]);
        break;
      default:
        break;
    }
  } catch (...) {
  }
}

void CMidiPlayer::OnDone(StreamBuffer&) {
  int state = m_state;
  if (state == kStopped) return;
  int left = --m_inDevice;
  if (state == kStopping) {
    if (left <= 0) {
      m_state = kStopped;
      ::SetEvent(m_closeEvent);
    }
    return;
  }
  if (state == kLastQueued) {
    if (left <= 0) {
      EndSong();
      ::SetEvent(m_closeEvent);
    }
    return;
  }
  if (!m_playing) return;
  std::lock_guard fill(m_fillLock);
  if (m_state != kNormal || !m_playing || !m_stream) {
    if (m_inDevice <= 0) ::SetEvent(m_closeEvent);  // a stop began meanwhile
    return;
  }
  StreamBuffer& next = m_buffers[m_nextBuffer];
  int filled = FillBuffer(false, next);
  if (filled == kSongEnd) {
    m_state = kLastQueued;
    if (m_inDevice <= 0) EndSong();
    return;
  }
  if (filled != kFilled) return;
  if (QueueBuffer(next)) m_nextBuffer ^= 1;
}

// Hands the end of the song to a thread of ours: it closes the stream and
// queues the song again for the next Play.
void CMidiPlayer::EndSong() {
  m_endPending = true;
  if (m_endThread) ::CloseHandle(m_endThread);
  m_endThread = ::CreateThread(nullptr, 0, &SongEndThread, this, 0, nullptr);
}

DWORD WINAPI CMidiPlayer::SongEndThread(void* parameter) {
  try {
    auto* player = static_cast<CMidiPlayer*>(parameter);
    std::lock_guard op(player->m_opLock);
    if (player->m_endPending) player->Stop(1);
  } catch (...) {
  }
  return 0;
}

void CMidiPlayer::OnPosition(const StreamBuffer& buffer) {
  const MIDIHDR& header = buffer.header;
  if (!header.lpData || header.dwOffset + kEventBytes > header.dwBytesRecorded) return;
  uint32_t word;
  std::memcpy(&word, header.lpData + header.dwOffset + 8, 4);
  uint8_t status = word & 0xFF, controller = word >> 8 & 0xFF, value = word >> 16 & 0x7F;
  if (!IsVolumeController(status, controller)) return;
  int percent = value * 100 / 127;
  if (m_owner && ::IsWindow(m_owner))
    ::PostMessageA(m_owner, UWM_MIDI_VOLUME, reinterpret_cast<WPARAM>(this),
                   MAKELPARAM(status & 0x0F, percent));
}
