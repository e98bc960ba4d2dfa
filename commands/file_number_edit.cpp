// Inserting data at a file's current position and removing bytes there. The
// bytes after the position move in blocks of 4096: up, last block first, for
// an insert; down, first block first, for a removal. A failure moves the
// position back to where the command began.
#include <algorithm>

#include "command_functions.h"
#include "file_numbers.h"

using namespace cmdargs;
using namespace filenum;

namespace {

constexpr DWORD kMoveBlock = 4096;

void ReadAt(CFile& file, DWORD position, uint8_t* buffer, DWORD n) {
  file.Seek(static_cast<LONG>(position), CFile::begin);
  if (file.Read(buffer, n) != n) AfxThrowFileException(CFileException::endOfFile);
}

void WriteAt(CFile& file, DWORD position, const uint8_t* buffer, DWORD n) {
  file.Seek(static_cast<LONG>(position), CFile::begin);
  file.Write(buffer, n);
}

// Moves the bytes from p to the end up by a bytes and writes the data at p.
void InsertAt(CFile& file, DWORD p, const uint8_t* data, DWORD a) {
  uint8_t block[kMoveBlock];
  for (DWORD e = file.GetLength(); e > p;) {
    DWORD d = std::min(e - p, kMoveBlock);
    e -= d;
    ReadAt(file, e, block, d);
    WriteAt(file, e + a, block, d);
  }
  WriteAt(file, p, data, a);
}

void InsertTexts(ValueSlot* result, int argc, ValueSlot* args, bool lines) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD p) {
    CByteBuffer data;
    AppendValueTexts(data, argc, args, lines);
    if (data.GetSize() > 0) InsertAt(file, p, data.GetData(), static_cast<DWORD>(data.GetSize()));
  });
}

}  // namespace

extern "C" void __cdecl CmdInsBin(ValueSlot* result, int argc, ValueSlot* args) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD p) {
    // One byte set is inserted from its own bytes; several are joined first.
    Bytes data{nullptr, 0};
    CByteBuffer joined;
    int sets = 0;
    for (int i = 1; i < argc; ++i) {
      if (args[i].type != TYPE_BYTES) continue;
      Bytes bytes = ArgBytes(argc, args, i);
      if (++sets == 2) Append(joined, data.data, data.size);
      if (sets == 1)
        data = bytes;
      else
        Append(joined, bytes.data, bytes.size);
    }
    if (sets > 1) data = Bytes{joined.GetData(), joined.GetSize()};
    if (data.size > 0) InsertAt(file, p, data.data, static_cast<DWORD>(data.size));
  });
}

extern "C" void __cdecl CmdInsText(ValueSlot* result, int argc, ValueSlot* args) {
  InsertTexts(result, argc, args, false);
}

extern "C" void __cdecl CmdInsLine(ValueSlot* result, int argc, ValueSlot* args) {
  InsertTexts(result, argc, args, true);
}

// Removes n bytes at the position, at most those before the end; the position
// ends at the new end of the file.
extern "C" void __cdecl CmdRemoveData(ValueSlot* result, int argc, ValueSlot* args) {
  int n = ArgInt(argc, args, 1);
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD p) {
    DWORD length = file.GetLength();
    if (n <= 0 || p >= length) return;
    DWORD removed = std::min(static_cast<DWORD>(n), length - p);
    uint8_t block[kMoveBlock];
    for (DWORD from = p + removed, to = p; from < length;) {
      DWORD d = std::min(length - from, kMoveBlock);
      ReadAt(file, from, block, d);
      WriteAt(file, to, block, d);
      from += d;
      to += d;
    }
    file.SetLength(length - removed);
    file.SeekToEnd();
  });
}
