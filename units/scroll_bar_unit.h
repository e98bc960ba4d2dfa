// The horizontal and vertical scroll bars: one unit on the system
// "SCROLLBAR" class that differs only in SBS_VERT. It moves its thumb by
// line, page, drag and end codes within the control's range and raises its
// position event when the position changes.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system class (bound at creation) instead of a CScrollBar.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "range_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_POSITION_CHANGED = 0;

class CScrollBarUnit : public CUnitWnd<CWnd, CScrollBarProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // The stored position as the control shows it.
  int32_t ShownPosition() const { return PullIntoRange(m_props.m_position, m_props.m_minimum, m_props.m_maximum); }

  LRESULT OnReflectScroll(WPARAM, LPARAM);
  LRESULT OnGetWindowObject(WPARAM, LPARAM);

  bool m_vertical = false;

  DECLARE_MESSAGE_MAP()
};

class CHScrollBarUnit : public CScrollBarUnit {};
class CVScrollBarUnit : public CScrollBarUnit {
public:
  CVScrollBarUnit() { m_vertical = true; }
};

// The interface functions (standard call, callee pops): the shared unit
// services from the scroll bars' property table.
void* __stdcall HScrollBarGetInterface(int service);
void* __stdcall VScrollBarGetInterface(int service);
