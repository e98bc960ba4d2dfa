// CGroupBoxUnit: the group box, a captioned frame on the system button class
// that holds child units and paints its own text and background colours.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "BUTTON" class (bound at creation) instead of a CButton.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "container_wnd.h"
#include "group_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CGroupBoxUnit : public CUnitWnd<CContainerWnd, CGroupBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // The background brush from the resolved background colour.
  void MakeBackgroundBrush();

  CBrush m_background;

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the group box's property table.
void* __stdcall GroupBoxGetInterface(int service);
