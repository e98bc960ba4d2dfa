// Reading and writing bytes, texts and lines at a file's current position.
// A failed read moves the position to the end of the file; a failed write
// moves it back to where the command began (what was written stays).
#include <memory>
#include <new>

#include "command_functions.h"
#include "file_numbers.h"
#include "helper_table.h"
#include "runtime_values.h"

using namespace cmdargs;
using namespace filenum;

namespace {

constexpr int kLineChunk = 512;

void WriteTexts(ValueSlot* result, int argc, ValueSlot* args, bool lines) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD) {
    CByteBuffer data;
    AppendValueTexts(data, argc, args, lines);
    file.Write(data.GetData(), static_cast<UINT>(data.GetSize()));
  });
}

}  // namespace

extern "C" void __cdecl CmdReadBin(ValueSlot* result, int argc, ValueSlot* args) {
  CFile* file = ArgFile(argc, args);
  int length = ArgInt(argc, args, 1);
  if (!file || length <= 0) return;
  // The byte set is read in place: its header, then the bytes.
  auto* set = static_cast<uint8_t*>(length <= INT32_MAX - 8 ? AllocRaw(length + 8) : nullptr);
  UINT got = 0;
  if (!set || !Guarded([&] { got = file->Read(set + 8, static_cast<UINT>(length)); })) {
    if (set) HelperFree(set);
    SeekToEndQuietly(*file);
    return;
  }
  if (got == static_cast<UINT>(length)) {
    const int32_t head[2] = {1, length};
    std::memcpy(set, head, 8);
    SetResultBytes(result, set);
    return;
  }
  SetResultBytes(result, AllocByteSet(set + 8, static_cast<int>(got)));
  HelperFree(set);
}

extern "C" void __cdecl CmdWriteBin(ValueSlot* result, int argc, ValueSlot* args) {
  RestoringCommand(result, argc, args, [&](CFile& file, DWORD) {
    for (int i = 1; i < argc; ++i) {
      if (args[i].type != TYPE_BYTES) continue;
      Bytes bytes = ArgBytes(argc, args, i);
      if (bytes.size > 0) file.Write(bytes.data, static_cast<UINT>(bytes.size));
    }
  });
}

extern "C" void __cdecl CmdReadText(ValueSlot* result, int argc, ValueSlot* args) {
  CFile* file = ArgFile(argc, args);
  if (!file) return;
  int length = 0;
  if (ArgGiven(argc, args, 1))
    length = ArgInt(argc, args, 1);
  else
    Guarded([&] { length = static_cast<int>(file->GetLength()); });
  if (length < 1) return;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
  TextEnd end{};
  bool ok = buffer && Guarded([&] {
    DWORD start = file->GetPosition();
    int got = static_cast<int>(file->Read(buffer.get(), static_cast<UINT>(length)));
    end = FindTextEnd(buffer.get(), got, false);
    if (end.found) file->Seek(static_cast<LONG>(start + end.resumeAt), CFile::begin);
  });
  if (!ok) {
    SeekToEndQuietly(*file);
    return;
  }
  SetResultText(result, AllocTextN(reinterpret_cast<const char*>(buffer.get()), end.length));
}

extern "C" void __cdecl CmdWriteText(ValueSlot* result, int argc, ValueSlot* args) {
  WriteTexts(result, argc, args, false);
}

// One line: up to a byte 10 (consumed) or a byte 0 or 26 (not consumed),
// read 512 bytes at a time; one CR before the end is dropped.
extern "C" void __cdecl CmdReadLine(ValueSlot* result, int argc, ValueSlot* args) {
  CFile* file = ArgFile(argc, args);
  if (!file) return;
  CByteBuffer line;
  bool ok = Guarded([&] {
    uint8_t chunk[kLineChunk];
    DWORD at = file->GetPosition();
    int start = 0;  // 1 when the chunk begins with the trail byte of the line's last byte
    for (;;) {
      int got = static_cast<int>(file->Read(chunk, kLineChunk));
      if (got == 0) return;
      if (start == 1 && chunk[0] == 0) {
        // A lead byte followed by 0: the line ends before the lead byte, at the 0.
        line.Remove(line.GetSize() - 1, 1);
        file->Seek(static_cast<LONG>(at), CFile::begin);
        return;
      }
      TextEnd end = FindTextEnd(chunk, got, true, start);
      Append(line, chunk, end.length);
      if (end.found) {
        if (end.resumeAt != got) file->Seek(static_cast<LONG>(at + end.resumeAt), CFile::begin);
        return;
      }
      start = end.splitLead ? 1 : 0;
      at += static_cast<DWORD>(got);
    }
  });
  if (!ok) {
    SeekToEndQuietly(*file);
    return;
  }
  int length = line.GetSize();
  if (length > 0 && line.GetData()[length - 1] == '\r') --length;
  SetResultText(result, AllocTextN(reinterpret_cast<const char*>(line.GetData()), length));
}

extern "C" void __cdecl CmdWriteLine(ValueSlot* result, int argc, ValueSlot* args) {
  WriteTexts(result, argc, args, true);
}
