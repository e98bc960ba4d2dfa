// CFileDialog: the system's open and save dialogs over an OPENFILENAMEA that
// the caller may adjust (m_ofn) before DoModal.
//
// - The filter is "text|pattern|text|pattern||": every "|" becomes the
//   separator the system expects (a "|" that is the second byte of a
//   double-byte character stays).
// - The dialog is explorer style with a hook procedure; the hook handles
//   nothing yet, but its presence keeps the system from showing a different
//   kind of dialog for a program that expects this one.
// - Without a parent the owner is the thread's active window.
// - After IDOK, GetStartPosition/GetNextPathName walk the chosen files: one
//   full path, or (several chosen) the folder followed by the names.
//
// Not done: the object is no window object (no message map on the dialog,
// no CDN_ notifications to virtual handlers), custom templates, read-only
// state, GetFileName/GetFileExt.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "cstring.h"
#include "object.h"

class CWnd;

class CFileDialog {
public:
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;
  virtual ~CFileDialog() = default;

  // IDOK when the user chose, else IDCANCEL (also when the dialog failed).
  virtual INT_PTR DoModal();

  // The first chosen file; null when none. m_ofn.lpstrFile is read in place.
  POSITION GetStartPosition() const;
  // The full path at position; moves position on, to null after the last.
  CString GetNextPathName(POSITION& position) const;

  OPENFILENAMEA m_ofn{};

private:
  static UINT_PTR CALLBACK ExplorerHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL m_openFileDialog;
  CWnd* m_parent;
  CString m_defaultExtension;
  std::vector<char> m_filter;  // the separated filter and two NULs
  char m_fileName[MAX_PATH] = {};
};
