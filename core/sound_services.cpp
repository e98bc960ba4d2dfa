// Stand-ins for the WAV player until it is built: nothing is played and the
// play call answers 0, so callers take their "cannot play" path.
#include "sound_services.h"

int PlayWave(const void*, int, int) { return 0; }
void StopAllWaves(int) {}
