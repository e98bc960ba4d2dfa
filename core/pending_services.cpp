// Stand-ins for services that later steps build (see pending_services.h).
// Until then no sound or COM object exists, and each answers as for "none"
// or "failed".
#include "pending_services.h"

#include "request_codes.h"

int PlaySoundData(const SoundRecord*) { return 0; }
void StopAllSound(bool) {}
void ReleaseComObject(void*) {}
