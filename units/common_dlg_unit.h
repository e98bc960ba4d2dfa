// CCommonDlgUnit: the common dialog, a unit without a visible window at run
// time that holds the settings of one of the system's standard dialogs (open
// file, save file, font) or a help action, and runs it on request. The
// results are written back into its properties. In a design host it shows
// its picture.
//
// The dialogs are owned by the unit's form, so the program's windows are
// disabled while one runs.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "common_dlg_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CWinFormUnit;

class CCommonDlgUnit : public CUnitWnd<CWnd, CCommonDlgProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Runs the dialog of the stored kind: 1 when it was confirmed or the help
  // action was carried out, else 0 (and no property changed).
  int Open();

  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

private:
  // The live form of the unit's window, or null.
  CWinFormUnit* Form() const;
  int OpenFile();
  int OpenFont();
  int OpenHelp();
};

// The interface function (standard call, callee pops).
void* __stdcall CommonDlgGetInterface(int service);
