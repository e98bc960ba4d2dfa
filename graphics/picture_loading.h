#pragma once
// Picture loading: the kind of a picture file is decided from its first
// bytes; each kind has its own loader (the table in picture_kinds.h). Every
// loader answers a new Picture that the caller owns (free it with
// ReleasePicture), or null; none reports anything to the user.
#include <windows.h>

#include <cstdint>

#include "picture_record.h"

class CFile;

// Records and pixel blocks come from the library's own allocator (not the
// runtime heap). AllocPictureBlock answers null for a size <= 0 or when
// memory runs out.
void* AllocPictureBlock(int size);
void FreePictureBlock(void* block);
Picture* NewPicture();  // zeroed record, or null
// A new record that owns `block` (a pixel block of `size` bytes); when no
// record can be made the block is freed and the answer is null.
Picture* PictureOfBlock(int kind, int width, int height, uint8_t* block, int size);
void ReleasePicture(Picture* picture);

// Block size width*height*bytesPerPixel, or -1 when either side is <= 0 or
// the product does not fit the record's 32-bit size.
int PixelBlockSize(int width, int height, int bytesPerPixel);

// The kind from a file's first bytes (never from its name), or 0. The file
// and data forms need eight bytes, of which six decide.
int SniffPictureKind(const uint8_t* bytes, int count);
int SniffPictureFile(CFile* file);
int SniffPicturePath(const char* path);
int SniffPictureData(const uint8_t* bytes, int length);

Picture* LoadPictureFile(const char* path);
Picture* LoadPictureData(const void* bytes, int length);

// Over a CFile positioned at the start.
Picture* LoadJpegPicture(CFile* file);
Picture* LoadBmpPicture(CFile* file);
Picture* LoadIconPicture(CFile* file, int preference);
// Over bytes in memory.
Picture* DecodeGif(const uint8_t* bytes, int length);
Picture* DecodePcx(const uint8_t* bytes, int length);
Picture* LoadPngPicture(const uint8_t* bytes, int length);

const char* GetPictureFileFilter();

// Pixel-row services.
void SwapRedBlue(uint8_t* pixels, int width, int rows);
// Reverses the row order in place; false when the scratch rows cannot be had.
bool FlipRows(uint8_t* pixels, int rowBytes, int rows);
// A new block of 3-byte rows padded to 4 bytes, or null; *outStride gets the stride.
uint8_t* PadRows24(const uint8_t* pixels, int width, int rows, int* outStride);

// Reads the whole of `file` into a new block from AllocPictureBlock;
// null (and *length 0) for an empty file, a short read or a file exception.
uint8_t* ReadWholeFile(CFile* file, int* length);
