// Finding the database and the field for the field read and write commands
// (and the field rename), and the empty value of a field's value type.
#pragma once
#include <vector>

#include "db_format.h"
#include "value_slot.h"

class CDbTable;

namespace dbcmd {

enum class DbOf { current = 1, named = 2 };

// The database (mode current: the current one; mode named: the one argument
// 1 names when given, else the current one) and the field argument 0 names.
// A field argument that is neither a text nor a number is the fatal
// argument-type error. Answers false when the database or the field is
// missing; *table is then null when the database was not found.
bool ResolveDbFieldArg(int argc, const ValueSlot* args, DbOf mode, CDbTable** table, const DbFieldDesc** desc,
                       int* field);

// The raw bytes of the empty value of a type: one NUL for a text, none for
// a byte set, TypeSize zeros otherwise.
std::vector<uint8_t> EmptyValueBytes(TypeCode type);

}  // namespace dbcmd
