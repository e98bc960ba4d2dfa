// What the picture layer lends the core: mouse pointers from cursor-file
// bytes, and the picture requests of support libraries and the shut-down.
// The picture layer registers its routines at start-up; without them each
// answers as for "none".
#pragma once
#include <windows.h>

struct PictureRoutines {
  HCURSOR (*cursorFromFile)(const void* bytes, int length) = nullptr;
  HBITMAP (*pictureToBitmap)(const void* bytes, int length) = nullptr;
  HGLOBAL (*bitmapToBmp)(HBITMAP bitmap) = nullptr;
  void (*releasePicture)(void* picture) = nullptr;
};
void RegisterPictureRoutines(const PictureRoutines& routines);

// A cursor from cursor-file bytes (the caller owns it), or null.
HCURSOR CursorFromFileData(const void* bytes, int length);
// A bitmap of the picture in the bytes (the caller owns it), or null.
HBITMAP PictureDataToBitmap(const void* bytes, int length);
// The bitmap as a BMP file in a new movable global block, or null.
HGLOBAL BitmapToBmpImage(HBITMAP bitmap);
// Frees a picture record of the picture layer; null is ignored.
void ReleasePictureRecord(void* picture);
