#pragma once
// One image of an icon or cursor file, checked before the system sees it.
// The system trusts an image's sizes: a side of 0 or 1, a negative one, or
// rows that run past the image's bytes end the program inside it. So an
// image is made into an icon or cursor only after its own header has been
// checked against its bytes.
//
// Includes no window header.
#include <cstdint>

// Icon and cursor directories name no side above 256.
constexpr int kMaxIconSide = 256;

// The size of `image` (`bytes` long): a DIB (a BITMAPINFOHEADER or longer,
// colour table, colour rows, mask rows) whose header, table and both sets
// of rows lie within the bytes, or PNG data whose header does; each side
// 1..kMaxIconSide. False otherwise.
bool IconImageSize(const uint8_t* image, uint32_t bytes, int* width, int* height);
