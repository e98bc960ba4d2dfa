// The mutation runner: the mutator, the guarded copy of each case, the
// watchdog, the crash filter and the allocation ceiling.
//
// The ceiling is kept by replacing the allocation entries in this program's
// own import table (the runtime is linked into the driver, so every
// allocation of the runtime, libpng and libjpeg goes through it).
#include "mutation.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mutation {
namespace {

// --- the case being run, for reports ---
std::atomic<bool> inCase{false};
// Counts seeds and mutated cases alike: with 3 seeds, cases 0 to 2 are the unchanged seeds and
// case 3 is the first mutation. Atomic because the watchdog thread reads it while the cases run.
std::atomic<uint32_t> caseNumber{0};
// The body works on a guarded copy, so these bytes stay as they were before the case, even if the
// body writes into its input.
std::vector<uint8_t> currentInput;  // the bytes of the case, kept for a report
std::string currentWhat;
std::string keepDir;
uint32_t runSeed = 0;

// Writes the report to stderr before touching the disk, so the case number and seed are known even
// when the file cannot be made.
void KeepInput(const char* why) {
  std::fprintf(stderr, "mutation: case %u (seed %u): %s\n  input: %zu bytes, %s\n", caseNumber.load(), runSeed, why,
               currentInput.size(), currentWhat.c_str());
  if (keepDir.empty()) return;
  CreateDirectoryA(keepDir.c_str(), nullptr);
  char name[MAX_PATH];
  std::snprintf(name, sizeof name, "%s\\seed%u-case%u.bin", keepDir.c_str(), runSeed, caseNumber.load());
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, currentInput.data(), static_cast<DWORD>(currentInput.size()), &written, nullptr);
  CloseHandle(file);
  std::fprintf(stderr, "  kept as %s\n", name);
}

// Can be reached from the crash filter, the watchdog thread or the middle of an allocation, so it
// ends the process with code 3 at once, running no destructors or exit handlers. That is also why
// stderr is flushed by hand first.
[[noreturn]] void EndRun(const char* why) {
  KeepInput(why);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  for (;;) Sleep(INFINITE);
}

// --- crashes ---
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
  char why[96];
  std::snprintf(why, sizeof why, "crashed with exception 0x%08lx at %p",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                info->ExceptionRecord->ExceptionAddress);
  EndRun(why);
}

// --- hangs ---
DWORD WINAPI Watchdog(void*) {
  // Looks once a second and counts the looks in a row that find the same case still running. A
  // case that starts just after a look can therefore get about a second more than kCaseSeconds.
  uint32_t seen = caseNumber.load();
  unsigned still = 0;
  for (;;) {
    Sleep(1000);
    uint32_t now = caseNumber.load();
    // The number is compared as well as the flag: between two looks one case can end and the next
    // begin, and the flag would read true both times.
    if (now != seen || !inCase.load()) {
      seen = now;
      still = 0;
      continue;
    }
    if (++still >= kCaseSeconds) EndRun("ran longer than the case time-out");
  }
}

// --- the allocation ceiling ---
void CheckSize(size_t size, const char* what) {
  // Applies only while a body runs, so the runner's own inputs and guarded copies are not held to
  // the ceiling. A request of exactly the ceiling passes.
  if (!inCase.load() || size <= kAllocationCeiling) return;
  char why[96];
  std::snprintf(why, sizeof why, "asked %s for %zu bytes", what, size);
  EndRun(why);
}

// Null until HookAllocators fills them, which must happen before any import slot points at a
// watched function.
void* (*realMalloc)(size_t);
void* (*realCalloc)(size_t, size_t);
void* (*realRealloc)(void*, size_t);
LPVOID(WINAPI* realHeapAlloc)(HANDLE, DWORD, SIZE_T);
LPVOID(WINAPI* realHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T);
HGLOBAL(WINAPI* realGlobalAlloc)(UINT, SIZE_T);
HGLOBAL(WINAPI* realGlobalReAlloc)(HGLOBAL, SIZE_T, UINT);
HLOCAL(WINAPI* realLocalAlloc)(UINT, SIZE_T);
LPVOID(WINAPI* realVirtualAlloc)(LPVOID, SIZE_T, DWORD, DWORD);

