// CFileBoxUnit: the file box, a sorted list of the files of one directory
// that match its patterns, attributes and dates, with single or extended
// selection; the selected names are property 1, joined by ";", and survive
// every refill for the names still listed.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "LISTBOX" class instead of a CListBox.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "file_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_FILE_SELECTION_CHANGED = 0;
constexpr int EVENT_FILE_DOUBLE_CLICKED = 1;

class CFileBoxUnit : public CUnitWnd<CWnd, CFileBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();
  // The list again from the directory (the current one when none is stored),
  // the names selected before selected again.
  void Fill();
  // Property 1 from the list's selection.
  void TakeSelection();

  CBrush m_background;
  CString m_kept;  // a text property's value before a set that may be refused

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

private:
  bool Listed(const FILETIME& written, DWORD attributes) const;
  CString ItemText(int item) const;
};

// The last-write time as the file box compares it: local time, whole seconds, an OLE date.
double FileBoxDate(const FILETIME& written);

// The interface function (standard call, callee pops): the shared unit
// services from the file box's property table.
void* __stdcall FileBoxGetInterface(int service);
