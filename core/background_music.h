// The application's background music.
// Not done yet: no music thread exists; StopMidi has nothing to stop.
#pragma once

// Stops the music thread and the application's MIDI player.
void StopMidi();
