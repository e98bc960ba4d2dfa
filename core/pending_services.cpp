// Stand-ins for services that later steps build (see pending_services.h).
// Until then no window, menu, picture, sound or COM object exists, and each
// answers as for "none" or "failed".
#include "pending_services.h"

#include "request_codes.h"

int CreateWindowAndUnits(const LoadWindowRecord&, int, HWND) { return 0; }
void ShowLoadedWindow(uint32_t, int) {}
int CallEventHandler(void*) { return 0; }
int CallTypedEventHandler(void*) { return 0; }
void RebuildMenu(uint32_t) {}
const char* GetShortcutText(int) { return nullptr; }
int PlaySoundData(const SoundRecord*) { return 0; }
void StopAllSound(bool) {}
HBITMAP PictureToBitmap(const void*, int) { return nullptr; }
HGLOBAL BitmapToBmpGlobal(HBITMAP) { return nullptr; }
void ReleaseComObject(void*) {}
void FreePictureRecord(void*) {}
int RaiseWindowIdleEvent(uint32_t, int) { return 0; }
