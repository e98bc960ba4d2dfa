// INI files through the system's private-profile calls: a file name without
// a path names a file in the Windows directory, as those calls define.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "text_array.h"

using namespace cmdargs;

namespace {

// Where a value is read first; a longer value or default makes it grow, so
// that neither is ever cut.
constexpr DWORD kKeyTextBufferSize = 10240;
constexpr DWORD kSectionNamesBufferSize = 204800;

// Bytes of value 32 or below in front of a name do not count.
const char* SkipLeadingBlanks(const char* text) {
  while (*text && static_cast<uint8_t>(*text) <= 32) ++text;
  return text;
}

}  // namespace

// A blank file, section or key answers the empty text, not the default.
extern "C" void __cdecl CmdGetKeyText(ValueSlot* result, int argc, ValueSlot* args) {
  const char* file = SkipLeadingBlanks(ArgText(argc, args, 0));
  const char* section = SkipLeadingBlanks(ArgText(argc, args, 1));
  const char* key = SkipLeadingBlanks(ArgText(argc, args, 2));
  const char* fallback = ArgText(argc, args, 3);
  if (!*file || !*section || !*key) return;
  // The call answers size - 1 when it had to cut the value (or the default).
  std::vector<char> buffer(std::max<size_t>(kKeyTextBufferSize, std::strlen(fallback) + 2));
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD got = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
    if (got < size - 1) {
      SetResultTextCopy(result, {buffer.data(), got});
      return;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// An omitted key removes the whole section; an omitted value removes the key.
extern "C" void __cdecl CmdSetKeyText(ValueSlot* result, int argc, ValueSlot* args) {
  const char* key = ArgGiven(argc, args, 2) ? ArgText(argc, args, 2) : nullptr;
  const char* value = ArgGiven(argc, args, 3) ? ArgText(argc, args, 3) : nullptr;
  SetResultBool(result, WritePrivateProfileStringA(ArgText(argc, args, 1), key, value, ArgText(argc, args, 0)));
}

// The call leaves a list of NUL-terminated names ended by an empty one; a
// missing file or one without sections answers an empty array.
extern "C" void __cdecl CmdGetSectionNames(ValueSlot* result, int argc, ValueSlot* args) {
  std::vector<char> buffer(kSectionNamesBufferSize, 0);
  DWORD got = GetPrivateProfileSectionNamesA(buffer.data(), kSectionNamesBufferSize, ArgText(argc, args, 0));
  std::vector<char*> names;
  for (DWORD at = 0; at < got && buffer[at];) {
    size_t length = std::strlen(&buffer[at]);
    names.push_back(AllocTextN(&buffer[at], static_cast<int>(length)));
    at += static_cast<DWORD>(length) + 1;
  }
  SetResultArray(result, NewTextArray(names));
}
