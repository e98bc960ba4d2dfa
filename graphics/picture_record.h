#pragma once
// The picture record: its address is the picture handle compiled programs
// hold and the record the runtime registers, so the layout is fixed.
#include <windows.h>
#include <cstddef>
#include <cstdint>

enum PictureKind : int32_t {
  PIC_NONE = 0,  // only while the record is being released
  PIC_JPEG = 1,
  PIC_BMP = 2,
  PIC_ICON = 3,
  PIC_CURSOR = 4,
  PIC_GIF = 5,
  PIC_PCX256 = 6,
  PIC_PCXMONO = 7,
  PIC_PNG = 8,
};

struct Picture {
  int32_t kind;    // a PIC_ code
  int32_t width;   // pixels
  int32_t height;  // pixels
  HICON icon;      // PIC_ICON and PIC_CURSOR, else 0
  uint8_t* data;   // pixel block (layout per kind), or null
  int32_t size;    // bytes in the pixel block
};
static_assert(sizeof(Picture) == 24);
static_assert(offsetof(Picture, icon) == 12 && offsetof(Picture, data) == 16 && offsetof(Picture, size) == 20);
