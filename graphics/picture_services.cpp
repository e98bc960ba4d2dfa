// The picture routines the core calls (mouse pointers from cursor files, the
// picture requests, releasing registered pictures), handed down at start-up.
#include "bmp_image.h"
#include "picture_drawing.h"
#include "picture_hooks.h"
#include "picture_loading.h"

namespace {
HBITMAP PictureToBitmap(const void* bytes, int length) { return RenderPictureDataDefaultBg(bytes, length); }
void FreePictureRecord(void* picture) { ReleasePicture(static_cast<Picture*>(picture)); }

struct PictureRoutinesRegistration {
  PictureRoutinesRegistration() {
    PictureRoutines routines;
    routines.cursorFromFile = &CreateCursorFromData;
    routines.pictureToBitmap = &PictureToBitmap;
    routines.bitmapToBmp = &BitmapToBmpGlobal;
    routines.releasePicture = &FreePictureRecord;
    RegisterPictureRoutines(routines);
  }
} registration;
}  // namespace
