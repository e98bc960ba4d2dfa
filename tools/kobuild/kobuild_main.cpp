// kobuild.exe: turns a description file into a program image file.
//   kobuild <description file> <image file>
#include <cstdio>
#include <exception>
#include <string>

#include "description.h"
#include "image_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kobuild <description file> <image file>\n");
    return 2;
  }
  const std::string source = argv[1], target = argv[2];
  try {
    kobuild::Bytes text = kobuild::ReadImageFile(source);
    kobuild::ImageBuilder builder =
        kobuild::ParseDescription(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), source);
    kobuild::WriteImageFile(target, builder.build().bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kobuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