void* WatchedMalloc(size_t n) {
  CheckSize(n, "malloc");
  return realMalloc(n);
}
void* WatchedCalloc(size_t n, size_t size) {
  // A product that would wrap counts as SIZE_MAX: with a 32-bit size_t, 0x10000 * 0x10001 would
  // wrap to 0x10000 and slip under the ceiling. Testing size first avoids a division by zero.
  CheckSize(size && n > SIZE_MAX / size ? SIZE_MAX : n * size, "calloc");
  return realCalloc(n, size);
}
void* WatchedRealloc(void* p, size_t n) {
  CheckSize(n, "realloc");
  return realRealloc(p, n);
}
LPVOID WINAPI WatchedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T n) {
  CheckSize(n, "HeapAlloc");
  return realHeapAlloc(heap, flags, n);
}
LPVOID WINAPI WatchedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T n) {
  CheckSize(n, "HeapReAlloc");
  return realHeapReAlloc(heap, flags, p, n);
}
HGLOBAL WINAPI WatchedGlobalAlloc(UINT flags, SIZE_T n) {
  CheckSize(n, "GlobalAlloc");
  return realGlobalAlloc(flags, n);
}
HGLOBAL WINAPI WatchedGlobalReAlloc(HGLOBAL block, SIZE_T n, UINT flags) {
  CheckSize(n, "GlobalReAlloc");
  return realGlobalReAlloc(block, n, flags);
}
HLOCAL WINAPI WatchedLocalAlloc(UINT flags, SIZE_T n) {
  CheckSize(n, "LocalAlloc");
  return realLocalAlloc(flags, n);
}
LPVOID WINAPI WatchedVirtualAlloc(LPVOID at, SIZE_T n, DWORD type, DWORD protect) {
  // The type is not looked at, so address space that is only reserved counts as much as committed
  // memory.
  CheckSize(n, "VirtualAlloc");
  return realVirtualAlloc(at, n, type, protect);
}

// The casts to void* drop all type checking, so a replacement must match its original in
// parameters, result and calling convention.
struct Hook {
  const char* module;  // compared without letter case
  const char* name;
  void* replacement;
  void** original;
};

// Lets one table hold the addresses of function pointers of different types.
template <class Fn>
void** Slot(Fn* fn) {
  return reinterpret_cast<void**>(fn);
}

const Hook kHooks[] = {
    {"msvcrt.dll", "malloc", reinterpret_cast<void*>(&WatchedMalloc), Slot(&realMalloc)},
    {"msvcrt.dll", "calloc", reinterpret_cast<void*>(&WatchedCalloc), Slot(&realCalloc)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&WatchedRealloc), Slot(&realRealloc)},
    {"kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(&WatchedHeapAlloc), Slot(&realHeapAlloc)},
    {"kernel32.dll", "HeapReAlloc", reinterpret_cast<void*>(&WatchedHeapReAlloc), Slot(&realHeapReAlloc)},
    {"kernel32.dll", "GlobalAlloc", reinterpret_cast<void*>(&WatchedGlobalAlloc), Slot(&realGlobalAlloc)},
    {"kernel32.dll", "GlobalReAlloc", reinterpret_cast<void*>(&WatchedGlobalReAlloc), Slot(&realGlobalReAlloc)},
    {"kernel32.dll", "LocalAlloc", reinterpret_cast<void*>(&WatchedLocalAlloc), Slot(&realLocalAlloc)},
    {"kernel32.dll", "VirtualAlloc", reinterpret_cast<void*>(&WatchedVirtualAlloc), Slot(&realVirtualAlloc)},
};

