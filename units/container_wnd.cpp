#include "container_wnd.h"

#include "unit_common.h"

BEGIN_MESSAGE_MAP(CContainerWnd, CWnd)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_MESSAGE(WM_COMPAREITEM, OnCompareItem)
  ON_MESSAGE(WM_DELETEITEM, OnDeleteItem)
  ON_MESSAGE(WM_CTLCOLORMSGBOX, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLORLISTBOX, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLORBTN, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLORDLG, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLORSCROLLBAR, OnCtlColor)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColor)
  ON_MESSAGE(WM_HSCROLL, OnScroll)
  ON_MESSAGE(WM_VSCROLL, OnScroll)
END_MESSAGE_MAP()

BOOL CContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return ContainerOnCommand(this, wParam, lParam); }

BOOL CContainerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ContainerOnNotify(this, wParam, lParam, result);
}

LRESULT CContainerWnd::OnDrawItem(WPARAM wParam, LPARAM lParam) { return ContainerOnDrawItem(this, wParam, lParam); }
LRESULT CContainerWnd::OnCompareItem(WPARAM wParam, LPARAM lParam) {
  return ContainerOnCompareItem(this, wParam, lParam);
}
LRESULT CContainerWnd::OnDeleteItem(WPARAM wParam, LPARAM lParam) {
  return ContainerOnDeleteItem(this, wParam, lParam);
}
LRESULT CContainerWnd::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  return ContainerOnCtlColor(this, GetCurrentMessage()->message, wParam, lParam);
}
LRESULT CContainerWnd::OnScroll(WPARAM wParam, LPARAM lParam) {
  return ContainerOnScroll(this, GetCurrentMessage()->message, wParam, lParam);
}
