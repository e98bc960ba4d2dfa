// The sound services the application object, the form and the record editor
// share: WAV playback (wave_player.h), MIDI playback (midi_player.h), and
// the MIDI file test.
#pragma once
#include <windows.h>

#include <cstdint>

#include "file_routines.h"  // IsWaveData
#include "midi_player.h"     // CMidiPlayer, IsMidiData
#include "wave_player.h"
