/*
 * Rewrites the extension and directory part of a path held in a CString; the extension functions
 * share ExtensionPoint, which decides whether the last point belongs to the file name.
 */
#include "path_edit.h"

#include <cstring>

#include "text_walk.h"

namespace {
// Index of the file name's extension point, or -1 when the point (if any)
// belongs to a directory name.
int ExtensionPoint(const CString& path) {
  int point = FindLastCharInText(path, '.');
  // In "C:\a.b\pkg" the point is at 4 and the backslash at 6, so the answer is -1; with neither
  // present, -1 > -1 fails and gives -1 too.
  return point > FindLastCharInText(path, '\\') ? point : -1;
}
}  // namespace

void SetExtension(CString& path, const char* extension) {
  int point = ExtensionPoint(path);
  if (point >= 0) path = path.Left(point);
  path += '.';
  path += extension;
}

void StripDirectory(CString& path) {
  int slash = FindLastCharInText(path, '\\');
  if (slash >= 0) path = path.Mid(slash + 1);
}

void StripExtension(CString& path) {
  int point = ExtensionPoint(path);
  if (point >= 0) path = path.Left(point);
}

void AddDefaultExtension(CString& path, const char* extension) {
  if (path.IsEmpty()) return;
  int point = ExtensionPoint(path);
  if (point < 0) {
    path += '.';
    path += extension;
  } else if (point == path.GetLength() - 1) {
    path += extension;
  }
}

bool EndsWithBackslash(const char* path) {
  int n = path ? static_cast<int>(std::strlen(path)) : 0;
  return n > 0 && FindLastCharInText(path, '\\') == n - 1;
}
