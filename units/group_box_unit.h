// CGroupBoxUnit: the group box, a captioned frame on the system button class
// that holds child units and paints its own text and background colours.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "BUTTON" class (bound at creation) instead of a CButton.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "container_wnd.h"
#include "group_box_props.h"
#include "unit_common.h"
#include "unit_contract.h"

class CGroupBoxUnit : public CContainerWnd, public CUnitPropsOwner {
public:
  ~CGroupBoxUnit() override;
  CUnitProps* GetUnitProps() override { return &m_props; }
  // The background brush from the resolved background colour.
  void MakeBackgroundBrush();

  void PostNcDestroy() override;

  CGroupBoxProps m_props;
  uint32_t m_windowId = 0;
  uint32_t m_unitId = 0;
  HFONT m_font = nullptr;  // owned
  CBrush m_background;
  bool m_inCreate = false;  // set while GroupBoxCreate creates the window

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// Unit services (standard call, callee pops).
void* __stdcall GroupBoxGetInterface(int service);
void* __stdcall GroupBoxCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                               int x, int y, int width, int height, uint32_t windowId, uint32_t unitId,
                               HWND designHost, int designFlag);
int __stdcall GroupBoxSetProperty(void* unit, int index, const PropertyValue* value, const char** message);
int __stdcall GroupBoxGetProperty(void* unit, int index, PropertyValue* value);
HGLOBAL __stdcall GroupBoxConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user);
