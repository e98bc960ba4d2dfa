// CSharedFile: a memory file in one block of global memory, so that the
// data can be handed on as an HGLOBAL (clipboard, property data).
//
// - CSharedFile(allocFlags, growBytes): starts empty; the block is made with
//   GlobalAlloc(allocFlags) on the first write and grows in steps of
//   growBytes with GlobalReAlloc. While the file holds it the block is locked.
// - Detach answers the block (unlocked, possibly larger than GetLength())
//   and its ownership, and closes the file; null when the file holds none.
// - SetHandle(block, allowGrow) works on a block the caller owns: the file's
//   length is the block's size; with allowGrow it may be reallocated (the
//   handle may then change: take it back with Detach); the file never frees
//   it. A block the file made itself is freed on Close and destruction.
#pragma once
#include <windows.h>

#include "mem_file.h"

class CSharedFile : public CMemFile {
public:
  explicit CSharedFile(UINT allocFlags = GMEM_MOVEABLE | GMEM_SHARE, UINT growBytes = 4096);
  ~CSharedFile() override;

  HGLOBAL Detach();
  void SetHandle(HGLOBAL block, BOOL allowGrow = TRUE);
  void Close() override;

protected:
  BYTE* Alloc(DWORD bytes) override;
  BYTE* Realloc(BYTE* block, DWORD bytes) override;
  void Free(BYTE* block) override;

  UINT m_nAllocFlags;
  HGLOBAL m_hGlobalMemory = nullptr;
  BOOL m_bAllowGrow = TRUE;

private:
  UINT m_nGrowStep;  // growBytes as given: Close clears the base's copy
};
