// CDriverBoxUnit: the drive box, a drop-down list of the machine's drives
// (optionally of one kind) on the system combo box class; choosing a drive
// stores its letter and raises event 0.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "COMBOBOX" class instead of a CComboBox.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "driver_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_DRIVE_CHOSEN = 0;

class CDriverBoxUnit : public CUnitWnd<CWnd, CDriverBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();
  // The list from the drives of the kind shown, the stored drive selected.
  void FillList();
  // Selects the item of the letter (0: the current drive); outside design
  // mode the stored letter becomes the one found, or 0.
  void SelectLetter(char letter);

  CBrush m_background;
  mutable char m_letterText[2] = {};  // property 0 as it is answered

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The upper-case letter of the process's current drive, 0 when unknown.
char CurrentDriveLetter();

// The interface function (standard call, callee pops): the shared unit
// services from the drive box's property table.
void* __stdcall DriverBoxGetInterface(int service);
