// What the two component wrappers share: reading the component text the
// runtime hands "InitCtl2", finding the component in the registry, the
// answer texts, and the per-library entry points.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "library_info.h"

namespace wrapper {
// The component text: 32 hexadecimal digits, perhaps "#" and extra text.
struct ComponentText {
  std::string digits;  // the 32 digits as given
  std::string braced;  // "{8-4-4-4-12}"
  std::string extra;   // after the first "#"
};
// False when the text does not start with 32 digits followed by its end or "#".
bool ParseComponentText(const char* text, ComponentText* out);

// True when HKEY_CLASSES_ROOT\<folder>\<braced> exists.
bool IsRegisteredUnder(const char* folder, const std::string& braced);

// The answer "InitCtl2" gives: the format filled with the kind of component
// and one text. It lives until the next answer; the runtime copies it at once.
const char* Answer(const char* format, const char* kind, const std::string& text);

// What both wrappers check first: the outputs are cleared, the text is read
// and the component must be registered under HKEY_CLASSES_ROOT\<folder>.
// Null when it is, else the answer to give.
const char* CheckComponent(const char* control, const char* kind, const char* folder, LibraryInfo** info,
                           uint32_t* wrapperData, ComponentText* text);

// A UTF-16 text of a component (names, explanations) in the program's code page.
std::string Narrow(const wchar_t* text);

// Every library a wrapper serves needs entries of its own (the runtime calls
// a type's or library's function without saying which library it belongs
// to), so each slot gets its own instance: entry K calls Target(K, args...).
template <auto Target, class R, class... A>
struct SlotEntries {
  using Fn = R(__stdcall*)(A...);
  template <int K>
  static R __stdcall Entry(A... args) {
    return Target(K, args...);
  }
  template <int... K>
  static constexpr std::array<Fn, sizeof...(K)> Make(std::integer_sequence<int, K...>) {
    return {&Entry<K>...};
  }
};

// How many libraries one wrapper serves at the same time.
constexpr int kSlotCount = 16;
}  // namespace wrapper
