// The application's sound requests (see sound_requests.h).
// Not done yet: MIDI data answers 0 until the MIDI player is built.
#include "sound_requests.h"

#include <cstdint>

#include "background_music.h"
#include "mp3_player_services.h"
#include "request_codes.h"
#include "sound_services.h"

int PlaySoundData(const SoundRecord* sound) {
  if (!sound || !sound->data || sound->length <= 0) return 0;
  const void* bytes = reinterpret_cast<const void*>(static_cast<uintptr_t>(sound->data));
  if (IsWaveData(bytes, sound->length)) return PlayWave(bytes, sound->length, sound->loop);
  return 0;
}

void StopAllSound(bool wait) {
  RemoveMp3Player();
  StopMidi();
  StopAllWaves(wait ? 1 : 0);
}
