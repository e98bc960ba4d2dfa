// The ODBC commands on record sets, each named by its query text: opening
// and requerying, closing, the two end tests and the four moves, reading a
// column by name or number, and running SQL with text and byte-set
// parameters.
#include <windows.h>

#include <cstring>
#include <vector>

#include "command_functions.h"
#include "odbc_command_args.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace odbcargs;

namespace {
using QueryStep = void (CODBCDBUnit::*)(const char*);
using QueryTest = int (CODBCDBUnit::*)(const char*);

void OnQuery(int argc, ValueSlot* args, QueryStep step) {
  if (CODBCDBUnit* unit = Unit(argc, args)) (unit->*step)(Text(argc, args, 1));
}
void AnswerOnQuery(ValueSlot* result, int argc, ValueSlot* args, QueryTest test) {
  if (CODBCDBUnit* unit = Unit(argc, args)) SetInt(result, (unit->*test)(Text(argc, args, 1)));
}

template <class T>
void Answer(ValueSlot* result, TypeCode type, const uint8_t* bytes) {
  std::memcpy(result->value, bytes, sizeof(T));
  result->type = type;
}

// The value the module put into the record, as a result of its own type;
// nothing read (or a type the runtime does not know) is the empty text.
void AnswerValue(ValueSlot* result, const CODBCValue& v) {
  switch (v.m_type) {
    case CODBCValue::kByte: return Answer<uint8_t>(result, TYPE_BYTE, v.m_value);
    case CODBCValue::kShort: return Answer<int16_t>(result, TYPE_SHORT, v.m_value);
    case CODBCValue::kInt: return Answer<int32_t>(result, TYPE_INT, v.m_value);
    case CODBCValue::kFloat: return Answer<float>(result, TYPE_FLOAT, v.m_value);
    case CODBCValue::kDouble: return Answer<double>(result, TYPE_DOUBLE, v.m_value);
    case CODBCValue::kLogical: return Answer<int32_t>(result, TYPE_BOOL, v.m_value);
    case CODBCValue::kDate: return Answer<double>(result, TYPE_DATETIME, v.m_value);
    case CODBCValue::kText: {
      char* text = AllocText(v.Text());
      std::memcpy(result->value, &text, sizeof text);
      break;
    }
    case CODBCValue::kBytes: {
      uint8_t* set = v.Bytes() && v.ByteCount() > 0 ? AllocByteSet(v.Bytes(), v.ByteCount()) : nullptr;
      std::memcpy(result->value, &set, sizeof set);
      result->type = TYPE_BYTES;
      return;
    }
    default: break;
  }
  result->type = TYPE_TEXT;
}
}  // namespace

// 0 for an empty query, without asking the module.
extern "C" void __cdecl CmdODBCQuery(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  const char* query = Text(argc, args, 1);
  if (unit && *query) SetInt(result, unit->OpenTable(query));
}

extern "C" void __cdecl CmdODBCRequery(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerOnQuery(result, argc, args, &CODBCDBUnit::Requery);
}

// With the query omitted every record set of the connection closes.
extern "C" void __cdecl CmdODBCCloseRecordset(ValueSlot*, int argc, ValueSlot* args) {
  if (CODBCDBUnit* unit = Unit(argc, args)) unit->CloseTable(TextOrNull(argc, args, 1));
}

extern "C" void __cdecl CmdODBCBof(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerOnQuery(result, argc, args, &CODBCDBUnit::IsBOF);
}
extern "C" void __cdecl CmdODBCEof(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerOnQuery(result, argc, args, &CODBCDBUnit::IsEOF);
}
extern "C" void __cdecl CmdODBCGoTop(ValueSlot*, int argc, ValueSlot* args) {
  OnQuery(argc, args, &CODBCDBUnit::MoveFirst);
}
extern "C" void __cdecl CmdODBCGoBottom(ValueSlot*, int argc, ValueSlot* args) {
  OnQuery(argc, args, &CODBCDBUnit::MoveLast);
}
extern "C" void __cdecl CmdODBCGoPrev(ValueSlot*, int argc, ValueSlot* args) {
  OnQuery(argc, args, &CODBCDBUnit::MovePrev);
}
extern "C" void __cdecl CmdODBCGoNext(ValueSlot*, int argc, ValueSlot* args) {
  OnQuery(argc, args, &CODBCDBUnit::MoveNext);
}

// (unit, query, column): a text names the column, a number counts it from
// 1 (converted to an integer as the runtime converts numbers); any other
// column reads nothing.
extern "C" void __cdecl CmdODBCRead(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  CODBCValue value;
  if (unit) {
    const char* query = Text(argc, args, 1);
    TypeCode type = TypeOf(argc, args, 2);
    if (type == TYPE_TEXT) {
      unit->ReadColByName(query, Text(argc, args, 2), &value);
    } else if (IsNumberType(type)) {
      int32_t number;
      std::memcpy(&number, args[2].value, sizeof number);
      if (type != TYPE_INT) number = SendRequest(REQ_VALUE_TO_INT, reinterpret_cast<int>(&args[2]), 0);
      unit->ReadColByIndex(query, number - 1, &value);
    }
  }
  AnswerValue(result, value);
  odbcmodule::CallVoid("EmptyVar", &value);
}

// (unit, SQL, parameters...): texts and byte sets become the statement's
// parameters in order; arguments of other types are left out. 0 for an
// empty SQL text.
extern "C" void __cdecl CmdODBCExecuteSql(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  const char* sql = Text(argc, args, 1);
  if (!unit || !*sql) return;
  std::vector<odbcmodule::SqlParameter> pairs;
  for (int i = 2; i < argc; ++i) {
    TypeCode type = TypeOf(argc, args, i);
    if (type == TYPE_TEXT) {
      pairs.push_back({Text(argc, args, i), -1});
    } else if (type == TYPE_BYTES) {
      const uint8_t* set;
      std::memcpy(&set, args[i].value, sizeof set);
      pairs.push_back({ByteSetData(set), ByteSetLength(set)});
    }
  }
  SetInt(result, unit->ExecuteSql(sql, pairs.data(), static_cast<int>(pairs.size())));
}
