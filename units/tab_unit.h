// CTabUnit: the tab, a page container. Its child units are divided into
// pages (0 entries in its child list) and only the current page's units are
// shown. At run time it is the system tab control whose captions switch the
// pages, or, with its headers hidden, a plain window of its own that shows
// the page the program chooses. In a design host the host is told to show
// the page.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "tab_ctrl.h"
#include "tab_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

enum TabEvent : int {
  EVENT_TAB_CLICKED = 0,
  EVENT_TAB_CHANGING = 1,  // a handler that returns false keeps the page
  EVENT_TAB_CHANGED = 2,
};

class CTabUnit : public CUnitWnd<CTabCtrl, CTabProps> {
public:
  bool Create(const UnitCreateArgs& args);

  // The page shown: the control's selection, or the stored page when the
  // headers are hidden outside a design host.
  int GetCurrentTab() const;
  // Stores the page, kept within the captions, and selects it in the control.
  void SetCurrentTab(int page);
  // Shows the current page's units and hides the other pages' units.
  void ShowCurrentPage();
  // Whether the headers are shown by a tab control (in a design host always).
  bool ShowsHeaders() const { return m_designFlag || !m_props.m_hideHeaders; }
  // The position's style bits replace the control's own.
  void ApplyPosition();

  bool m_ownWindow = false;  // created as the header-less window

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnReflectNotify(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnUnitsReady(WPARAM, LPARAM);
  LRESULT OnDrawItem(WPARAM, LPARAM);
  LRESULT OnCompareItem(WPARAM, LPARAM);
  LRESULT OnDeleteItem(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  CByteBuffer m_itemListAnswer;  // the captions last answered by the get entry

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops).
void* __stdcall TabGetInterface(int service);
// The runtime's question (core/tab_page_hook.h): the current page of a live
// tab object, else -1.
int TabCurrentPageOf(uint32_t tabObject);
