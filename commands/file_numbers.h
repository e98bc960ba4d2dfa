// What the file-number commands share: finding the file object behind a file
// number, the guard that turns every file exception into a false answer, the
// texts that the text-writing commands make of values, and the scan for the
// end of a text or a line.
//
// A file number is the address of a CFile (kind 1 disk file, 2 memory file,
// 3 enciphered file) registered with the runtime's file registry. Every
// command asks the registry first, so a number that is not registered never
// reaches a file object.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "command_args.h"
#include "exceptions.h"
#include "file.h"

namespace filenum {

enum FileKind : int { kDiskFile = 1, kMemFile = 2, kCipherFile = 3 };

// The registered file object of argument 0; null when it is not registered.
CFile* ArgFile(int argc, const ValueSlot* args);
int KindOf(const CFile* file);

// Runs body and answers true; any file exception is caught and answers false.
template <class Body>
bool Guarded(Body&& body) {
  try {
    body();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// Restoring positions after a failure; a failure here is ignored.
void SeekQuietly(CFile& file, DWORD position);
void SeekToEndQuietly(CFile& file);

// The frame of every command that writes or edits at the current position:
// body(file, start) runs at the position `start`; when it throws, the
// position goes back to start (what was written stays) and the answer is
// false. A number that is not registered answers false untouched.
template <class Body>
void RestoringCommand(ValueSlot* result, int argc, const ValueSlot* args, Body&& body) {
  CFile* file = ArgFile(argc, args);
  if (!file) return;
  DWORD start = 0;
  if (!Guarded([&] { start = file->GetPosition(); })) return;
  bool ok = Guarded([&] { body(*file, start); });
  if (!ok) SeekQuietly(*file, start);
  cmdargs::SetResultBool(result, ok);
}

// Ends a command's body as a failure (caught by its guard).
[[noreturn]] inline void FailCommand() { AfxThrowFileException(CFileException::genericException); }

// Appends to a buffer; a buffer that cannot grow throws CMemoryException, so
// that the command's guard answers false.
void Append(CByteBuffer& out, const void* bytes, int length);

// Appends the text WriteText makes of a value: numbers, truth values, dates
// and texts; other types append nothing. Answers the bytes appended.
int AppendValueText(CByteBuffer& out, const ValueSlot& value);

// The text-writing commands' data: the text of each value argument from 1 on,
// each non-empty one followed by CR LF when lines is set.
void AppendValueTexts(CByteBuffer& out, int argc, const ValueSlot* args, bool lines);

// Where a text (or, with lineEnd, a line) ends within n bytes: the byte 0 and
// the byte 26 end a text, the byte 10 also a line. A byte of 0x80 or above
// is stepped over with the byte after it; a lead byte followed by 0 ends the
// text at the lead byte. The scan begins at `start` (1 when byte 0 is the
// trail byte of a character whose lead ended the bytes before).
struct TextEnd {
  int length;      // bytes of the text before its end (n when not found)
  int resumeAt;    // where the position goes: after a line's 10, at the 0 or
                   // 26, at the 0 after a lead byte
  bool found;
  bool splitLead;  // not found, and the last byte is a lead byte
};
TextEnd FindTextEnd(const uint8_t* bytes, int n, bool lineEnd, int start = 0);

}  // namespace filenum
