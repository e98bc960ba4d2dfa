// CArchive: buffered loading and storing of values through a CFile.
//
// Byte format (stored files depend on it; change nothing here lightly):
// - Every field is little-endian with no padding or alignment.
// - BYTE, char: 1 byte. WORD, short: 2 bytes. LONG, DWORD, int, unsigned:
//   4 bytes. float: 4-byte IEEE single. double: 8-byte IEEE double.
//   There is no bool form (store BOOL, an int, instead).
// - CString: a length prefix, then the bytes of the text (no NUL):
//     length < 0xFF                 BYTE length
//     length < 0xFFFF               BYTE 0xFF, WORD length
//     otherwise                     BYTE 0xFF, WORD 0xFFFF, DWORD length
//   so 0xFE is one byte, 0xFF is FF FF 00, 0xFFFE is FF FE FF and 0xFFFF is
//   FF FF FF FF FF 00 00.
// - Count (WriteCount/ReadCount, the size of a collection):
//     count < 0xFFFF                WORD count
//     otherwise                     WORD 0xFFFF, DWORD count
//
// Errors: a value that the file cannot supply in full throws
// CArchiveException::endOfFile (Read answers a short count instead); storing
// into a loading archive throws readOnly; loading from a storing archive
// throws writeOnly; using a closed archive throws genericException.
//
// Not done: objects and schemas (ReadObject/WriteObject), ReadString/WriteString.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "exceptions.h"

class CFile;

class CArchive {
public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // The buffer, when given, stays the caller's and must hold bufferSize bytes.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // Closes the archive (a storing one writes what is buffered) unless it was
  // aborted, closed or made with bNoFlushOnDelete; never throws.
  ~CArchive();

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  UINT Read(void* buffer, UINT count);  // answers the bytes read, short at the end
  // Loading: throws endOfFile unless count more bytes are still to come (those
  // buffered and those behind the file's position). A reader checks a count
  // or size it took from the file here before it allocates for it.
  void EnsureAvailable(DWORD count) const;
  // Loading: the bytes still to come, buffered and behind the file's position.
  DWORD GetAvailable() const;
  void Write(const void* buffer, UINT count);

  // Storing: writes the buffered bytes to the file. Loading: moves the file
  // back to just after the last byte taken, so the file and archive agree.
  void Flush();
  void Close();  // flushes and lets go of the file
  void Abort();  // lets go of the file, dropping anything buffered

  void WriteCount(DWORD count);
  DWORD ReadCount();

  CArchive& operator<<(BYTE v);
  CArchive& operator<<(WORD v);
  CArchive& operator<<(LONG v);
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(int v);
  CArchive& operator<<(short v);
  CArchive& operator<<(char v);
  CArchive& operator<<(unsigned v);
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);

  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(LONG& v);
  CArchive& operator>>(DWORD& v);
  CArchive& operator>>(int& v);
  CArchive& operator>>(short& v);
  CArchive& operator>>(char& v);
  CArchive& operator>>(unsigned& v);
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);

  friend CArchive& operator<<(CArchive& ar, const CString& s);
  friend CArchive& operator>>(CArchive& ar, CString& s);

  CString m_strFileName;  // named in the exceptions thrown

private:
  [[noreturn]] void Fail(int cause) const;
  void CheckLoading() const;
  void CheckStoring() const;
  void FlushBuffer();
  void FillBuffer(UINT needed);  // at least `needed` bytes buffered, or endOfFile
  void Put(const void* bytes, UINT count);
  void Take(void* bytes, UINT count);
  template <typename T>
  void PutLittle(T v);
  template <typename T>
  T TakeLittle();

  CFile* m_pFile;
  UINT m_nMode;
  UINT m_nBufSize;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;  // loading: end of the valid bytes; storing: end of the buffer
  bool m_bUserBuf;
};