// Points this program's imports of the allocators at the watched ones; the
// originals are looked up in their modules, so a hook never calls itself.
void HookAllocators() {
  auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // All originals are looked up before the first slot changes, since a watched function may be
  // called as soon as its slot is set. One that is not found stays null and its hook is passed
  // over below.
  for (const Hook& hook : kHooks)
    *hook.original = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(hook.module), hook.name));
  if (!dir.VirtualAddress) return;
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
    const char* module = reinterpret_cast<const char*>(base + desc->Name);
    // The loader has overwritten the FirstThunk list with addresses, so the names can only be read
    // from the original list.
    if (!desc->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    // The two lists run in parallel: entry i of names tells which function slot i calls. A zero
    // entry ends them.
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* name = reinterpret_cast<const char*>(
          reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      for (const Hook& hook : kHooks) {
        if (_stricmp(module, hook.module) != 0 || std::strcmp(name, hook.name) != 0 || !*hook.original) continue;
        DWORD old = 0;
        // The import table may be in read-only memory, so the slot is made writable for the one
        // store. The second call needs somewhere to put the previous protection too, hence old
        // twice.
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
        slots->u1.Function = reinterpret_cast<DWORD_PTR>(hook.replacement);
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      }
    }
  }
}

// A later Run in the same process must not start a second watchdog.
void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  HookAllocators();
  // Keeps Windows from showing an error box, which would hold up an unattended run.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(&CrashFilter);
  if (HANDLE thread = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr)) CloseHandle(thread);
}

}  // namespace

// Places the bytes so that the last one touches a no-access page and a read one past the end
// faults at once. With 4096-byte pages, 5000 bytes get a span of 8192 and start at offset 3192, so
// the start is generally not page-aligned. Empty input has a span of 0 and points straight at the
// no-access page.
GuardedCopy::GuardedCopy(const std::vector<uint8_t>& bytes) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  size_t page = info.dwPageSize;
  size_t span = (bytes.size() + page - 1) / page * page;
  m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, span + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!m_base) Fail("no memory for a guarded copy");
  DWORD old = 0;
  VirtualProtect(m_base + span, page, PAGE_NOACCESS, &old);
  m_data = m_base + span - bytes.size();
  if (!bytes.empty()) std::memcpy(m_data, bytes.data(), bytes.size());
}

// MEM_RELEASE needs the base of the reservation and a size of 0; m_data would not do.
GuardedCopy::~GuardedCopy() { VirtualFree(m_base, 0, MEM_RELEASE); }

Options ParseOptions(int argc, char** argv, int defaultCases) {
  Options options;
  // Reads flags in pairs: an unknown flag is skipped with its value, and a last flag without a
  // value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--seed") options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    if (flag == "--cases") options.cases = std::atoi(value);
    if (flag == "--minutes") options.minutes = std::atoi(value);
    if (flag == "--keep") options.keepDir = value;
  }
  // A time limit alone leaves the count at or below zero, which Run takes as no limit on cases.
  if (options.cases <= 0 && options.minutes <= 0) options.cases = defaultCases;
  return options;
}

// Xorshift never leaves a state of zero, so seed 0 gets a fixed nonzero one instead.
Mutator::Mutator(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}

