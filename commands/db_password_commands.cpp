// Database passwords: whether a database or file is enciphered, giving the
// current database a new password or another open database's, and asking
// the user for one. Re-enciphering a table that a running command holds
// would change the files under it, so such a table is refused.
#include <cstring>

#include "command_args.h"
#include "db_command_support.h"
#include "db_locks.h"
#include "db_manager.h"
#include "db_password_dlg.h"
#include "db_table.h"
#include "helper_table.h"
#include "path_edit.h"

namespace {
// A file whose plain magic says it has a password; false when it cannot be
// opened or read.
bool FileIsEnciphered(const char* name) {
  if (name[0] == 0) return false;
  CString path(name);
  AddDefaultExtension(path, "VDB");
  CCipherFile file(nullptr, 0);
  if (OpenDbFile(file, path, CFile::modeRead | CFile::shareDenyNone) != 0) return false;
  char magic[4] = {};
  const int rc = RunDbAccess(DBERR_UNKNOWN, [&] { return file.Read(magic, 4) == 4 ? 0 : DBERR_UNKNOWN; });
  RunDbAccess(0, [&] {
    file.Close();
    return 0;
  });
  return rc == 0 && std::memcmp(magic, "KCDB", 4) == 0;
}
}  // namespace

// The last error is not touched.
extern "C" void __cdecl CmdIsEncrypted(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = cmdargs::ArgText(argc, args, 0);
  const CDbTable* open = AppDatabases().Find(name);
  const bool enciphered = open && open->IsOpen() ? open->GetMainFile()->IsEncrypted() != 0 : FileIsEnciphered(name);
  cmdargs::SetResultBool(result, enciphered);
}

// "?" asks for the password when opening, so it cannot be one.
extern "C" void __cdecl CmdSetPassword(ValueSlot* result, int argc, ValueSlot* args) {
  const char* password = cmdargs::ArgText(argc, args, 0);
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) {
    if (std::strcmp(password, "?") == 0) return static_cast<int>(DBERR_BAD_PASSWORD_TEXT);
    const int refused = dbcmd::RefuseInUse(t);
    return refused ? refused : t.ChangePassword(password);
  });
}

extern "C" void __cdecl CmdCopyPassword(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) {
    const CDbTable* source = AppDatabases().Find(cmdargs::ArgText(argc, args, 0));
    if (source == nullptr || !source->IsOpen()) return static_cast<int>(DBERR_DB_NOT_OPEN);
    const int refused = dbcmd::RefuseInUse(t);
    return refused ? refused : t.CopyPasswordFrom(*source);
  });
}

// The variable keeps its text unless the user confirms. The last error is
// not touched.
extern "C" void __cdecl CmdIptDBPwd(ValueSlot* result, int argc, ValueSlot* args) {
  CDbPasswordDlg dialog(static_cast<HWND>(nullptr));
  dialog.m_wrongTries = cmdargs::ArgInt(argc, args, 1);
  if (dialog.DoModal() != IDOK) return cmdargs::SetResultBool(result, false);
  const ValueSlot& variable = cmdargs::ArgSlot(argc, args, 0);
  if (auto* text = cmdargs::SlotValue<char**>(variable); text && variable.type == TYPE_TEXT) {
    HelperFree(*text);
    *text = AllocText(dialog.m_password);
  }
  cmdargs::SetResultBool(result, true);
}
