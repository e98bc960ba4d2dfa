// CCheckBoxUnit and CRadioBoxUnit: the two-state units on the system button
// class in its automatic check-box or radio-button style, with a caption or
// a picture, alignment, a push-button or flat look and their own text and
// background colours. Both raise event 0 from the reflected BN_CLICKED.
//
// The radio box passes its focus messages to the system with a flag set:
// the system checks an automatic radio button that gets the focus from the
// keyboard and reports that as a click, which is no click of the user's.
//
// The check box bound to a data column is checked when the current row's
// cell holds a truth word and writes "真" or "假" back.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "button_picture.h"
#include "check_box_props.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

constexpr int EVENT_TWO_STATE_CLICKED = 0;

// What both units share, on the unit base over the record type.
template <class Props>
class CTwoStateUnit : public CUnitWnd<CWnd, Props> {
public:
  // Creates the button with kindStyle (the check box's or radio box's bits)
  // added to the style the record gives.
  bool CreateTwoState(const UnitCreateArgs& args, DWORD kindStyle);
  // The background brush from the resolved background colour.
  void MakeBackgroundBrush();
  // The record's checked field follows the control's state.
  void ReadCheck();

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);

  CBrush m_background;
  ButtonPicture m_picture;  // shown by the control
};

class CCheckBoxUnit : public CTwoStateUnit<CCheckBoxProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args) { return CreateTwoState(args, BS_MULTILINE | BS_AUTOCHECKBOX); }
  // Checked for a truth word; the record's checked field stays.
  void Reload() override;
  // Enabled exactly while there is no model or it is writable.
  void FollowReadOnly() override;
  void CommitValue() override;

  LRESULT OnReflectCommand(WPARAM, LPARAM);
  DATA_BINDING_HANDLERS()

  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};

  DECLARE_MESSAGE_MAP()
};

class CRadioBoxUnit : public CTwoStateUnit<CRadioBoxProps> {
public:
  bool Create(const UnitCreateArgs& args) { return CreateTwoState(args, BS_AUTORADIOBUTTON); }
  // The focus message to the default processing with the flag set, then the focus event.
  LRESULT PassFocus(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT OnReflectCommand(WPARAM, LPARAM);
  LRESULT OnGotFocus(WPARAM wParam, LPARAM lParam) { return PassFocus(WM_SETFOCUS, wParam, lParam); }
  LRESULT OnLostFocus(WPARAM wParam, LPARAM lParam) { return PassFocus(WM_KILLFOCUS, wParam, lParam); }

  bool m_inFocusProcessing = false;

  DECLARE_MESSAGE_MAP()
};

// The interface functions (standard call, callee pops): the shared unit
// services from each unit's property table.
void* __stdcall CheckBoxGetInterface(int service);
void* __stdcall RadioBoxGetInterface(int service);
