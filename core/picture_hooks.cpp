/*
 * Forwards picture requests through a table of function pointers that stays empty until
 * RegisterPictureRoutines fills it; a null pointer makes the call answer null or do nothing.
 */
#include "picture_hooks.h"

namespace {
// Constant-initialised, so no later start-up step can wipe routines registered early.
constinit PictureRoutines routines{};
}

void RegisterPictureRoutines(const PictureRoutines& given) { routines = given; }

HCURSOR CursorFromFileData(const void* bytes, int length) {
  return routines.cursorFromFile ? routines.cursorFromFile(bytes, length) : nullptr;
}
HBITMAP PictureDataToBitmap(const void* bytes, int length) {
  return routines.pictureToBitmap ? routines.pictureToBitmap(bytes, length) : nullptr;
}
HGLOBAL BitmapToBmpImage(HBITMAP bitmap) { return routines.bitmapToBmp ? routines.bitmapToBmp(bitmap) : nullptr; }
void ReleasePictureRecord(void* picture) {
  if (picture && routines.releasePicture) routines.releasePicture(picture);
}
