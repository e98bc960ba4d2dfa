// The external database unit: its window, its services and its operations
// over the ODBC module.
#include "odbc_db_unit.h"

#include "resource_ids.h"
#include "unit_common.h"
#include "unit_design_bitmap.h"
#include "unit_window_classes.h"

using odbcmodule::Call;
using odbcmodule::CallVoid;
using odbcmodule::Handle;

namespace {
// Keeps one connection handle and forwards database operations to the ODBC module by function
// name. Both ways of opening end in Adopt, which swaps the handle, and the destructor closes
// whichever is held last. Table operations add a query text to the handle, and that text is what
// tells the module which record set is meant. ODBCDBGetInterface gives the host the entries that
// create the unit and answer for its properties.
constexpr char kClassName[] = "_OV_ODBCDB";
}  // namespace

// WM_PAINT is mapped as a plain message so that OnPaint receives the raw parameters it may have to
// pass on to DefWindowProc.
BEGIN_MESSAGE_MAP(CODBCDBUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CODBCDBUnit::~CODBCDBUnit() { CloseDatabase(); }

// The window only: the unit connects when the program asks.
bool CODBCDBUnit::Create(const UnitCreateArgs& args) {
  // The null brush keeps Windows from painting a background of its own.
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  return CreateUnitWindow(className, nullptr, args.style | (m_designFlag ? WS_BORDER : 0), args);
}

LRESULT CODBCDBUnit::OnPaint(WPARAM wParam, LPARAM lParam) {
  // The default handling validates the update region; returning without it would make Windows send
  // WM_PAINT again and again.
  if (!m_designFlag) return DefWindowProc(WM_PAINT, wParam, lParam);
  PaintUnitBitmap(m_hWnd, IDB_ODBC_DB_DESIGN);
  return 0;
}

// A new connection replaces the old one; a failed open keeps it.
int CODBCDBUnit::Adopt(Handle made) {
  if (!made) return 0;
  // The old connection is still open while the new one is made. With 5 held, a made of 8 closes 5
  // and stores 8, while a made of 0 never gets here.
  CloseDatabase();
  m_connection = made;
  return 1;
}

int CODBCDBUnit::OpenDatabase(const char* text, const char* second) {
  // The fallback of 0 makes a missing function look like a failed open, so Adopt keeps the old
  // connection in both cases.
  return Adopt(Call<Handle>("OpenDatabase", 0u, text, second));
}

int CODBCDBUnit::NewOpenDatabase(const char* text, const char* second, int flag) {
  return Adopt(odbcmodule::Connect(text, second, flag));
}

void CODBCDBUnit::CloseDatabase() {
  if (m_connection) CallVoid("CloseDatabase", m_connection);
  // Zeroing the handle makes a second close do nothing, which the destructor relies on after an
  // explicit close.
  m_connection = 0;
}

// The module's text is only valid until its next call: copied at once.
CString CODBCDBUnit::GetConnectString() {
  const char* text = Call<const char*>("GetConnectString", "", m_connection);
  return CString(text ? text : "");
}

// A missing function reads as 0 here, but the rollback and commit below give the caller no sign of
// it.
int CODBCDBUnit::BeginTrans() { return Call<int>("BeginTrans", 0, m_connection); }
void CODBCDBUnit::RollbackTrans() { CallVoid("RollbackTrans", m_connection); }
void CODBCDBUnit::CommitTrans() { CallVoid("CommitTrans", m_connection); }

int CODBCDBUnit::OpenTable(const char* query) { return Call<int>("OpenTable", 0, m_connection, query); }
int CODBCDBUnit::Requery(const char* query) { return Call<int>("Requery", 0, m_connection, query); }
void CODBCDBUnit::CloseTable(const char* query) { CallVoid("CloseTable", m_connection, query); }
// The fallback of 1 ends a loop that runs until the end test is true. With 0 such a loop would
// never stop, since a missing MoveNext does nothing.
int CODBCDBUnit::IsBOF(const char* query) { return Call<int>("IsBOF", 1, m_connection, query); }
int CODBCDBUnit::IsEOF(const char* query) { return Call<int>("IsEOF", 1, m_connection, query); }
void CODBCDBUnit::MoveFirst(const char* query) { CallVoid("MoveFirst", m_connection, query); }
void CODBCDBUnit::MoveLast(const char* query) { CallVoid("MoveLast", m_connection, query); }
void CODBCDBUnit::MovePrev(const char* query) { CallVoid("MovePrev", m_connection, query); }
void CODBCDBUnit::MoveNext(const char* query) { CallVoid("MoveNext", m_connection, query); }

// The column counts from 0: CmdODBCRead turns a program's column 1 into 0. Without the function
// the value stays as the caller made it, and releasing its content is left to the caller.
void CODBCDBUnit::ReadColByIndex(const char* query, int column, CODBCValue* value) {
  CallVoid("ReadColByIndex", m_connection, query, column, value);
}

void CODBCDBUnit::ReadColByName(const char* query, const char* name, CODBCValue* value) {
  CallVoid("ReadColByName", m_connection, query, name, value);
}

// The pairs point into the caller's data, which must stay alive during the call; with a count of 0
// the pointer may be null.
int CODBCDBUnit::ExecuteSql(const char* sql, const odbcmodule::SqlParameter* pairs, int count) {
  return Call<int>("ExecuteSql", 0, m_connection, sql, pairs, count);
}

void* __stdcall ODBCDBGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&UnitCreateEntry<CODBCDBUnit>);
    // The unit has no properties, so setting one is ignored and reading one gives zero.
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&IgnoreSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&ReturnZero3);
    default: return nullptr;
  }
}
