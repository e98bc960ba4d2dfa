// CHyperLinkerUnit: the hyperlink, a one-line text drawn by the runtime that
// opens its e-mail or web address when clicked. It shows its caption (or the
// address) centred in the link colour, the hover colour while the pointer is
// over it (it holds the capture meanwhile) and the visited colour after a
// successful open. It raises no events of its own.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "hyper_linker_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CHyperLinkerUnit : public CUnitWnd<CWnd, CHyperLinkerProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Opens the target with the show command; true when it was opened.
  bool OpenLink(int show) const;
  void Repaint();  // without erase

  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);

  bool m_hover = false;
  bool m_visited = false;

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the hyperlink's property table.
void* __stdcall HyperLinkerGetInterface(int service);
