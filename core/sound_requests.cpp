// The application's sound requests (see sound_requests.h): WAV data plays
// on the WAV player, MIDI data on the application's MIDI player.
#include "sound_requests.h"

#include <cstdint>

#include "mp3_player_services.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "sound_services.h"

int PlaySoundData(const SoundRecord* sound) {
  if (!sound || !sound->data || sound->length <= 0) return 0;
  const void* bytes = reinterpret_cast<const void*>(static_cast<uintptr_t>(sound->data));
  if (IsWaveData(bytes, sound->length)) return PlayWave(bytes, sound->length, sound->loop);
  if (IsMidiData(bytes, sound->length)) return theApp.PlayMidiSound(bytes, sound->length, sound->loop);
  return 0;
}

void StopAllSound(bool wait) {
  RemoveMp3Player();
  theApp.StopMidi();
  StopAllWaves(wait ? 1 : 0);
}
