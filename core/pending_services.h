// Services the request dispatcher and the helper table hand work to, whose
// owners are built in later steps: sound and COM objects. Each answers what
// its caller expects when the service is not available.
#pragma once
#include <windows.h>

#include <cstdint>

struct SoundRecord;

#include "window_objects.h"

int PlaySoundData(const SoundRecord* sound);
void StopAllSound(bool wait);
void ReleaseComObject(void* value);

