#pragma once
// The byte reader the JPEG decoder reads through.
#include <windows.h>

class CFile;

class CByteSource {
public:
  virtual ~CByteSource() = default;
  // Bytes read into `buffer`, 0 at the end or on a fault.
  virtual int Read(void* buffer, int count) { return 0; }
};

// Reads a CFile it does not own; a file exception reads as the end.
class CFileByteSource : public CByteSource {
public:
  explicit CFileByteSource(CFile* file) : m_file(file) {}
  int Read(void* buffer, int count) override;

private:
  CFile* m_file;
};

// Decodes a JPEG read from `source` into a new block from `alloc` (freed with
// FreePictureBlock on a fault): width x height pixels of red, green, blue,
// top row first; null on any decoder error.
unsigned char* DecodeJpeg(CByteSource* source, int* width, int* height, void* (*alloc)(int));
