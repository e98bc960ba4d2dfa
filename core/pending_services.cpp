// Stand-ins for services that later steps build (see pending_services.h).
// Until then no WAV sound or COM object exists, and each answers as for
// "none" or "failed"; MIDI data plays on the application's player.
#include "pending_services.h"

#include "request_codes.h"
#include "runtime_app.h"
#include "sound_services.h"

int PlaySoundData(const SoundRecord* sound) {
  const void* bytes = reinterpret_cast<const void*>(static_cast<uintptr_t>(sound->data));
  if (!bytes || sound->length <= 0) return 0;
  if (IsMidiData(bytes, sound->length)) return theApp.PlayMidiSound(bytes, sound->length, sound->loop);
  return 0;
}

void StopAllSound(bool) { theApp.StopMidi(); }
void ReleaseComObject(void*) {}
