// The position and length of a file by number: seeking, the end-of-file test,
// Loc and Lof.
#include "command_functions.h"
#include "file_numbers.h"

using namespace cmdargs;
using namespace filenum;

namespace {

void SeekCommand(ValueSlot* result, int argc, ValueSlot* args, LONG offset, UINT from) {
  CFile* file = ArgFile(argc, args);
  if (file) SetResultBool(result, Guarded([&] { file->Seek(offset, from); }));
}

// Answers -1 for an unregistered number or a failure.
template <class Ask>
void AskCommand(ValueSlot* result, int argc, ValueSlot* args, Ask ask) {
  int32_t answer = -1;
  if (CFile* file = ArgFile(argc, args)) Guarded([&] { answer = static_cast<int32_t>(ask(*file)); });
  SetResultInt(result, answer);
}

}  // namespace

extern "C" void __cdecl CmdFSeek(ValueSlot* result, int argc, ValueSlot* args) {
  // Origins 1-3: the beginning, the end, the current position.
  static constexpr UINT kOrigins[] = {CFile::begin, CFile::end, CFile::current};
  int origin = ArgInt(argc, args, 1, 1);
  if (origin < 1 || origin > 3) return;
  SeekCommand(result, argc, args, ArgInt(argc, args, 2), kOrigins[origin - 1]);
}

extern "C" void __cdecl CmdSeekToBegin(ValueSlot* result, int argc, ValueSlot* args) {
  SeekCommand(result, argc, args, 0, CFile::begin);
}

extern "C" void __cdecl CmdSeekToEnd(ValueSlot* result, int argc, ValueSlot* args) {
  SeekCommand(result, argc, args, 0, CFile::end);
}

extern "C" void __cdecl CmdLoc(ValueSlot* result, int argc, ValueSlot* args) {
  AskCommand(result, argc, args, [](CFile& file) { return file.GetPosition(); });
}

extern "C" void __cdecl CmdLof(ValueSlot* result, int argc, ValueSlot* args) {
  AskCommand(result, argc, args, [](CFile& file) { return file.GetLength(); });
}

// True at or past the end; with argument 2 equal to 1 a byte 0 or 26 at the
// position counts as the end too (the position stays where it was).
extern "C" void __cdecl CmdFEof(ValueSlot* result, int argc, ValueSlot* args) {
  bool atEnd = true;
  if (CFile* file = ArgFile(argc, args)) {
    Guarded([&] {
      DWORD position = file->GetPosition();
      if (position >= file->GetLength()) return;
      if (ArgInt(argc, args, 1) != 1) {
        atEnd = false;
        return;
      }
      uint8_t byte = 0;
      UINT got = file->Read(&byte, 1);
      file->Seek(static_cast<LONG>(position), CFile::begin);
      atEnd = got != 1 || byte == 0 || byte == 26;
    });
  }
  SetResultBool(result, atEnd);
}
