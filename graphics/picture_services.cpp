// Picture services the core calls. PictureToBitmap and BitmapToBmpGlobal
// are still stand-ins.
#include "pending_services.h"
#include "picture_loading.h"

HBITMAP PictureToBitmap(const void*, int) { return nullptr; }
HGLOBAL BitmapToBmpGlobal(HBITMAP) { return nullptr; }
void FreePictureRecord(void* picture) { ReleasePicture(static_cast<Picture*>(picture)); }
