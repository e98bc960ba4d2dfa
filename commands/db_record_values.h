// The per-record value argument of a bulk command (the expression of an
// aggregate, the sort value): a sub-statement evaluated for the record being
// examined, or a plain value that is the same for every record. A value of a
// type the command cannot use ends the program with the argument-type error.
#pragma once
#include "value_slot.h"

namespace dbcmd {

// One of the six number types, as a double.
double PerRecordNumber(const ValueSlot& arg);
// Exactly a date-time, clamped to the valid range.
double PerRecordDate(const ValueSlot& arg);

}  // namespace dbcmd
