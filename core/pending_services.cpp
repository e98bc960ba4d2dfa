// Stand-ins for services that later steps build (see pending_services.h).
// Until then no sound or COM object exists, and each answers as for "none"
// or "failed".
#include "pending_services.h"

#include "request_codes.h"
#include "win_form_unit.h"

int PlaySoundData(const SoundRecord*) { return 0; }
void StopAllSound(bool) {}
void ReleaseComObject(void*) {}
int RaiseWindowIdleEvent(uint32_t form, int elapsed) {
  CWinFormUnit* unit = FormFromObject(form);
  return unit ? unit->RaiseIdleEvent(elapsed) : 0;
}
