// Loading packages: from a file, from bytes, from the command line, and the
// check by name that keeps a package loaded once.
#include <windows.h>

#include <cstring>

#include "byte_buffer.h"
#include "image_check.h"
#include "packages.h"
#include "runtime_app.h"
#include "text_walk.h"

namespace {
// Byte index where the file-name part of a path begins (after its last
// backslash, slash or drive colon), walking two-byte characters whole.
int FileNameStart(const char* path) {
  int start = 0;
  for (const char* p = path; *p;) {
    unsigned c = NextTextChar(p);
    if (c == '\\' || c == '/' || c == ':') start = static_cast<int>(p - path);
  }
  return start;
}

// The file name without directory and extension.
CString PackageNameOfPath(const char* path) {
  const char* file = path + FileNameStart(path);
  int point = FindLastCharInText(file, '.');
  return CString(file, point >= 0 ? point : static_cast<int>(std::strlen(file)));
}
}  // namespace

int __stdcall LoadOVKFile(const char* path, const char* name) {
  CString file(path ? path : "");
  file.TrimLeft();
  file.TrimRight();
  // The default extension goes on only when the file-name part has no point
  // ("X:\a.b\pkg" still gets one).
  if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES &&
      FindCharInText(static_cast<const char*>(file) + FileNameStart(file), '.') < 0)
    file += ".OVK";
  CByteBuffer bytes;
  if (bytes.ReadFile(file, -1) <= kMinPackageBytes) return 0;
  CString packageName = name && *name ? CString(name) : PackageNameOfPath(file);
  return LoadOVKData(packageName, bytes.GetData(), bytes.GetSize());
}

int __stdcall LoadOVKData(const char* name, const uint8_t* bytes, int size) {
  // A negative size is refused with the short ones (the copy could not be made).
  if (!name || !*name || !bytes || size < kMinPackageBytes) return 0;
  // The declared image size is compared unsigned: a negative one is refused.
  if (!korun::CheckImage(bytes, static_cast<uint32_t>(size), korun::ImageUse::package).empty()) return 0;
  if (theApp.IsPackageLoaded(name)) return 1;
  // The loader runs the package from its own copy; the bytes stay untouched.
  theApp.RunImage(const_cast<uint8_t*>(bytes), size, name);
  return 1;
}

bool CommandLineToken(const char* line, int index, CString* token) {
  const char* p = line ? line : "";
  for (int i = 0;; ++i) {
    while (*p && static_cast<uint8_t>(*p) <= 32) ++p;
    if (!*p) return false;
    const char* start;
    const char* end;
    // A two-byte character is taken whole unless its second byte ends the text.
    auto step = [](const char*& q) { q += IsLeadByte(static_cast<uint8_t>(*q)) && q[1] ? 2 : 1; };
    if (*p == '"') {
      start = ++p;
      while (*p && *p != '"') step(p);
      end = p;
      if (*p) ++p;
    } else {
      start = p;
      while (static_cast<uint8_t>(*p) > 32 && *p != '"') step(p);
      end = p;
    }
    if (i == index) {
      *token = CString(start, static_cast<int>(end - start));
      return true;
    }
  }
}

int __stdcall LoadOVKFromCmdLine() {
  CString path;
  if (!CommandLineToken(GetCommandLineA(), 1, &path)) return 0;
  return LoadOVKFile(path, nullptr);
}

int __stdcall IsOVKLoaded(const char* name) { return theApp.IsPackageLoaded(name); }

int CRuntimeApp::FindPackage(const char* name) const {
  if (!name || !*name) return -1;
  CString upper(name);
  upper.MakeUpper();  // as the loader keeps the package's name
  for (size_t i = 0; i < m_images.size(); ++i)
    if (m_images[i]->packageName == upper) return static_cast<int>(i);
  return -1;
}

int CRuntimeApp::IsPackageLoaded(const char* name) const { return FindPackage(name) >= 0 ? 1 : 0; }
