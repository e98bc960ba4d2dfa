// The launcher's check of an image file before the runtime sees it. The
// runtime trusts an image's offsets (they come from the compiler); a file
// the user names may be anything, so korun checks what the loader walks:
// the header's length, entry and section offsets, the DLL-command table and
// support-library list behind the header, and every section of the chain
// (its header, stored data and relocations inside the image, the chain
// ending without a loop), with the lists of "@reloc1" and "import". Plain
// C++ without Windows headers, so the mutation driver calls it in-process.
//
// Not checked: what the code does, texts the DLL-command table points at
// (looked up only when a command is called), and the template archive (its
// reader checks it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace korun {

constexpr uint32_t kImageHeaderSize = 0x58;

// Empty when the image may be handed to the runtime; otherwise what is
// wrong, worded to follow "the image file <path> ".
std::string CheckImage(const uint8_t* bytes, size_t length);

}  // namespace korun
