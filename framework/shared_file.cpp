#include "shared_file.h"

CSharedFile::CSharedFile(UINT allocFlags, UINT growBytes)
    : CMemFile(growBytes), m_nAllocFlags(allocFlags), m_nGrowStep(growBytes) {}

// The base destructor would free with the base class's Free: close here.
CSharedFile::~CSharedFile() { Close(); }

HGLOBAL CSharedFile::Detach() {
  HGLOBAL block = m_hGlobalMemory;
  if (block) ::GlobalUnlock(block);
  m_hGlobalMemory = nullptr;
  m_lpBuffer = nullptr;
  Close();
  return block;
}

void CSharedFile::SetHandle(HGLOBAL block, BOOL allowGrow) {
  Close();
  BYTE* bytes = block ? static_cast<BYTE*>(::GlobalLock(block)) : nullptr;
  if (!bytes) return;
  m_hGlobalMemory = block;
  m_lpBuffer = bytes;
  m_nBufferSize = m_nFileSize = static_cast<DWORD>(::GlobalSize(block));
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
  m_bAllowGrow = allowGrow;
  m_nGrowBytes = allowGrow ? m_nGrowStep : 0;
}

void CSharedFile::Close() {
  if (m_lpBuffer && !m_bAutoDelete && m_hGlobalMemory) ::GlobalUnlock(m_hGlobalMemory);  // the caller's block
  CMemFile::Close();
  m_hGlobalMemory = nullptr;
  m_bAutoDelete = TRUE;
  m_bAllowGrow = TRUE;
  m_nGrowBytes = m_nGrowStep;  // an empty shared file may be written again
}

BYTE* CSharedFile::Alloc(DWORD bytes) {
  HGLOBAL block = ::GlobalAlloc(m_nAllocFlags, bytes);
  if (!block) return nullptr;
  BYTE* locked = static_cast<BYTE*>(::GlobalLock(block));
  if (!locked) {
    ::GlobalFree(block);
    return nullptr;
  }
  m_hGlobalMemory = block;
  return locked;
}

// On failure the old block stays as it was (locked), so the file keeps its data.
BYTE* CSharedFile::Realloc(BYTE*, DWORD bytes) {
  if (!m_bAllowGrow || !m_hGlobalMemory) return nullptr;
  ::GlobalUnlock(m_hGlobalMemory);
  HGLOBAL grown = ::GlobalReAlloc(m_hGlobalMemory, bytes, GMEM_MOVEABLE);
  if (!grown) {
    ::GlobalLock(m_hGlobalMemory);
    return nullptr;
  }
  m_hGlobalMemory = grown;
  return static_cast<BYTE*>(::GlobalLock(grown));
}

void CSharedFile::Free(BYTE*) {
  if (!m_hGlobalMemory) return;
  ::GlobalUnlock(m_hGlobalMemory);
  ::GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}
