// CShapeBoxUnit: the shape box, a container window of its own class that
// paints one shape over its background colour.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "container_wnd.h"
#include "shape_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CShapeBoxUnit : public CUnitWnd<CContainerWnd, CShapeBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // Paints the shape into dc; clip is the area to fill with the background.
  void PaintShape(CDC* dc, const RECT& clip);

  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the shape box's property table.
void* __stdcall ShapeBoxGetInterface(int service);
