// The commands on single files by name: copying, moving, renaming, deleting,
// testing for one, and reading its attributes, last-write time and length.
#include <windows.h>

#include "command_args.h"
#include "command_functions.h"
#include "file_routines.h"
#include "ole_date_time.h"

using namespace cmdargs;

namespace {
// The attribute bits the commands read (read-only, hidden, system, directory,
// archive) and the ones they set (the same without directory).
constexpr DWORD kReadableAttributes = 0x37;
constexpr DWORD kSettableAttributes = 0x27;
// The date answered when no file matches: the first day of the date range.
constexpr double kNoFileDate = -657434.0;

// The first file the name (wildcards allowed) matches.
bool FindFirstMatch(const char* name, WIN32_FIND_DATAA& found) {
  HANDLE h = FindFirstFileA(name, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

// A file time (UTC) as an OLE date in local time, to the second.
bool LocalDateOf(const FILETIME& utc, double& date) {
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return false;
  COleDateTime value(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
  if (value.GetStatus() != COleDateTime::valid) return false;
  date = value.m_dt;
  return true;
}
}  // namespace

extern "C" void __cdecl CmdFileCopy(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, CopyFileA(ArgText(argc, args, 0), ArgText(argc, args, 1), FALSE));
}

// Between volumes a move is a copy and a delete; it counts only when the
// source is gone afterwards.
extern "C" void __cdecl CmdFileMove(ValueSlot* result, int argc, ValueSlot* args) {
  const char* source = ArgText(argc, args, 0);
  const char* destination = ArgText(argc, args, 1);
  bool moved = MoveFileA(source, destination) ||
               (CopyFileA(source, destination, FALSE) && DeleteFileA(source));
  SetResultBool(result, moved);
}

extern "C" void __cdecl CmdKill(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, DeleteFileA(ArgText(argc, args, 0)));
}

extern "C" void __cdecl CmdName(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, MoveFileA(ArgText(argc, args, 0), ArgText(argc, args, 1)));
}

extern "C" void __cdecl CmdIsFileExist(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, FileExists(ArgText(argc, args, 0)));
}

extern "C" void __cdecl CmdFileDateTime(ValueSlot* result, int argc, ValueSlot* args) {
  WIN32_FIND_DATAA found;
  double date = kNoFileDate;
  if (!FindFirstMatch(ArgText(argc, args, 0), found) || !LocalDateOf(found.ftLastWriteTime, date))
    date = kNoFileDate;
  SetResultDate(result, date);
}

extern "C" void __cdecl CmdFileLen(ValueSlot* result, int argc, ValueSlot* args) {
  WIN32_FIND_DATAA found;
  SetResultInt(result, FindFirstMatch(ArgText(argc, args, 0), found) ? static_cast<int32_t>(found.nFileSizeLow) : -1);
}

extern "C" void __cdecl CmdGetAttr(ValueSlot* result, int argc, ValueSlot* args) {
  DWORD attributes = GetFileAttributesA(ArgText(argc, args, 0));
  SetResultInt(result, attributes == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int32_t>(attributes & kReadableAttributes));
}

extern "C" void __cdecl CmdSetAttr(ValueSlot* result, int argc, ValueSlot* args) {
  DWORD attributes = static_cast<DWORD>(ArgInt(argc, args, 1)) & kSettableAttributes;
  SetResultBool(result, SetFileAttributesA(ArgText(argc, args, 0), attributes));
}
