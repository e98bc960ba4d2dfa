// CButtonUnit: the push button on the system button class, with a
// multi-line caption, alignment, an optional picture and the default-button
// switch; it raises its click event from the reflected BN_CLICKED.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "BUTTON" class (bound at creation) instead of a CButton.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "button_props.h"
#include "picture_drawing.h"
#include "unit_common.h"
#include "unit_contract.h"

constexpr int EVENT_BUTTON_CLICKED = 0;

class CButtonUnit : public CWnd, public CUnitPropsOwner {
public:
  ~CButtonUnit() override;
  CUnitProps* GetUnitProps() override { return &m_props; }
  // Decodes and prepares the picture data; the BS_ICON or BS_BITMAP bit, or 0
  // when there is no picture to show.
  DWORD PreparePictureData();
  void ReleasePictureObjects();

  void PostNcDestroy() override;

  CButtonProps m_props;
  uint32_t m_windowId = 0;
  uint32_t m_unitId = 0;
  HFONT m_font = nullptr;  // owned
  Picture* m_picture = nullptr;
  PreparedPicture m_prepared{};  // its bitmap is shown by the control
  bool m_inCreate = false;  // set while ButtonCreate creates the window

  LRESULT OnReflectCommand(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// Unit services (standard call, callee pops).
void* __stdcall ButtonGetInterface(int service);
void* __stdcall ButtonCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                             int x, int y, int width, int height, uint32_t windowId, uint32_t unitId,
                             HWND designHost, int designFlag);
int __stdcall ButtonSetProperty(void* unit, int index, const PropertyValue* value, const char** message);
int __stdcall ButtonGetProperty(void* unit, int index, PropertyValue* value);
HGLOBAL __stdcall ButtonConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user);
int __stdcall ButtonIsDefault(void* unit);
