// The application's MP3 player, kept by the "mp3" helper module.
// Not done yet: no MP3 player exists; RemoveMp3Player has nothing to remove.
#pragma once

// Removes the application's MP3 player, when there is one.
void RemoveMp3Player();
