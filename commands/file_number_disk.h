// CNumberedDiskFile: the disk file behind a file number of kind 1. It keeps
// the file position itself, so that a command costs no system call to learn
// or restore its position; the handle is moved only when a transfer starts
// somewhere else than the last one ended. How much
// more it may keep in memory depends on who else may change the file:
//
// - others may write (share modes 1 and 2): every read and every length comes
//   from the file, every write goes to it at once;
// - others may only read (share mode 3): nobody else changes the file, so it
//   reads ahead in blocks and keeps the length; writes still go to the file
//   at once, so that readers elsewhere see them;
// - nobody else may open it (share mode 4): it also gathers small writes and
//   writes them in one piece before any read from the file, any change of
//   length, a flush, a close and deletion.
//
// Positions and lengths are 32-bit, as with every file of the runtime.
#pragma once
#include <cstdint>
#include <vector>

#include "file.h"

class CNumberedDiskFile : public CFile {
public:
  static constexpr DWORD kBlockSize = 64 * 1024;

  CNumberedDiskFile() = default;
  ~CNumberedDiskFile() override;  // writes what is gathered, ignoring failures

  BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
  DWORD GetPosition() const override { return m_position; }
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override;
  void SetLength(DWORD newLength) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void UnlockRange(DWORD position, DWORD count) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

private:
  static constexpr DWORD kUnknown = 0xFFFFFFFF;
  void MoveHandleTo(DWORD position);
  UINT ReadAt(DWORD position, void* buffer, UINT count);
  void WriteAt(DWORD position, const void* buffer, UINT count);
  void WriteGathered();
  void PatchReadBlock(DWORD position, const uint8_t* bytes, UINT count);

  DWORD m_position = 0;
  DWORD m_handleAt = kUnknown;  // the handle's own position, when known
  bool m_readAhead = false;    // nobody else writes: the block and the length stay true
  bool m_gatherWrites = false;  // nobody else opens the file
  DWORD m_length = 0;          // with m_readAhead
  std::vector<uint8_t> m_block;  // read ahead: the file's bytes from m_blockStart
  DWORD m_blockStart = 0;
  std::vector<uint8_t> m_gathered;  // written, not yet in the file: bytes from m_gatheredStart
  DWORD m_gatheredStart = 0;
};
