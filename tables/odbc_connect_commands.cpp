// The ODBC commands that connect, disconnect and run transactions: a
// connection text of the program's own, an Access file, a SQL Server
// through a file data source of its own, the completed connection text, and
// begin, roll back and commit.
#include <windows.h>

#include <string>

#include "command_functions.h"
#include "odbc_command_args.h"
#include "odbc_connection_texts.h"
#include "runtime_values.h"

using namespace odbcargs;

namespace {
// The file data source of one connection attempt: a name of its own in the
// temporary folder (the current one when the system names none), so that
// two programs never share it. The name is reserved through the system's
// unique temporary file, whose stem the ".dsn" file takes; both go when the
// attempt is over, whatever it answered.
class CTempDsnFile {
public:
  CTempDsnFile() {
    char folder[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n > MAX_PATH) lstrcpyA(folder, ".\\");
    for (int attempt = 0; attempt < 8 && !m_created; ++attempt) {
      char reserved[MAX_PATH + 1] = {};
      if (!GetTempFileNameA(folder, "dsn", 0, reserved)) return;
      m_reserved = reserved;
      m_path = m_reserved.substr(0, m_reserved.rfind('.')) + ".dsn";
      m_file = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
      m_created = m_file != INVALID_HANDLE_VALUE;
      if (!m_created) DeleteFileA(m_reserved.c_str());
    }
  }
  ~CTempDsnFile() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    if (m_created) DeleteFileA(m_path.c_str());
    if (!m_reserved.empty()) DeleteFileA(m_reserved.c_str());
  }
  CTempDsnFile(const CTempDsnFile&) = delete;
  CTempDsnFile& operator=(const CTempDsnFile&) = delete;

  // A failed write leaves the attempt to the module, which then meets a
  // missing or short file.
  void Write(const std::string& lines) {
    DWORD written = 0;
    if (m_file != INVALID_HANDLE_VALUE) WriteFile(m_file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
  }
  const std::string& Path() const { return m_path; }

private:
  std::string m_reserved, m_path;
  HANDLE m_file = INVALID_HANDLE_VALUE;
  bool m_created = false;
};

// The system's name of this computer, "" when it gives none (at most 23 bytes).
std::string ComputerName() {
  char name[24] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name) : std::string();
}
}  // namespace

// (unit, connection text?, second text?, flag?): with the text omitted the
// module asks the user for a connection.
extern "C" void __cdecl CmdODBCOpenDB(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  if (!unit) return;
  SetInt(result, unit->NewOpenDatabase(TextOrNull(argc, args, 1), TextOrNull(argc, args, 2), Flag(argc, args, 3)));
}

// (unit, file, user?, password?, second text?, flag?)
extern "C" void __cdecl CmdOpenMDB(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  if (!unit) return;
  std::string text = odbctexts::AccessConnection(Text(argc, args, 1), Text(argc, args, 2), Text(argc, args, 3));
  SetInt(result, unit->NewOpenDatabase(text.c_str(), TextOrNull(argc, args, 4), Flag(argc, args, 5)));
}

// (unit, server, user?, password?, database?, second text?, flag?): the
// server, user, database and computer name go into a file data source; the
// password only into the connection text.
extern "C" void __cdecl CmdOpenSqlServerDB(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  if (!unit) return;
  const std::string server = Text(argc, args, 1), user = Text(argc, args, 2), database = Text(argc, args, 4);
  for (const std::string* value : {&server, &user, &database})
    if (!odbctexts::FitsOneLine(*value)) return;
  odbctexts::SqlServerTexts texts =
      odbctexts::SqlServerConnection(server, user, Text(argc, args, 3), database, ComputerName());
  CTempDsnFile dsn;
  dsn.Write(texts.fileDsn);
  std::string text = "ODBC;FILEDSN=" + odbctexts::BracedValue(dsn.Path()) + texts.attributes + ";";
  SetInt(result, unit->NewOpenDatabase(text.c_str(), TextOrNull(argc, args, 5), Flag(argc, args, 6)));
}

extern "C" void __cdecl CmdODBCCloseDB(ValueSlot*, int argc, ValueSlot* args) {
  if (CODBCDBUnit* unit = Unit(argc, args)) unit->CloseDatabase();
}

// A new text, null for an empty one.
extern "C" void __cdecl CmdODBCGetConnect(ValueSlot* result, int argc, ValueSlot* args) {
  CODBCDBUnit* unit = Unit(argc, args);
  if (!unit) return;
  char* text = AllocText(unit->GetConnectString());
  std::memcpy(result->value, &text, sizeof text);
}

extern "C" void __cdecl CmdODBCBeginTrans(ValueSlot* result, int argc, ValueSlot* args) {
  if (CODBCDBUnit* unit = Unit(argc, args)) SetInt(result, unit->BeginTrans());
}

extern "C" void __cdecl CmdODBCRollbackTrans(ValueSlot*, int argc, ValueSlot* args) {
  if (CODBCDBUnit* unit = Unit(argc, args)) unit->RollbackTrans();
}

extern "C" void __cdecl CmdODBCCommitTrans(ValueSlot*, int argc, ValueSlot* args) {
  if (CODBCDBUnit* unit = Unit(argc, args)) unit->CommitTrans();
}
