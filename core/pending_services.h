// Services the request dispatcher and the helper table hand work to, whose
// owners are built in later steps: idle work, pictures, sound and COM
// objects. Each answers
// what its caller expects when the service is not available.
#pragma once
#include <windows.h>

#include <cstdint>

struct SoundRecord;

#include "window_objects.h"

int PlaySoundData(const SoundRecord* sound);
void StopAllSound(bool wait);
HBITMAP PictureToBitmap(const void* bytes, int length);
HGLOBAL BitmapToBmpGlobal(HBITMAP bitmap);
void ReleaseComObject(void* value);
void FreePictureRecord(void* picture);
// A form's idle event; non-zero when its handler wants further idle calls.
int RaiseWindowIdleEvent(uint32_t formObject, int elapsed);

