/*
 * Fills an OPENFILENAMEA, runs the system dialog on it and reads the answer back. The constructor
 * points m_ofn at the object's own buffers, so the system writes the chosen names where
 * GetStartPosition and GetNextPathName read them. A POSITION is a plain character pointer into
 * that buffer, so finish the walk before DoModal runs again.
 */
#include "file_dialog.h"

#include <cstring>

#include "wnd.h"

namespace {
bool EndsInBackslash(const char* text) {
  size_t length = std::strlen(text);
  if (length == 0) return false;
  // CharPrevA steps back a whole character, so a double-byte character whose second byte equals a
  // backslash is not mistaken for one.
  const char* last = ::CharPrevA(text, text + length);
  return last + 1 == text + length && *last == '\\';
}
}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_openFileDialog(openFileDialog), m_parent(parent), m_defaultExtension(defaultExtension) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hInstance = AfxGetInstanceHandle();
  m_ofn.lpstrFile = m_fileName;
  m_ofn.nMaxFile = MAX_PATH;
  if (fileName) ::lstrcpynA(m_fileName, fileName, MAX_PATH);
  if (defaultExtension) m_ofn.lpstrDefExt = m_defaultExtension;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
  m_ofn.lpfnHook = ExplorerHook;
  if (filter && *filter) {
    for (const char* p = filter; *p; ++p) {
      // The test of p[1] keeps a lone lead byte at the end from carrying the loop past the
      // terminating NUL.
      if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
        m_filter.push_back(*p++);
        m_filter.push_back(*p);
        continue;
      }
      m_filter.push_back(*p == '|' ? '\0' : *p);
    }
    // A filter given without its closing bars still ends properly: "Text|*.txt" becomes Text, NUL,
    // *.txt, NUL, NUL.
    m_filter.push_back('\0');
    m_filter.push_back('\0');
    m_ofn.lpstrFilter = m_filter.data();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : ::GetActiveWindow();
  BOOL chosen = m_openFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CFileDialog::ExplorerHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

POSITION CFileDialog::GetStartPosition() const {
  char* file = m_ofn.lpstrFile;
  return file && *file ? reinterpret_cast<POSITION>(file) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& position) const {
  const char* at = reinterpret_cast<const char*>(position);
  if (!at) return CString();
  const char* first = m_ofn.lpstrFile;
  const char* next = at + std::strlen(at) + 1;
  if (at == first) {
    // One file: its full path alone. Several: the folder, then the names.
    if (!*next) {
      position = nullptr;
      return CString(at);
    }
    at = next;
    next = at + std::strlen(at) + 1;
  }
  position = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  CString path(first);
  if (!EndsInBackslash(first)) path += '\\';
  return path + at;
}
