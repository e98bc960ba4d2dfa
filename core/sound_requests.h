// The application's sound requests: playing WAV or MIDI data handed over by a
// program or a support library, and stopping all sound (for a program's stop
// request and at shut-down).
#pragma once

struct SoundRecord;

// Plays the record's WAV or MIDI data with its loop flag; 1 when it plays.
int PlaySoundData(const SoundRecord* sound);
// Removes the MP3 player, stops the background music, then every WAV sound;
// wait: until the WAV feeders have ended.
void StopAllSound(bool wait);
