// The connection dialog (see the header); its template is odbcdb.rc.
#include "connection_dialog.h"

#include <sql.h>
#include <sqlext.h>

#include "connection_dialog_ids.h"
#include "odbc_handles.h"

namespace odbcdb {
namespace {
// Uses an environment of its own, as no connection exists yet. If none can be allocated the list
// stays empty, and a text can still be typed.
void FillSources(HWND list) {
  Handle env = Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
  if (!env) return;
  SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1], description[256];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
       Succeeded(SQLDataSources(env.get(), direction, name, sizeof name, &nameLength, description, sizeof description,
                                &descriptionLength));
       direction = SQL_FETCH_NEXT)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

std::string WindowText(HWND hwnd) {
  // One character more for the null that GetWindowTextA writes; the resize then cuts to the count
  // copied.
  std::string text(GetWindowTextLengthA(hwnd) + 1, '\0');
  text.resize(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

// Replaces the whole text field, so anything typed there before is lost.
void SourceChosen(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_ODBC_SOURCES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  // LB_GETTEXTLEN leaves out the null: the name Sales takes a buffer of 6, cut back to 5.
  std::string name(SendMessageA(list, LB_GETTEXTLEN, at, 0) + 1, '\0');
  name.resize(SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(name.data())));
  SetDlgItemTextA(dialog, IDC_ODBC_TEXT, ("DSN=" + name).c_str());
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // An exception must not pass through the system's window code that calls this procedure; the
  // handler below turns it into Cancel.
  try {
    switch (message) {
      case WM_INITDIALOG:
        // The address of the caller's string, kept for the OK branch to write through.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        FillSources(GetDlgItem(dialog, IDC_ODBC_SOURCES));
        return TRUE;
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDC_ODBC_SOURCES:
            if (HIWORD(wParam) == LBN_SELCHANGE) SourceChosen(dialog);
            // Posted rather than sent, so the list box finishes its notification before the dialog
            // closes.
            if (HIWORD(wParam) == LBN_DBLCLK) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
          case IDOK:
            *reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, DWLP_USER)) =
                WindowText(GetDlgItem(dialog, IDC_ODBC_TEXT));
            // The text has been stored by now; once the dialog ends, its controls can no longer be
            // read.
            EndDialog(dialog, IDOK);
            return TRUE;
          case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
  } catch (...) {
    EndDialog(dialog, IDCANCEL);
  }
  return FALSE;
}
}  // namespace

// The call is modal, so the local string outlives the dialog that writes to it. A dialog that
// could not be created answers something other than IDOK and counts as Cancel, as does OK with an
// empty text.
std::optional<std::string> AskForConnection(HINSTANCE module) {
  std::string text;
  INT_PTR answer = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_ODBC_CONNECT), GetActiveWindow(), DialogProc,
                                   reinterpret_cast<LPARAM>(&text));
  if (answer != IDOK || text.empty()) return std::nullopt;
  return text;
}
}  // namespace odbcdb
