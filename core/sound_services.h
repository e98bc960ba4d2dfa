// The sound services the application object, the form and the record editor
// share: WAV playback, MIDI playback, and the MIDI file test.
// Not done yet: no MIDI is played; CMidiPlayer::Open/Play answer 0 until the
// MIDI player is built.
#pragma once
#include <windows.h>

#include <cstdint>

#include "file_routines.h"  // IsWaveData
#include "wave_player.h"

// 1 when the bytes are a standard MIDI file (more than 4 bytes, "MThd" first).
int IsMidiData(const void* bytes, int length);

// One MIDI song at a time; the data is used in place and must outlive the play.
class CMidiPlayer {
public:
  CMidiPlayer() = default;
  ~CMidiPlayer() { Close(); }
  CMidiPlayer(const CMidiPlayer&) = delete;
  CMidiPlayer& operator=(const CMidiPlayer&) = delete;

  int Open(const void* data, int size, HWND notify);
  int Play(int repeat);
  void Close();

private:
  const void* m_data = nullptr;
  int m_size = 0;
};
