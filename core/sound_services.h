// The sound services the application object, the form and the record editor
// share: WAV playback, MIDI playback (midi_player.h), and the MIDI file test.
// Not done yet: no WAV sound is played; PlayWave answers 0 until the WAV
// player is built.
#pragma once
#include <windows.h>

#include <cstdint>

#include "file_routines.h"  // IsWaveData
#include "midi_player.h"     // CMidiPlayer, IsMidiData

// Plays a copy of RIFF WAVE data on the default device; 1/0.
int PlayWave(const void* bytes, int length, int repeat);
// Stops every playing WAV sound; wait: until their threads have ended.
void StopAllWaves(int wait);
