// Stand-in until MP3 playback is built (see mp3_player_services.h).
#include "mp3_player_services.h"

void RemoveMp3Player() {}
