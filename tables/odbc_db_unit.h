// CODBCDBUnit: the external database unit (外部数据库) - one ODBC connection
// of a program, with record sets named by their query texts, transactions
// and SQL. It holds nothing but the connection handle: every operation is
// one call of the ODBC module (odbc_module_calls.h), looked up on each call,
// and passes the connection even when it is 0. Without a visible window at
// run time; in a design host it shows its picture. It takes no part in data
// binding.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "cstring.h"
#include "odbc_db_props.h"
#include "odbc_module_calls.h"
#include "odbc_value.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CODBCDBUnit : public CUnitWnd<CWnd, CODBCDBProps> {
public:
  ~CODBCDBUnit() override;
  bool Create(const UnitCreateArgs& args);

  // A new connection replaces the old one (closed first); when none is
  // made the old one stays. 1/0.
  int OpenDatabase(const char* text, const char* second);
  int NewOpenDatabase(const char* text, const char* second, int flag);
  void CloseDatabase();
  // The module's completed connection text; empty without the function.
  CString GetConnectString();
  int BeginTrans();
  void RollbackTrans();
  void CommitTrans();

  int OpenTable(const char* query);
  int Requery(const char* query);
  void CloseTable(const char* query);  // null: every record set
  int IsBOF(const char* query);        // 1 without the function
  int IsEOF(const char* query);
  void MoveFirst(const char* query);
  void MoveLast(const char* query);
  void MovePrev(const char* query);
  void MoveNext(const char* query);
  void ReadColByIndex(const char* query, int column, CODBCValue* value);
  void ReadColByName(const char* query, const char* name, CODBCValue* value);
  int ExecuteSql(const char* sql, const odbcmodule::SqlParameter* pairs, int count);

  LRESULT OnPaint(WPARAM, LPARAM);

  odbcmodule::Handle m_connection = 0;

private:
  int Adopt(odbcmodule::Handle made);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall ODBCDBGetInterface(int service);
