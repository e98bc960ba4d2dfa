// Shows that the mutation runner catches what it is there to catch: each
// mode's body breaks one rule on its first mutated case, and the ctest entry
// expects the run to fail ("clean" must pass).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "mutation.h"

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "clean";
  mutation::Options options;
  options.cases = 20;
  std::vector<std::vector<uint8_t>> seeds = {std::vector<uint8_t>(100, 0x41)};
  volatile uint32_t sum = 0;
  int calls = 0;
  mutation::Run(options, seeds, {}, [&](const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) sum = sum + data[i];
    if (++calls < 2) return;  // the seed itself passes
    if (mode == "overread") sum = sum + data[size];  // the byte after the input
    if (mode == "allocation") {
      void* volatile block = std::malloc(65u << 20);  // volatile: the pair is not folded away
      std::free(block);
    }
    if (mode == "heap") HeapFree(GetProcessHeap(), 0, HeapAlloc(GetProcessHeap(), 0, 65u << 20));
    if (mode == "hang") Sleep(15000);
    if (mode == "fail") mutation::Fail("the driver's own rule");
  });
  return 0;
}
