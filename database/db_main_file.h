// CDbMainFile: the main file of an open table. While its table holds it
// (opened exclusive, or inside a bulk bracket, when no other process can
// reach it) writes wait in memory, enciphered as they would reach the file,
// and are written together: when 64 KiB are waiting, before any read they do
// not cover, before a lock, a cut, a flush or a close, and when the hold ends.
// The position and the length are kept in memory meanwhile, so a run of
// appends makes no system call per record; the waiting writes go out from the
// highest position down, so the record count, at the front, is written after
// the records it counts. Outside a hold it is a plain CCipherFile.
//
// Re-enciphering writes the file directly: the table releases the hold
// around it. It calls only the file routines; the table layer calls it.
#pragma once
#include <cstdint>
#include <vector>

#include "cipher_file.h"

class CDbMainFile : public CCipherFile {
public:
  CDbMainFile(const char* password, int startOffset) : CCipherFile(password, startOffset) {}
  ~CDbMainFile() override;

  void Hold();      // from now on writes wait
  int Release();    // writes what waits and stops holding; 0 or a DBERR_ code
  int WriteBack();  // writes what waits and goes on holding
  bool IsHeld() const { return m_held; }

  DWORD GetPosition() const override;
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetLength() const override;
  void SetLength(DWORD newLength) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void LockRange(DWORD position, DWORD count) override;
  void UnlockRange(DWORD position, DWORD count) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

private:
  struct Extent {
    DWORD at;
    std::vector<uint8_t> bytes;  // as they go to the file
  };
  void Drain();  // throws like CFile::Write
  void WriteHeld(const void* buffer, UINT count);
  bool HeadKnown();  // m_head filled
  // Runs a call of the plain file at the held position, the waiting writes
  // written first unless the call cannot meet them.
  template <class Call>
  auto Direct(Call&& call, bool drain = true);

  bool m_held = false;
  bool m_direct = false;  // inside Direct: the plain file's own behaviour
  DWORD m_position = 0;
  DWORD m_length = 0;
  size_t m_waiting = 0;
  std::vector<Extent> m_extents;
  static constexpr DWORD kHeadBytes = 32;
  uint8_t m_head[kHeadBytes] = {};  // plain, as the file holds it with the waiting writes
  bool m_headValid = false;
};
