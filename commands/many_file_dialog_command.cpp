// The open dialog for several files: every chosen file's full path, in the
// order the dialog gives them, as an array of texts.
#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "command_args.h"
#include "command_functions.h"
#include "file_dialog.h"
#include "text_array.h"
#include "window_arg.h"
#include "wnd.h"

using namespace cmdargs;

namespace {
// One buffer takes the whole selection, so this size in bytes limits how many names a single
// choice can return.
constexpr int kFileBufferSize = 61440;

// Trailing blanks and line ends go; the filter ends in "||" as the dialog
// class expects.
std::string FilterOf(int argc, const ValueSlot* args) {
  std::string filter = ArgText(argc, args, 1);
  size_t end = filter.find_last_not_of(" \t\r\n");
  // A text of nothing but blanks gives npos and is erased from 0, leaving it empty.
  filter.erase(end == std::string::npos ? 0 : end + 1);
  // The size test keeps size() - 2 from wrapping below zero. "Text|*.txt" becomes "Text|*.txt||";
  // an empty filter stays empty, and ChooseFiles then passes null.
  if (!filter.empty() && (filter.size() < 2 || filter.compare(filter.size() - 2, 2, "||") != 0)) filter += "||";
  return filter;
}

std::vector<std::string> ChooseFiles(int argc, const ValueSlot* args) {
  std::string filter = FilterOf(argc, args);
  HWND parent = ArgOwnerWindow(argc, args, 5);
  DWORD flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
  if (ArgInt(argc, args, 4) == 1) flags |= OFN_NOCHANGEDIR;
  CFileDialog dialog(TRUE, nullptr, nullptr, flags, filter.empty() ? nullptr : filter.c_str(),
                     parent ? CWnd::FromHandle(parent) : nullptr);
  if (!filter.empty() && ArgGiven(argc, args, 2)) {
    int first = ArgInt(argc, args, 2);
    // The dialog counts filters from 1 and the argument from 0: 0 gives 1, 2 gives 3, and a
    // negative number falls back to the first filter.
    dialog.m_ofn.nFilterIndex = first < 0 ? 1 : static_cast<DWORD>(first) + 1;
  }
  dialog.m_ofn.lpstrTitle = ArgGiven(argc, args, 0) ? ArgText(argc, args, 0) : "请输入欲打开的文件：";
  if (ArgGiven(argc, args, 3)) dialog.m_ofn.lpstrInitialDir = ArgText(argc, args, 3);

  // Zeroed because the dialog takes the buffer's starting content as the initial file name. A
  // failed allocation answers like a cancelled dialog, with no paths.
  std::unique_ptr<char[]> names(new (std::nothrow) char[kFileBufferSize]());
  if (!names) return {};
  dialog.m_ofn.lpstrFile = names.get();
  dialog.m_ofn.nMaxFile = kFileBufferSize;
  std::vector<std::string> paths;
  if (dialog.DoModal() != IDOK) return paths;
  // GetNextPathName moves the position on with each call, and a null position ends the loop.
  for (POSITION at = dialog.GetStartPosition(); at;) paths.emplace_back(dialog.GetNextPathName(at));
  return paths;
}
}  // namespace

extern "C" void __cdecl CmdOpenManyFileDialog(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultArray(result, NewTextArray(ChooseFiles(argc, args)));
}
