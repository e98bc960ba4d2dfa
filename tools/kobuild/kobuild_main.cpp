// kobuild.exe: turns a description file into a program image file.
//   kobuild <description file> <image file>
// Descriptions are UTF-8 text; programs carry their texts in the system's
// code page (GBK), so the description is converted before it is read.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "description.h"
#include "image_builder.h"

namespace {
// UTF-8 to the ANSI code page; false when the bytes are not UTF-8 or a
// character has no GBK form.
bool ToAnsiCodePage(const kobuild::Bytes& utf8, std::string* out) {
  if (utf8.empty()) return true;
  const char* in = reinterpret_cast<const char*>(utf8.data());
  int n = static_cast<int>(utf8.size());
  int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in, n, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring w(wide, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in, n, w.data(), wide);
  BOOL lost = FALSE;
  int bytes = WideCharToMultiByte(CP_ACP, 0, w.data(), wide, nullptr, 0, nullptr, &lost);
  if (bytes <= 0 || lost) return false;
  out->resize(bytes);
  WideCharToMultiByte(CP_ACP, 0, w.data(), wide, out->data(), bytes, nullptr, nullptr);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kobuild <description file> <image file>\n");
    return 2;
  }
  const std::string source = argv[1], target = argv[2];
  try {
    std::string text;
    if (!ToAnsiCodePage(kobuild::ReadImageFile(source), &text)) {
      std::fprintf(stderr, "kobuild: %s is not UTF-8 text that the system code page can hold\n", source.c_str());
      return 1;
    }
    kobuild::ImageBuilder builder = kobuild::ParseDescription(text, source);
    kobuild::WriteImageFile(target, builder.build().bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kobuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
