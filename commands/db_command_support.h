// What the database commands share: the calling thread's last database
// error, finding the current database and a field argument, the value type
// of a field, the shape of a command that reports success, and the lists of
// texts some commands take.
#pragma once
#include <cstdint>

#include "db_errors.h"
#include "db_format.h"
#include "db_table.h"
#include "value_slot.h"

namespace dbcmd {

// The calling thread's last database error: 0, or a negative DBERR_ code.
int LastError();
void SetLastError(int code);
// Stores code unless it is 0 (a later success does not clear it).
inline void KeepError(int& kept, int code) {
  if (code) kept = code;
}

// The current database; null, with DBERR_NO_CURRENT_DB stored, when there
// is none (or its main file is not open).
CDbTable* CurrentDb();

// The field an argument names: a text by name (first match, letter case
// ignored), any number type by its 1-based position (fractions cut). Null
// when there is no such field. Any other argument, an omitted one included,
// is a fatal runtime error.
const DbFieldDesc* FindFieldArg(const CDbTable& table, const ValueSlot& arg, int* field = nullptr);

// The TypeCode under which a field's values go in and out; 0 for an unknown
// field type.
TypeCode FieldTypeToTypeCode(int fieldType);

// The result of a command that reports success: true when the thread's
// last error is 0.
void SetResultFromError(ValueSlot* result);

// The code of a command that rebuilds, re-keys or re-enciphers a table's
// files: refused while a running command walks the table.
inline int RefuseInUse(const CDbTable& table) { return table.InUse() ? DBERR_SHARING_VIOLATION : 0; }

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

// Calls each(text) for every text of arguments first.. in order: an array
// gives its elements (a null element as ""), a text itself, anything else
// (an omitted argument included) "". Callers skip the empty ones they must.
template <class Each>
void ForEachTextArg(int argc, const ValueSlot* args, int first, Each&& each);

// The elements of an array-of-texts argument, or the one text.
const char* const* TextArgElements(const ValueSlot& arg, int* count, const char** single);

template <class Each>
void ForEachTextArg(int argc, const ValueSlot* args, int first, Each&& each) {
  for (int i = first; i < argc; ++i) {
    const char* single = nullptr;
    int count = 0;
    const char* const* texts = TextArgElements(args[i], &count, &single);
    for (int k = 0; k < count; ++k) each(texts[k] ? texts[k] : "");
  }
}

}  // namespace dbcmd
