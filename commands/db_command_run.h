// The shape of a database command that reports success: the last error
// cleared on entry, the work's code stored, and the result true exactly when
// that code is 0.
#pragma once
#include "db_command_support.h"
#include "value_slot.h"

class CDbTable;

namespace dbcmd {

// work() answers the command's code.
template <class Work>
void RunDbCommand(ValueSlot* result, Work&& work) {
  SetLastError(0);
  SetLastError(work());
  SetResultFromError(result);
}

// work(table) runs on the current database; without one the code is
// DBERR_NO_CURRENT_DB and nothing is done.
template <class Work>
void RunOnCurrentDb(ValueSlot* result, Work&& work) {
  RunDbCommand(result, [&]() -> int {
    CDbTable* table = CurrentDb();
    return table ? work(*table) : LastError();
  });
}

}  // namespace dbcmd
