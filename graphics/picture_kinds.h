#pragma once
// The picture kinds, one row per PIC_ code: the signature that recognises
// the kind in a file's first bytes, its name, and its loader over a whole
// file's bytes. Sniffing, the loaders by path and by bytes and the picture
// box all look kinds up here, so that a kind is added in one place.
#include <cstdint>

#include "picture_record.h"

struct PictureKindRow {
  int32_t kind;      // a PIC_ code
  const char* name;  // for messages
  // True when the first six bytes of a file carry the kind's signature.
  bool (*sniff)(const uint8_t* head);
  // A new picture from all of a file's bytes (length > 0), or null.
  Picture* (*load)(const uint8_t* bytes, int length);
};

// The row of a PIC_ code; null for any other code.
const PictureKindRow* FindPictureKind(int kind);
// The kind's name; "" for any other code.
const char* PictureKindName(int kind);
// A new picture of `kind` from bytes in memory; null for a code that is not
// a kind, or when the kind's loader refuses the bytes.
Picture* LoadPictureOfKind(int kind, const uint8_t* bytes, int length);
