// CAnimateBoxUnit: the animation box, the system animation control playing a
// silent AVI clip from a file. In a design host it opens no clip and paints
// its design-time picture instead.
//
// The class stands on CWnd over the system "SysAnimate32" class.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "animate_box_props.h"
#include "resource_ids.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CAnimateBoxUnit : public CUnitWnd<CWnd, CAnimateBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // ACM_PLAY from the first frame to the last, when auto play is on and a
  // file is set (outside design mode).
  void PlayIfAsked();
  // ACM_OPEN with the record's file, or without a name (closing the clip).
  bool OpenClip(const char* file);

  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the animation box's property table.
void* __stdcall AnimateBoxGetInterface(int service);
