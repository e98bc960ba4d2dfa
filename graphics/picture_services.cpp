// Picture services the core calls. BitmapToBmpGlobal lives with the BMP
// image routines (bmp_image.cpp).
#include "pending_services.h"
#include "picture_drawing.h"
#include "picture_loading.h"

HBITMAP PictureToBitmap(const void* bytes, int length) { return RenderPictureDataDefaultBg(bytes, length); }
void FreePictureRecord(void* picture) { ReleasePicture(static_cast<Picture*>(picture)); }
