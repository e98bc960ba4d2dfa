// The WAV player: each PlayWave starts one playback of its own on the default
// wave-out device (WAVE_MAPPER), fed by a thread of its own through 20
// buffers of 15360 bytes, so several sounds play at once. Every playback
// stands in one list until its feeder ends, so that StopAllWaves reaches
// them all. Callers: the application's sound requests, the form's
// background sound, the record editor's sound fields.
#pragma once

// Plays a copy of RIFF WAVE data (read only during the call); repeat set:
// again from the start after each end, until stopped. 1 when the sound
// plays; 0 for malformed data, no samples, no memory, or no device that
// takes the format (then nothing is left behind).
int PlayWave(const void* bytes, int length, int repeat);

// Ends every playback. wait: returns once their feeder threads have ended
// (each wait bounded).
void StopAllWaves(int wait);

// Asks every playback's feeder to stop; answers 1.
int SignalAllWaves();
