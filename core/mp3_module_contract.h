// What the runtime and its "mp3" helper module (mp3.run) agree on: the
// module's exports, all cdecl, and the values its play state answers.
//
// Play list: file names, each with its NUL, closed by one more NUL.
// Player handle: 0 means no player.
#pragma once
#include <windows.h>

#include <cstdint>

namespace mp3module {
// repeat: how many passes over the list; 0 plays it without end.
using CreatePlayerFn = uint32_t(__cdecl*)(const char* playList, int repeat);
// Starts the list from its first file. The window, text and integer are
// accepted and not used.
using NewPlayFn = int(__cdecl*)(uint32_t player, HWND window, const char* text, int value);
// pause: 1 pauses, 0 goes on.
using SetPauseStateFn = int(__cdecl*)(uint32_t player, int pause);
using GetPlayStateFn = int(__cdecl*)(uint32_t player);
// Stops the player and frees it; the handle is dead afterwards.
using RemovePlayerFn = int(__cdecl*)(uint32_t player);

// GetPlayState's answers.
enum PlayState : int {
  kStateNone = 0,      // no such player
  kStatePlaying = 1,   // a file of the list is playing (or the next is opening)
  kStatePaused = 2,    // playing, held by SetPauseState
  kStateFinished = 3,  // not playing: not started yet, or the list's passes are over
};
}  // namespace mp3module
