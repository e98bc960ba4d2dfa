// The application's one MP3 player: a handle of the "mp3" helper module
// (mp3.run beside the runtime), created by the MP3 commands and removed by
// the next play, by stopping all sound and at shut-down.
#pragma once
#include <windows.h>

#include <cstdint>

// A function of the mp3 module, loading the module on first use; null when
// the module or the export is missing.
void* Mp3ModuleProc(const char* exportName);

// Calls the module's "RemovePlayer" for the current player, if there is one,
// and forgets the handle, with or without the module.
void RemoveMp3Player();