// Each draw moves the state on, so adding, removing or reordering calls anywhere changes every
// later case of a given seed.
uint32_t Mutator::Next() {
  // xorshift32: small, fast and the same on every machine.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

// Makes 1 to 8 flips. Two may hit the same bit and cancel out.
void Mutator::FlipBits(std::vector<uint8_t>& bytes) {
  int flips = 1 + static_cast<int>(Next() % 8);
  for (int i = 0; i < flips && !bytes.empty(); ++i) bytes[Next() % bytes.size()] ^= static_cast<uint8_t>(1u << (Next() % 8));
  m_last = "flipped " + std::to_string(flips) + " bits";
}

void Mutator::Overwrite(std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kValues[] = {0x00, 0x7F, 0x80, 0xFF};
  if (bytes.empty()) return;
  size_t at = Next() % bytes.size();
  size_t run = 1 + Next() % 16;
  uint8_t value = kValues[Next() % 4];
  // Stops at the end of the input, so the length never grows: a run of 16 at offset 95 of 100
  // bytes writes 5.
  for (size_t i = at; i < bytes.size() && i < at + run; ++i) bytes[i] = value;
  m_last = "overwrote " + std::to_string(run) + " bytes at " + std::to_string(at) + " with " + std::to_string(value);
}

void Mutator::Truncate(std::vector<uint8_t>& bytes) {
  // Keeps 0 to size - 1 bytes, so input that is not empty loses at least one.
  size_t keep = bytes.empty() ? 0 : Next() % bytes.size();
  bytes.resize(keep);
  m_last = "cut to " + std::to_string(keep) + " bytes";
}

void Mutator::SetField(std::vector<uint8_t>& bytes, const std::vector<size_t>& fields) {
  static constexpr uint32_t kValues[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000000u, 0xFFFFu, 0x8000u};
  if (bytes.size() < 2) return FlipBits(bytes);
  // Without a field list the offset falls in the first 256 bytes, where file headers usually lie.
  size_t at = fields.empty() ? Next() % std::min<size_t>(bytes.size(), 256) : fields[Next() % fields.size()];
  bool wide = Next() % 2 == 0;
  size_t width = wide ? 4 : 2;
  // The field list is shared by all seeds, so an offset taken from a long one can lie past the end
  // of a short or different one.
  if (at + width > bytes.size()) return Overwrite(bytes);
  uint32_t value = kValues[Next() % (sizeof kValues / sizeof kValues[0])];
  std::memcpy(bytes.data() + at, &value, width);  // little-endian: the low bytes
  // Reports what was really stored: 0x10000000 written as a 16-bit field is 0.
  m_last = "set the " + std::to_string(width * 8) + "-bit field at " + std::to_string(at) + " to " +
           std::to_string(wide ? value : value & 0xFFFF);
}

std::vector<uint8_t> Mutator::Mutate(const std::vector<uint8_t>& input, const std::vector<size_t>& fields) {
  std::vector<uint8_t> bytes = input;
  // Out of 8 draws, 3 flip bits, 2 overwrite, 1 cuts and 2 set a field.
  switch (Next() % 8) {
    case 0:
    case 1:
    case 2: FlipBits(bytes); break;
    case 3:
    case 4: Overwrite(bytes); break;
    case 5: Truncate(bytes); break;
    default: SetField(bytes, fields); break;
  }
  return bytes;
}

int Run(const Options& options, const std::vector<std::vector<uint8_t>>& seeds, const std::vector<size_t>& fields,
        const CaseFn& body) {
  StartOnce();
  keepDir = options.keepDir;
  runSeed = options.seed;
  if (seeds.empty()) Fail("no seed inputs");
  Mutator mutator(options.seed);
  auto start = std::chrono::steady_clock::now();
  auto timeUp = [&] {
    return options.minutes > 0 &&
           std::chrono::steady_clock::now() - start >= std::chrono::minutes(options.minutes);
  };
  int run = 0;
  // The seeds come on top of the asked count: 20 cases with 1 seed make 21 passes. Time is checked
  // only between cases.
  for (int n = 0; (options.cases <= 0 || n < options.cases + static_cast<int>(seeds.size())) && !timeUp(); ++n) {
    bool plain = n < static_cast<int>(seeds.size());
    const std::vector<uint8_t>& seed = seeds[plain ? n : mutator.Next() % seeds.size()];
    currentInput = plain ? seed : mutator.Mutate(seed, fields);
    // Last describes the latest mutation, so it must be read after Mutate.
    currentWhat = plain ? "a seed input unchanged" : mutator.Last();
    GuardedCopy copy(currentInput);
    // Stored before the flag is raised, so the watchdog never sees a running case under the
    // previous number.
    caseNumber.store(static_cast<uint32_t>(n));
    inCase.store(true);
    body(copy.Data(), currentInput.size());
    inCase.store(false);
    ++run;
  }
  std::printf("mutation: %d cases (seed %u), no failure\n", run, options.seed);
  return run;
}

// Does not return, so callers need no error path after it.
void Fail(const std::string& why) { EndRun(why.c_str()); }

}  // namespace mutation
