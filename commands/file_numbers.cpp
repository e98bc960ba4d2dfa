/*
 * Turns a file number into its CFile once the registry confirms it, builds byte runs from value
 * texts, and finds where a text or line ends. The quiet seeks and Append meet in the guards:
 * Append throws, a guard catches, and a quiet seek then puts the position back without raising a
 * second error.
 */
#include "file_numbers.h"

#include "conversions.h"
#include "number_format.h"
#include "value_text.h"
#include "request_codes.h"
#include "runtime_values.h"

namespace filenum {

int KindOf(const CFile* file) {
  return SendRequest(REQ_GET_FILE_KIND, static_cast<int>(reinterpret_cast<uintptr_t>(file)), 0);
}

CFile* ArgFile(int argc, const ValueSlot* args) {
  auto* file = reinterpret_cast<CFile*>(static_cast<uintptr_t>(cmdargs::ArgInt(argc, args, 0)));
  // The registry is asked with the bare number; the pointer is not followed here. Zero skips the
  // request.
  return file && KindOf(file) > 0 ? file : nullptr;
}

void SeekQuietly(CFile& file, DWORD position) {
  Guarded([&] { file.Seek(static_cast<LONG>(position), CFile::begin); });
}

void SeekToEndQuietly(CFile& file) {
  Guarded([&] { file.SeekToEnd(); });
}

void Append(CByteBuffer& out, const void* bytes, int length) {
  if (!out.Append(bytes, length)) AfxThrowMemoryException();
}

int AppendValueText(CByteBuffer& out, const ValueSlot& value) {
  char buffer[kValueTextSize];
  const char* text = ValueTextOf(value, buffer);
  int length = text ? TextLength(text) : 0;
  if (length > 0) Append(out, text, length);
  return length;
}

void AppendValueTexts(CByteBuffer& out, int argc, const ValueSlot* args, bool lines) {
  for (int i = 1; i < argc; ++i) {
    if (AppendValueText(out, args[i]) > 0 && lines) Append(out, "\r\n", 2);
  }
}

TextEnd FindTextEnd(const uint8_t* bytes, int n, bool lineEnd, int start) {
  int i = start;
  for (; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c >= 0x80) {
      // For 41 81 00 this gives length 1 and resumeAt 2, so the unpaired lead byte is left out of
      // the text.
      if (i + 1 < n && bytes[i + 1] == 0) return {i, i + 1, true, false};
      ++i;  // the trail byte, even one that looks like a terminator
      continue;
    }
    if (c == 0 || c == 26) return {i, i, true, false};
    if (lineEnd && c == 10) return {i, i + 1, true, false};
  }
  // A lead byte in the last place makes i step twice: for 41 81, i goes from 1 to 3, past n = 2,
  // which sets splitLead.
  return {n, n, false, i > n};
}

}  // namespace filenum
