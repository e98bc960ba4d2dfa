// The check of an image that comes from outside before the loader sees it:
// korun's image file, and every package the runtime is asked to load (a
// package is read from disk or handed over as bytes). The loader trusts an
// image's offsets (they come from the compiler); such bytes may be anything,
// so this checks what the loader walks:
// the header's length, entry and section offsets, the DLL-command table and
// support-library list behind the header, and every section of the chain
// (its header, stored data and relocations inside the image, the chain
// ending without a loop), with the lists of "@reloc1" and "import", and for a
// package its entry behind the header and its "export" pairs. Plain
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

enum class ImageUse { program, package };

// Empty when the image may be handed to the loader; otherwise what is
// wrong, worded to follow "the image file <path> ". Only a package's
// "export" section is read by the loader, so only a package's is checked.
std::string CheckImage(const uint8_t* bytes, size_t length, ImageUse use = ImageUse::program);

}  // namespace korun
