// Unloading a package: its windows are destroyed, its imports, exports, DLL
// commands and libraries released, and the numbers of the images loaded after
// it move down to close the gap. A package that unloads itself (its own code
// is still on the stack) is released from the message loop once that code
// has returned.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "form_contract.h"
#include "image_format.h"
#include "packages.h"
#include "runtime_app.h"

namespace {
int DllCommandCountOf(const LoadedImage& image) {
  int n = reinterpret_cast<const ProgramImageHeader*>(image.imageBase)->dllCommandCount;
  return n > 0 ? n : 0;
}

void SubtractFromCodeWords(const LoadedImage& image, const uint32_t* offsets, int count, uint32_t amount,
                           bool imageOffsets) {
  uint8_t* base = imageOffsets ? image.imageBase : image.codeBase;
  for (int i = 0; i < count; ++i) WriteDwordAt(base + offsets[i], ReadDwordAt(base + offsets[i]) - amount);
}

template <typename T>
void EraseRange(std::vector<T>& items, int start, int count) {
  if (start >= static_cast<int>(items.size())) return;
  int end = std::min(start + count, static_cast<int>(items.size()));
  items.erase(items.begin() + start, items.begin() + end);
}

// Whether a word is a return address into the code: the bytes before it are
// a call (E8 rel32, FF /2 with a 32-bit displacement, or FF /2 on a register).
bool ReturnsInto(uint32_t word, const uint8_t* code, uint32_t size) {
  uint32_t start = reinterpret_cast<uint32_t>(code);
  if (word < start + 2 || word - start > size) return false;
  auto* p = reinterpret_cast<const uint8_t*>(word);
  if (word - start >= 5 && p[-5] == 0xE8) return true;
  if (word - start >= 6 && p[-6] == 0xFF && (p[-5] & 0x38) == 0x10) return true;
  return p[-2] == 0xFF && (p[-1] & 0xF8) == 0xD0;
}

// Whether the package's code is running: a return address into its code lies
// on this thread's live stack.
bool RunsOnStack(const LoadedImage& image) {
  if (!image.codeBase || !image.codeSize) return false;
  auto* tib = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
  auto* top = static_cast<const uint32_t*>(tib->StackBase);
  volatile uint32_t here = 0;
  for (auto* p = const_cast<const uint32_t*>(&here); p < top; ++p)
    if (ReturnsInto(*p, image.codeBase, image.codeSize)) return true;
  return false;
}
}  // namespace

int __stdcall UnloadOVK(const char* name) { return theApp.UnloadPackage(name); }

int CRuntimeApp::UnloadPackage(const char* name) {
  int index = FindPackage(name);
  if (index < 0) return 0;
  ReleaseOrDefer(index);
  return 1;
}

// The release waits for the message loop while the package's own code is on
// the stack. It is held by its image, not its name: a package of the same
// name loaded meanwhile is another one.
void CRuntimeApp::ReleaseOrDefer(int index) {
  const LoadedImage* image = m_images[index].get();
  if (!RunsOnStack(*image)) {
    ReleasePackage(index);
    return;
  }
  if (std::find(m_pendingPackageReleases.begin(), m_pendingPackageReleases.end(), image) ==
      m_pendingPackageReleases.end())
    m_pendingPackageReleases.push_back(image);
  if (m_hideOwner.m_hWnd) PostMessageA(m_hideOwner.m_hWnd, UWM_RELEASE_PACKAGES, 0, 0);
}

void CRuntimeApp::ReleasePendingPackages() {
  std::vector<const LoadedImage*> pending;
  pending.swap(m_pendingPackageReleases);
  for (const LoadedImage* image : pending) {
    auto at = std::find_if(m_images.begin(), m_images.end(), [&](const auto& p) { return p.get() == image; });
    if (at != m_images.end()) ReleaseOrDefer(static_cast<int>(at - m_images.begin()));
  }
}

void CRuntimeApp::ReleasePackage(int index) {
  LoadedImage& image = *m_images[index];
  // Released now: a deferred release of it has nothing left to do.
  std::erase(m_pendingPackageReleases, &image);
  ReleasePackageWindows(image);
  // Out of the list first: later images move down one slot.
  std::unique_ptr<LoadedImage> owned = std::move(m_images[index]);
  m_images.erase(m_images.begin() + index);
  ReleasePackageImports(image);
  ReleasePackageExports(image);
  ReleasePackageDllCommands(image);
  ReleasePackageLibraries(image);
  owned.reset();  // its clean-up routine runs, its blocks and its copy go
}

