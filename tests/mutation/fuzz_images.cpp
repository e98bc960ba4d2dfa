// Mutation runs over program images through the launcher's check. Seeds:
// images the builder writes (one with every section the loader walks, a
// program that only exits, one with windows and DLL commands, and the
// examples beside the driver). A case hands a mutated image to
// korun::CheckImage. What passes is not run: from the check on the image is
// trusted, as the runtime trusts the compiler; the seeds themselves must pass
// (korun's tests run them). Each case must end without a fault (the bytes
// end at a no-access page), a hang or a large allocation.
#include <windows.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "child_process.h"
#include "image_check.h"
#include "image_fixtures.h"
#include "mutation.h"
#include "program_code.h"

namespace {
using Seed = std::vector<uint8_t>;

Seed ExitOnly() {
  ImageBuilder b;
  b.setHelperSection(56);
  b.code().exitProgram(42);
  return b.build().bytes;
}

// A program with a window, two DLL commands and a zero section, as the
// window tests build them.
Seed WithWindows() {
  ImageBuilder b = kotest::NewProgram(64);
  b.addDllCommand("user32.dll", "MessageBoxA");
  b.addDllCommand("kernel32.dll", "#12");
  b.code().ret();
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(1));
  w.records.addUnit(WindowRecordId(2), kotest::FormRecord("窗口", 0, 0, 200, 100));
  b.setTemplates(t.bytes());
  return b.build().bytes;
}

// The examples as kobuild.exe wrote them beside the driver, when they are there.
void AddExamples(std::vector<Seed>& seeds) {
  for (const char* name : {"hello.img", "window.img"}) {
    std::string path = kotest::FolderOfSelf() + "\\examples\\" + name;
    try {
      seeds.push_back(kobuild::ReadImageFile(path));
    } catch (const std::exception&) {
    }
  }
}

// The header's fields and the section-header fields of every section of the seed.
std::vector<size_t> FieldsOf(const Seed& image) {
  std::vector<size_t> fields;
  for (size_t at = 0x24; at < 0x58; at += 4) fields.push_back(at);
  for (uint32_t h = Get32(image, 0x54); h != kAbsent && fields.size() < 200; h = Get32(image, h + 4))
    for (size_t field : {0x04, 0x08, 0x24, 0x28, 0x2C, 0x30, 0x38}) fields.push_back(h + field);
  return fields;
}
}  // namespace

int main(int argc, char** argv) {
  mutation::Options options = mutation::ParseOptions(argc, argv, 100000);
  std::vector<Seed> seeds = {kotest::EverySectionImage().bytes, ExitOnly(), WithWindows()};
  AddExamples(seeds);
  for (const Seed& seed : seeds) {
    std::string damage = korun::CheckImage(seed.data(), seed.size());
    if (!damage.empty()) mutation::Fail("a seed image is refused: " + damage);
  }
  mutation::Run(options, seeds, FieldsOf(seeds[0]), [](const uint8_t* data, size_t size) {
    korun::CheckImage(data, size);
  });
  return 0;
}
