// What the runtime knows of each command number besides its CommandFn: the
// name, the implementation and whether it is written yet. The catalog and
// the table's rows are generated together from commands.tbl; the catalog is
// the core's, the rows are built with the commands and copied down.
#pragma once
#include "value_slot.h"

struct CommandInfo {
  const char* name;            // English name (entry point ko_<name>); null: by number only
  const char* implementation;  // null for an empty slot
  const char* area;            // folder holding the implementation; null for an empty slot
  bool implemented;
};

extern const CommandInfo CoreCommandCatalog[kCoreCommandCount];

// Ends the program with a fatal error naming the command: the body of every
// slot whose implementation is not written yet.
[[noreturn]] void ReportMissingCommand(int number);

// Copies the command layer's rows, every command by number, into
// CoreCommandTable. Called once, from the rows' own static initialiser.
void RegisterCoreCommandTable(const CommandFn (&rows)[kCoreCommandCount]);
