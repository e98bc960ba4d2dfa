/*
 * Each handler passes the window and the message's parameters to the shared relay function of its
 * kind and returns that function's answer unchanged, so the rules for relaying live in one place.
 */
#include "container_wnd.h"

#include "unit_common.h"

BEGIN_MESSAGE_MAP(CContainerWnd, CWnd)
  ON_CONTAINER_RELAYS()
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
  // One handler serves the seven colour messages, so the number comes from the message being
  // handled; OnScroll does the same for its two.
  return ContainerOnCtlColor(this, GetCurrentMessage()->message, wParam, lParam);
}
LRESULT CContainerWnd::OnScroll(WPARAM wParam, LPARAM lParam) {
  return ContainerOnScroll(this, GetCurrentMessage()->message, wParam, lParam);
}
