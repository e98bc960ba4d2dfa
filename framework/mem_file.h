// CMemFile: a file held in one memory block.
//
// - CMemFile(growBytes): starts empty; the block grows in steps of growBytes.
// - CMemFile(buffer, size, growBytes) / Attach: uses the caller's block, not
//   freed by the file. With growBytes 0 the file is the block's contents
//   (length = size) and cannot grow: a write or SetLength past the block
//   throws CMemoryException. With growBytes > 0 the contents are ignored
//   (length 0) and growth reallocates the caller's block through Realloc,
//   so that block must come from the same allocator (malloc here).
// - Detach hands the block (and its ownership) to the caller and closes the file.
// Bytes between the old end and a position past it are zero-filled on growth.
// Alloc, Realloc, Memcpy and Free are virtual so that a file over another
// kind of memory (global memory for the clipboard) can replace them.
#pragma once
#include <windows.h>

#include "file.h"

class CMemFile : public CFile {
public:
  explicit CMemFile(UINT growBytes = 1024);
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  BYTE* Detach();

  BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;  // not supported
  DWORD GetPosition() const override;
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override;
  void SetLength(DWORD newLength) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void LockRange(DWORD position, DWORD count) override;    // not supported
  void UnlockRange(DWORD position, DWORD count) override;  // not supported
  void Flush() override {}
  void Close() override;
  void Abort() override;

protected:
  virtual BYTE* Alloc(DWORD bytes);
  virtual BYTE* Realloc(BYTE* block, DWORD bytes);
  virtual BYTE* Memcpy(BYTE* target, const BYTE* source, UINT count);
  virtual void Free(BYTE* block);
  virtual void GrowFile(DWORD newLength);  // room for at least newLength bytes

  UINT m_nGrowBytes;
  DWORD m_nPosition;
  DWORD m_nBufferSize;
  DWORD m_nFileSize;
  BYTE* m_lpBuffer;
  BOOL m_bAutoDelete;  // the block is ours to free
};
