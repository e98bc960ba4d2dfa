// The database commands as a program calls them (by number, with ValueSlots,
// conditions and values as compiled routines) against SQLite doing the same
// work with prepared statements.
#pragma once

namespace dbbench {
// records: rows appended; ops: seeks and writes; runs: best of. Prints its
// figures and its ratio lines.
void RunCommandBench(int records, int ops, int runs);
}  // namespace dbbench
