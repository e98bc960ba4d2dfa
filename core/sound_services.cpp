// Stand-in for the MIDI player until it is built: nothing is played and the
// play calls answer 0, so callers take their "cannot play" path.
#include "sound_services.h"

#include <cstring>

int IsMidiData(const void* bytes, int length) {
  return bytes && length > 4 && std::memcmp(bytes, "MThd", 4) == 0 ? 1 : 0;
}

int CMidiPlayer::Open(const void*, int, HWND) { return 0; }
int CMidiPlayer::Play(int) { return 0; }
void CMidiPlayer::Close() {
  m_data = nullptr;
  m_size = 0;
}
