// Stand-in until background music is built (see background_music.h).
#include "background_music.h"

void StopMidi() {}
