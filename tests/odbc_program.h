// A loaded program whose hidden form holds one external database unit, for
// the ODBC commands' tests: the unit as a command argument, calls of the
// commands by number, and the two test sources (a SQLite file in a folder
// of the test, the fixture's PostgreSQL cluster).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "loaded_units.h"
#include "odbc_db_unit.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_archive_bytes.h"

namespace kotest::odbc {
using namespace kotest::slots;

enum : int {
  kODBCOpenDB = 539, kODBCCloseDB = 540, kODBCGetConnect = 541, kODBCBeginTrans = 542, kODBCRollbackTrans = 543,
  kODBCCommitTrans = 544, kODBCQuery = 545, kODBCRequery = 546, kODBCCloseRecordset = 547, kODBCBof = 548,
  kODBCEof = 549, kODBCGoTop = 550, kODBCGoBottom = 551, kODBCGoPrev = 552, kODBCGoNext = 553, kODBCRead = 554,
  kODBCExecuteSql = 555, kOpenMDB = 573, kOpenSqlServerDB = 574,
};

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kDatabase = UnitId(3);

inline void LoadOdbcProgram() {
  kobuild::ImageBuilder b = NewProgram(0);
  b.code().ret();
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), HiddenFormRecord("外部数据库窗口", 40, 40, 300, 200));
  kobuild::UnitRecordSpec unit;
  unit.typeCode = CORE_ODBC_DB;
  unit.name = "外部数据库1";
  unit.width = unit.height = 32;
  CODBCDBProps props;
  std::vector<uint8_t> bytes = SaveRecord(props);
  unit.propertyData = kobuild::Bytes(bytes.begin(), bytes.end());
  w.records.addUnit(kDatabase, unit);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  theApp.CreateWindowAndUnits(LoadedWindow(kWindow), 0, nullptr);
}

inline ValueSlot Database() { return UnitRef(kWindow, kDatabase, CORE_ODBC_DB); }
inline CODBCDBUnit* Unit() { return LiveUnitOf<CODBCDBUnit>(UnitObjectOf(kWindow, kDatabase)); }

// A command on the unit with the further arguments.
inline ValueSlot Command(int command, std::vector<ValueSlot> more = {}) {
  more.insert(more.begin(), Database());
  return Call(command, more);
}
inline ValueSlot NewText(const std::string& text) { return Text(AllocText(text.c_str())); }
inline ValueSlot NewBytes(const std::string& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}

struct Source {
  const char* name;
  bool sqlite;
};
inline const Source kSources[] = {{"SQLite", true}, {"PostgreSQL", false}};

// The connection text of the source; a SQLite file lies in the folder.
inline std::string ConnectionOf(const Source& s, const std::string& folder) {
  return s.sqlite ? "ODBC;Driver=SQLite3;Database=" + folder + "\\data.db" : "ODBC;DSN=kovert_pg";
}
}  // namespace kotest::odbc
