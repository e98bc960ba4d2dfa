// ko_Edit: the record editor over the current database.
#include "command_args.h"
#include "db_command_support.h"
#include "db_copy_target.h"
#include "db_table.h"
#include "record_editor.h"

using namespace cmdargs;

extern "C" void __cdecl CmdEdit(ValueSlot*, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (!table) return;
  const char* title = ArgGiven(argc, args, 0) ? ArgText(argc, args, 0) : nullptr;
  const int flags = ArgGiven(argc, args, 1) ? ArgInt(argc, args, 1) : 0;
  dbcmd::CopyFieldList list;
  dbcmd::CollectCopyFields(*table, argc, args, 2, list);
  // Already in use: ko_Edit runs inside the program code of a command that
  // walks the table. The walk would write its own copy of the records over
  // any save, and purging would rebuild the file under it: only viewing.
  const bool walked = table->InUse();
  const int walkRecord = table->m_currentRecord;
  // Program code runs inside the dialog's loop and may close the database:
  // the table stays until the dialog is gone.
  CDbTableUse use(*table);
  {
    CDbRecordEditor editor(title, *table, list.fields.data(), static_cast<int>(list.fields.size()),
                           walked ? flags | REC_READ_ONLY : flags, nullptr);
    editor.DoModal();
  }
  // The walk goes on at the record it examines.
  table->m_currentRecord = walked ? walkRecord : 0;
}
