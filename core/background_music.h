// The background music's list: pieces gathered by the music command, played
// one after another by the application's music thread
// (background_music.cpp, members of CRuntimeApp).
#pragma once
#include <cstdint>

// A piece in the music data: a file name (length -1, a NUL-ended text at
// offset) or the bytes of a MIDI file.
struct MusicItem {
  int32_t offset;
  int32_t length;
};

// The music thread's state: running, asked to stop, or stopped.
enum : int { kMusicStopped = 0, kMusicRunning = 1, kMusicStopRequested = 2 };
