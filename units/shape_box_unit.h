// CShapeBoxUnit: the shape box, a container window of its own class that
// paints one shape over its background colour.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "container_wnd.h"
#include "shape_box_props.h"
#include "unit_common.h"
#include "unit_contract.h"

class CShapeBoxUnit : public CContainerWnd, public CUnitPropsOwner {
public:
  CUnitProps* GetUnitProps() override { return &m_props; }
  // Paints the shape into dc; clip is the area to fill with the background.
  void PaintShape(CDC* dc, const RECT& clip);

  void PostNcDestroy() override;

  CShapeBoxProps m_props;
  uint32_t m_windowId = 0;
  uint32_t m_unitId = 0;
  int m_designFlag = 0;
  bool m_inCreate = false;  // set while ShapeBoxCreate creates the window

  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// Unit services (standard call, callee pops).
void* __stdcall ShapeBoxGetInterface(int service);
void* __stdcall ShapeBoxCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                               int x, int y, int width, int height, uint32_t windowId, uint32_t unitId,
                               HWND designHost, int designFlag);
int __stdcall ShapeBoxSetProperty(void* unit, int index, const PropertyValue* value, const char** message);
int __stdcall ShapeBoxGetProperty(void* unit, int index, PropertyValue* value);