void CRuntimeApp::ReleasePackageWindows(const LoadedImage& image) {
  for (int j = 0; j < image.windowCount; ++j) {
    int at = image.windowBase + j;
    if (at >= m_windows.GetCount()) break;
    if (CFormContract* form = FormContractOf(m_windows.GetWindowObject(at))) {
      form->m_destroyPending = 1;
      form->OnDestroyRequest();
    }
    delete m_windows.RecordAt(at);
  }
  m_windows.RemoveRange(image.windowBase, image.windowCount);
  for (auto& other : m_images)
    if (other.get() != &image && other->windowBase > image.windowBase) other->windowBase -= image.windowCount;
}

void CRuntimeApp::ReleasePackageImports(const LoadedImage& image) {
  const int a = image.importCount;
  if (a <= 0) return;
  for (auto& other : m_images)
    if (other->importCount > 0 && other->importBase > image.importBase) {
      other->importBase -= a;
      SubtractFromCodeWords(*other, other->importPatches, other->importPatchCount, a, true);
    }
  EraseRange(m_importNames, image.importBase, a);
  EraseRange(m_importAddresses, image.importBase, a);
}

void CRuntimeApp::ReleasePackageExports(const LoadedImage& image) {
  try {
    const std::string prefix = std::string(image.packageName) + ".";
    std::vector<std::string> keys;
    for (const auto& [key, address] : m_exports)
      if (key.compare(0, prefix.size(), prefix) == 0) {
        keys.push_back(key);
        // The next call of an import resolved to it looks it up again.
        std::replace(m_importAddresses.begin(), m_importAddresses.end(), address, 0u);
      }
    for (const std::string& key : keys) m_exports.erase(key);
  } catch (...) {
  }
}

void CRuntimeApp::ReleasePackageDllCommands(const LoadedImage& image) {
  const int b = DllCommandCountOf(image);
  if (b <= 0) return;
  for (auto& other : m_images)
    if (DllCommandCountOf(*other) > 0 && other->dllCommandBase > image.dllCommandBase) {
      other->dllCommandBase -= b;
      SubtractFromCodeWords(*other, other->dllCommandPatches, other->dllCommandPatchCount, b, false);
    }
  for (int i = 0; i < b; ++i) {
    size_t at = static_cast<size_t>(image.dllCommandBase + i);
    if (at < m_dllModules.size() && m_dllModules[at]) FreeLibrary(m_dllModules[at]);
  }
  EraseRange(m_dllModules, image.dllCommandBase, b);
  EraseRange(m_dllAddresses, image.dllCommandBase, b);
  EraseRange(m_dllFileNames, image.dllCommandBase, b);
  EraseRange(m_dllFuncNames, image.dllCommandBase, b);
}

// The library slots stay (no other image's library numbers change); only
// this package's bound ones are emptied. A library another image still uses
// through the same module and wrapper data is not told of the unload.
void CRuntimeApp::ReleasePackageLibraries(const LoadedImage& image) {
  const int first = image.libraryBase, end = std::min<int>(first + image.libraryCount, m_libModules.size());
  std::vector<CString> files(m_libModules.size());
  for (size_t i = 0; i < m_libModules.size(); ++i)
    if (m_libModules[i]) {
      char path[MAX_PATH + 1] = {};
      GetModuleFileNameA(m_libModules[i], path, MAX_PATH);
      files[i] = path;
    }
  for (int slot = first; slot < end; ++slot) {
    HMODULE module = m_libModules[slot];
    if (!module) continue;  // deferred: left as it is
    if (module != RuntimeModule()) {
      bool shared = false;
      for (size_t i = 0; i < files.size() && !shared; ++i)
        shared = (static_cast<int>(i) < first || static_cast<int>(i) >= end) && m_libModules[i] &&
                 files[i] == files[slot] && m_libWrapperData[i] == m_libWrapperData[slot];
      LibraryInfo* info = m_libInfos[slot];
      if (!shared && info && info->notify) info->notify(LIBNOTIFY_UNLOAD, static_cast<int>(m_libWrapperData[slot]), 0);
      FreeLibrary(module);
    }
    m_libModules[slot] = nullptr;
    m_libWrapperData[slot] = 0;
    m_libInfos[slot] = nullptr;
    m_libCommandTables[slot] = nullptr;
    m_libSpecs[slot].Empty();
  }
}
