// Creating, choosing, rebuilding and describing the index files of the
// current database. Index numbers are 1-based here, in opening order.
#include <algorithm>
#include <string>
#include <vector>

#include "collections.h"
#include "command_args.h"
#include "db_command_support.h"
#include "db_table.h"
#include "text_array.h"

namespace {
constexpr int kMaxPageUnits = 10;  // pages of at most 5120 bytes

// Key order 2 is pinyin order, 3 fuzzy pinyin; anything else byte order.
int KeyModeOf(int order) { return order == 2 ? 1 : order == 3 ? 2 : 0; }

// The open index of a 1-based number; -1 outside 1 .. the index count.
int IndexSlotArg(const CDbTable& table, int argc, ValueSlot* args) {
  const int number = cmdargs::ArgInt(argc, args, 0);
  return number >= 1 && number <= table.GetIndexCount() ? number - 1 : -1;
}
}  // namespace

// A command walking the table has its index set fixed: no index is made then.
extern "C" void __cdecl CmdCreateIndex(ValueSlot* result, int argc, ValueSlot* args) {
  using namespace cmdargs;
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) {
    if (int refused = dbcmd::RefuseInUse(t)) return refused;
    CStringArray keyFields;
    dbcmd::ForEachTextArg(argc, args, 4, [&](const char* name) { keyFields.Add(name); });
    const int pageUnits = std::clamp(ArgInt(argc, args, 3, 1), 1, kMaxPageUnits);
    return t.CreateIndex(ArgText(argc, args, 0), keyFields, KeyModeOf(ArgInt(argc, args, 1)), ArgInt(argc, args, 2) & 3,
                         pageUnits);
  });
}

extern "C" void __cdecl CmdSetIndexTo(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::RunOnCurrentDb(result, [&](CDbTable& t) {
    return t.SetIndex(cmdargs::ArgText(argc, args, 0)) ? 0 : static_cast<int>(DBERR_INDEX_NOT_FOUND);
  });
}

extern "C" void __cdecl CmdNdx(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  if (table == nullptr) return;
  const int slot = table->GetCurrentIndex();
  if (slot < 0 || slot >= table->GetIndexNames().GetSize())
    dbcmd::SetLastError(DBERR_NO_CURRENT_INDEX);
  else
    cmdargs::SetResultText(result, AllocText(table->GetIndexNames().GetAt(slot)));
}

extern "C" void __cdecl CmdReindex(ValueSlot* result, int, ValueSlot*) {
  dbcmd::RunOnCurrentDb(result, [](CDbTable& t) {
    const int refused = dbcmd::RefuseInUse(t);
    return refused ? refused : t.Reindex();
  });
}

extern "C" void __cdecl CmdGetIndexCount(ValueSlot* result, int, ValueSlot*) {
  dbcmd::SetLastError(0);
  if (CDbTable* table = dbcmd::CurrentDb()) cmdargs::SetResultInt(result, table->GetIndexCount());
}

extern "C" void __cdecl CmdGetIndexName(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  const int slot = table ? IndexSlotArg(*table, argc, args) : -1;
  if (slot >= 0) cmdargs::SetResultText(result, AllocText(table->GetIndexNames().GetAt(slot)));
}

// The key fields by the table's names for them, in key order.
extern "C" void __cdecl CmdGetIndexField(ValueSlot* result, int argc, ValueSlot* args) {
  dbcmd::SetLastError(0);
  CDbTable* table = dbcmd::CurrentDb();
  std::vector<std::string> names;
  if (const DbIndexDesc* desc = table ? table->GetIndexDesc(IndexSlotArg(*table, argc, args)) : nullptr)
    for (int k = 0; k < desc->keyFieldCount && k < kDbMaxKeyFields; ++k)
      if (const DbFieldDesc* field = table->GetFieldDesc(desc->keyFields[k])) names.push_back(field->name);
  cmdargs::SetResultArray(result, NewTextArray(names));
}
