// Mutation runs: a driver per family of inputs (pictures, database files,
// window templates and unit records, program images) hands its seed inputs
// and one body to Run, which feeds the body mutated copies of them: bit
// flips, bytes overwritten with 0x00/0x7F/0x80/0xFF, truncations, and header
// fields set to 0, 1, -1 and huge values. A run is deterministic for a seed.
//
// Each case's bytes end right before a no-access page, so an over-read
// faults. The process ends with a report, and the input is kept when a keep
// folder is given, when a case crashes, runs longer than 10 s, makes one
// allocation above 64 MB, or when the driver calls Fail.
//
// Command line of every driver: --seed N --cases N --minutes M --keep DIR
// (cases and minutes: whichever ends first; neither: the driver's default).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mutation {

struct Options {
  uint32_t seed = 1;
  int cases = 0;
  int minutes = 0;
  std::string keepDir;
};
Options ParseOptions(int argc, char** argv, int defaultCases);

class Mutator {
public:
  explicit Mutator(uint32_t seed);
  // One mutated copy of the input. Fields are byte offsets of known header,
  // count and size fields; without them fields are drawn from the first 256 bytes.
  std::vector<uint8_t> Mutate(const std::vector<uint8_t>& input, const std::vector<size_t>& fields = {});
  // What the last Mutate did.
  const std::string& Last() const { return m_last; }
  uint32_t Next();

private:
  void FlipBits(std::vector<uint8_t>& bytes);
  void Overwrite(std::vector<uint8_t>& bytes);
  void Truncate(std::vector<uint8_t>& bytes);
  void SetField(std::vector<uint8_t>& bytes, const std::vector<size_t>& fields);

  uint32_t m_state;
  std::string m_last;
};

// A copy of bytes that ends right before a no-access page (how Run hands
// every case to its body), for a driver that changes a case before using it.
class GuardedCopy {
public:
  explicit GuardedCopy(const std::vector<uint8_t>& bytes);
  ~GuardedCopy();
  GuardedCopy(const GuardedCopy&) = delete;
  GuardedCopy& operator=(const GuardedCopy&) = delete;
  const uint8_t* Data() const { return m_data; }

private:
  uint8_t* m_base = nullptr;
  uint8_t* m_data = nullptr;
};

using CaseFn = std::function<void(const uint8_t* data, size_t size)>;

// Runs the family; answers the number of cases run. Every seed input is run
// once unchanged first.
int Run(const Options& options, const std::vector<std::vector<uint8_t>>& seeds, const std::vector<size_t>& fields,
        const CaseFn& body);

// A rule the driver itself found broken: reported like a crash.
[[noreturn]] void Fail(const std::string& why);

// The ceiling of one allocation while a case runs.
constexpr size_t kAllocationCeiling = 64u << 20;
// How long one case may run.
constexpr unsigned kCaseSeconds = 10;

}  // namespace mutation
