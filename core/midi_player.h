// CMidiPlayer: plays one standard MIDI file held in memory through the
// system's MIDI stream functions, on the MIDI mapper. It merges the tracks
// by time into stream events itself and keeps two 1024-byte stream buffers
// in flight, refilling each as the device hands it back; a buffer holds at
// most about 60 ms of music, so tempo and volume changes stay close to it.
//
// Threads: Open, Play, Stop and Close run on the caller's thread; the
// device's notices arrive on the multimedia system's callback thread. The
// end of a song is noticed there, but its work (closing the stream and
// queuing the song again) runs on a thread of ours, because stream calls
// are not allowed inside the callback.
//
// Not done: the tempo is never scaled (the runtime has no command for it).
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "midi_song.h"

// Posted to the owner window each time a channel-volume controller plays:
// wParam = the player, lParam = channel (low word) | volume percent (high word).
constexpr UINT UWM_MIDI_VOLUME = 0x417;

class CMidiPlayer {
public:
  // States of the stream.
  enum : int { kNormal = 0, kStopping = 100, kStopped = 200, kLastQueued = 300 };

  // onClose runs on the callback thread each time one of the player's
  // streams closes.
  explicit CMidiPlayer(std::function<void()> onClose = {});
  ~CMidiPlayer();
  CMidiPlayer(const CMidiPlayer&) = delete;
  CMidiPlayer& operator=(const CMidiPlayer&) = delete;

  // Parses the song and queues its first two buffers on a paused stream;
  // 1/0. The data is used in place and must outlive the song.
  int Open(const void* data, int size, HWND owner);
  // Starts the queued stream; loop: the song starts again at its end.
  int Play(int loop);
  int Stop(int reopen);
  // Stops and forgets the song; another can be opened.
  void Close();
  int Rewind();

  int State() const { return m_state; }

private:
  struct StreamBuffer {
    MIDIHDR header{};
    std::vector<uint8_t> block;
    int written = 0;
    uint32_t startTick = 0;
    bool overLimit = false;
  };

  // FillBuffer and WriteEvent answers.
  enum : int { kFilled = 0, kReadError = -101, kFailedBefore = -102, kSongEnd = -103, kFull = -104, kSkipped = -105 };
  // Fill status bits.
  enum : int { kEndReached = 1, kReadFailed = 2, kEventPending = 4 };

  static void CALLBACK StreamCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
  static DWORD WINAPI SongEndThread(void* player);

  void ResetMembers();
  int OpenStream();
  void FreeBuffers();
  bool QueueBuffer(StreamBuffer& buffer);
  int FillBuffer(bool start, StreamBuffer& buffer);
  int WriteEvent(const MidiEvent& event, StreamBuffer& buffer);
  bool PutEvent(StreamBuffer& buffer, uint32_t delta, uint32_t word);
  void OnDone(StreamBuffer& buffer);
  void OnPosition(const StreamBuffer& buffer);
  void EndSong();

  std::function<void()> m_onClose;
  std::recursive_mutex m_opLock;  // Open, Play, Stop, Close and the end of a song
  std::mutex m_fillLock;          // the tracks and buffers while a refill runs

  const uint8_t* m_data = nullptr;  // non-null: a song is open
  MidiSongHeader m_header;
  std::vector<MidiTrackCursor> m_tracks;
  HWND m_owner = nullptr;

  std::atomic<bool> m_playing{false};
  HMIDISTRM m_stream = nullptr;
  std::atomic<bool> m_loop{false};
  uint32_t m_currentTick = 0;  // time of the last event written
  uint32_t m_spanLimit = 0;    // ticks in 60 ms; 0 until a tempo is known
  uint32_t m_tempo = 0;        // microseconds per quarter note; 0 until known
  bool m_tempoInsert = false;
  bool m_prepared = false;
  int m_nextBuffer = 0;
  std::atomic<int> m_inDevice{0};  // buffers queued and not yet handed back
  std::atomic<int> m_state{kNormal};
  std::atomic<bool> m_endPending{false};  // the song ended; its work is not done yet
  HANDLE m_endThread = nullptr;
  HANDLE m_closeEvent = nullptr;  // both buffers are back after a stop

  std::array<StreamBuffer, 2> m_buffers;
  int m_fillStatus = 0;
  MidiEvent m_pending;
};
